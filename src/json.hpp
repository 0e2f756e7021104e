// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>

namespace vorlith {

/// JSON at the command boundary: object keys keep their insertion order.
using json = nlohmann::ordered_json;

} // namespace vorlith
