// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>

namespace vorlith {

/// RFC 3339 text of a UTC instant: "+00:00" offset, fractional seconds only as far as needed
/// (none, 3, 6 or 9 digits).
std::string format_rfc3339_utc(std::chrono::system_clock::time_point instant);

/// The current UTC time as RFC 3339 text (see `format_rfc3339_utc`).
std::string now_rfc3339();

} // namespace vorlith
