// SPDX-License-Identifier: MIT
#include "platform/plugins/plugin_args.hpp"

#include "core/dispatch.hpp"

#include <fmt/format.h>

namespace vorlith::platform {

namespace {

constexpr std::int64_t max_byte = 255;

Error option_error(std::string_view key, const json& found, std::string_view expected) {
    return fail(fmt::format("`{}`: {}", key, invalid_type_reason(found, expected)));
}

} // namespace

// The reply is called before the returned function ends and on the same thread, so a slow
// operation holds up its caller.
PluginRun answer_now(std::function<Result<json>(const PluginCall& call)> operation) {
    return [operation = std::move(operation)](const PluginCall& call, PluginReply reply) {
        reply(operation(call));
    };
}

// `mode` is left out and keeps its default, `Sync`. The lambda captures `services` by reference,
// while the operation is a plain function pointer held by value.
PluginCommand services_command(PluginServices& services, std::string name, std::vector<ArgSpec> args,
                               ServicesOperation operation) {
    return PluginCommand{
        .name = std::move(name),
        .args = std::move(args),
        .run =
            answer_now([&services, operation](const PluginCall& call) { return operation(services, call); }),
    };
}

Result<std::any> any_json_value(const RecordSource& source) {
    return std::any(source.value);
}

// Reads the raw arguments, so it also finds keys the command did not declare. A null counts as
// absent: `{"options": null}` gives an empty object, while `{"options": [1]}` is an error. Callers
// can therefore search the result without testing its type.
Result<json> options_of(const PluginCall& call, std::string_view key) {
    const auto found = call.args.is_object() ? call.args.find(key) : call.args.end();
    if (!call.args.is_object() || found == call.args.end() || found->is_null()) {
        return json::object();
    }
    if (!found->is_object()) {
        return fail(fmt::format("invalid args `{}` for command `{}`: {}", key, call.key,
                                invalid_type_reason(*found, "a map")));
    }
    return *found;
}

// The caller sets `target` to the default first. It changes only when a real boolean is found; 1
// or "true" is an error, not a conversion.
Result<void> read_flag(const json& options, std::string_view key, bool& target) {
    const auto found = options.find(key);
    if (found == options.end() || found->is_null()) {
        return {};
    }
    if (!found->is_boolean()) {
        return option_error(key, *found, "a boolean");
    }
    target = found->get<bool>();
    return {};
}

Result<void> read_text(const json& options, std::string_view key, std::string& target) {
    const auto found = options.find(key);
    if (found == options.end() || found->is_null()) {
        return {};
    }
    if (!found->is_string()) {
        return option_error(key, *found, "a string");
    }
    target = found->get<std::string>();
    return {};
}

Result<std::uint32_t> resource_id(const PluginCall& call, std::size_t index) {
    const std::int32_t id = call.decoded.int32(index);
    // Must come before the cast, which would turn -1 into 4294967295. Whether the id belongs to an
    // open file is not decided here.
    if (id < 0) {
        return fail(fmt::format("no open file has the resource id {}", id));
    }
    return static_cast<std::uint32_t>(id);
}

Result<std::string> bytes_from(const json& list) {
    std::string bytes;
    bytes.reserve(list.size());
    for (const json& element : list) {
        // The type is tested before the value is read. Fractions and strings are refused, as are
        // -1 and 256, and the first bad element rejects the whole list.
        if (!element.is_number_integer() || element.get<std::int64_t>() < 0 ||
            element.get<std::int64_t>() > max_byte) {
            return fail(fmt::format("invalid byte {}: expected a number from 0 to 255", element.dump()));
        }
        bytes.push_back(static_cast<char>(element.get<std::int64_t>()));
    }
    return bytes;
}

json bytes_json(std::string_view bytes) {
    json list = json::array();
    for (const char byte : bytes) {
        // Where `char` is signed, the byte 0xFF would be stored as -1; the cast makes it 255,
        // which `bytes_from` accepts back.
        list.push_back(static_cast<unsigned char>(byte));
    }
    return list;
}

} // namespace vorlith::platform
