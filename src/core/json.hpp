// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace vorlith {

/// JSON at the command boundary: object keys keep their insertion order.
using json = nlohmann::ordered_json;

/// JSON whose objects write their members in ascending byte order of their keys, at every level: the
/// bodies sent to the maker's service and the answers written anew from them.
using sorted_json = nlohmann::json;

/// The reason a JSON value has the wrong type: "invalid type: {found}, expected {expected}". Record
/// decoders use it so that their reasons read like the dispatcher's own.
std::string invalid_type_reason(const json& found, std::string_view expected);

/// The reason a JSON value of the right type is out of range: "invalid value: {found}, expected
/// {expected}".
std::string invalid_value_reason(const json& found, std::string_view expected);

/// `text` as a JSON string, or null when there is none.
json text_or_null(const std::optional<std::string>& text);

} // namespace vorlith
