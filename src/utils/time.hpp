// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace vorlith {

/// The time every command stamps with: the system clock, unless `set_clock` fixed an instant.
/// Thread-safe.
std::chrono::system_clock::time_point clock_now();

/// Fixes the instant `clock_now` answers, or gives the system clock back (nullopt). For tests.
/// Thread-safe.
void set_clock(std::optional<std::chrono::system_clock::time_point> fixed);

/// RFC 3339 text of a UTC instant: "+00:00" offset, fractional seconds only as far as needed
/// (none, 3, 6 or 9 digits).
std::string format_rfc3339_utc(std::chrono::system_clock::time_point instant);

/// The UTC time of an instant as "%Y%m%d_%H%M%S", the form file names carry.
std::string format_file_time_utc(std::chrono::system_clock::time_point instant);

/// The local time of an instant as "%Y-%m-%d %H.%M.%S", the form backup archive names carry.
std::string format_file_time_local(std::chrono::system_clock::time_point instant);

/// The UTC date of an instant as "Mar 05, 2026": English month abbreviation, two-digit day, four-digit
/// year, whatever the locale.
std::string format_short_date_utc(std::chrono::system_clock::time_point instant);

/// `clock_now` as RFC 3339 text (see `format_rfc3339_utc`).
std::string now_rfc3339();

} // namespace vorlith
