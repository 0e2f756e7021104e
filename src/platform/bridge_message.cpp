// SPDX-License-Identifier: MIT
#include "platform/bridge_message.hpp"

#include "models/record_reader.hpp"

#include <fmt/format.h>

namespace vorlith::platform {

// Translates between page and program: `parse_bridge_message` turns posted JSON into a command
// call, reporting malformed input as an error instead of an exception, and `event_script` turns an
// event into JavaScript.
Result<BridgeCall> parse_bridge_message(std::string_view message_json) {
    const json message = json::parse(message_json, nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
        return fail("invalid bridge message: expected an object {cmd, args}");
    }
    const auto cmd = message.find("cmd");
    if (cmd == message.end() || !cmd->is_string()) {
        return fail("invalid bridge message: `cmd` must be a string");
    }
    const auto args = message.find("args");
    if (args == message.end()) {
        return BridgeCall{cmd->get<std::string>(), JsonText{json::object(), ""}};
    }
    // The text is cut from the original message rather than written anew from the parsed value;
    // when there is none, it stays empty.
    const std::optional<std::string_view> args_text = record_reader::object_member_text(message_json, "args");
    return BridgeCall{cmd->get<std::string>(), JsonText{*args, std::string(args_text.value_or(""))}};
}

std::string event_script(std::string_view name, const json& payload) {
    // JSON text is a valid JavaScript literal; `ensure_ascii` also keeps U+2028/U+2029 escaped.
    const std::string name_literal = json(name).dump(-1, ' ', true, json::error_handler_t::replace);
    // The replace handler substitutes invalid UTF-8, where the default one would throw.
    const std::string payload_literal = payload.dump(-1, ' ', true, json::error_handler_t::replace);
    return fmt::format("window.__VORLITH_IPC__ && window.__VORLITH_IPC__.emit({}, {})", name_literal,
                       payload_literal);
}

} // namespace vorlith::platform
