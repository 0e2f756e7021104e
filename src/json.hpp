// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>

namespace vorlith {

/// JSON at the command boundary: object keys keep their insertion order.
using json = nlohmann::ordered_json;

/// JSON whose objects write their members in ascending byte order of their keys, at every level: the
/// bodies sent to the maker's service and the answers written anew from them.
using sorted_json = nlohmann::json;

} // namespace vorlith
