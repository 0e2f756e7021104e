// SPDX-License-Identifier: MIT
#include "core/json.hpp"

#include <fmt/format.h>

#include <cstdint>

namespace vorlith {

namespace {

/// How a JSON value is named in a type-mismatch reason.
std::string describe_found(const json& value) {
    // Scalars are named with their value, containers only by kind, so a reason does not repeat a
    // whole list or object.
    switch (value.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return fmt::format("boolean `{}`", value.get<bool>());
    case json::value_t::number_integer:
        return fmt::format("integer `{}`", value.get<std::int64_t>());
    case json::value_t::number_unsigned:
        // Read as unsigned so that values above the signed 64-bit maximum print correctly.
        return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case json::value_t::number_float:
        return fmt::format("floating point `{}`", value.dump());
    case json::value_t::string:
        // `dump` supplies the surrounding quotes and the escapes.
        return fmt::format("string {}", value.dump());
    case json::value_t::array:
        return "sequence";
    case json::value_t::object:
        return "map";
    default:
        return "bytes";
    }
}

} // namespace

std::string serialize(const json& value) {
    // -1 selects the compact form and `false` leaves non-ASCII characters unescaped. The default
    // error handler would throw on invalid UTF-8, where `replace` still yields a reply.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string invalid_type_reason(const json& found, std::string_view expected) {
    // For the number 5 where text is wanted: "invalid type: integer `5`, expected a string".
    return fmt::format("invalid type: {}, expected {}", describe_found(found), expected);
}

std::string invalid_value_reason(const json& found, std::string_view expected) {
    return fmt::format("invalid value: {}, expected {}", describe_found(found), expected);
}

json text_or_null(const std::optional<std::string>& text) {
    // An empty string stays "" and does not become null.
    return text ? json(*text) : json(nullptr);
}

} // namespace vorlith
