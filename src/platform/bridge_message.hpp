// SPDX-License-Identifier: MIT
#pragma once

#include "core/dispatch.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <string>
#include <string_view>

namespace vorlith::platform {

/// The name of the page's message handler: `window.webkit.messageHandlers.vorlith`.
inline constexpr std::string_view bridge_handler_name = "vorlith";

/// One call as the page posts it: `{cmd, args}`.
struct BridgeCall {
    std::string cmd;
    /// The arguments, with their own text when they are an object.
    JsonText args;
};

/// Reads a posted message's JSON text. `args` may be absent (an empty object) or any JSON value, which the
/// dispatcher then judges key by key; `cmd` must be a string.
Result<BridgeCall> parse_bridge_message(std::string_view message_json);

/// The script that hands one event to the page's bridge module, when the page has one.
std::string event_script(std::string_view name, const json& payload);

} // namespace vorlith::platform
