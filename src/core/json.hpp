// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace vorlith {

/// JSON at the command boundary: object keys keep their insertion order.
using json = nlohmann::ordered_json;

/// The reason a JSON value has the wrong type: "invalid type: {found}, expected {expected}". Record
/// decoders use it so that their reasons read like the dispatcher's own.
std::string invalid_type_reason(const json& found, std::string_view expected);

/// The reason a JSON value of the right type is out of range: "invalid value: {found}, expected
/// {expected}".
std::string invalid_value_reason(const json& found, std::string_view expected);

} // namespace vorlith
