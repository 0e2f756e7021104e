// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>

namespace vorlith {

/// RFC 3339 text of a UTC instant: "+00:00" offset, fractional seconds only as far as needed
/// (none, 3, 6 or 9 digits).
std::string format_rfc3339_utc(std::chrono::system_clock::time_point instant);

/// The UTC date of an instant as "Mar 05, 2026": English month abbreviation, two-digit day, four-digit
/// year, whatever the locale.
std::string format_short_date_utc(std::chrono::system_clock::time_point instant);

/// The current instant: the system clock, or the instant a `FixedClock` holds. Thread-safe.
std::chrono::system_clock::time_point utc_now();

/// The current UTC time as RFC 3339 text (see `format_rfc3339_utc`). Thread-safe.
std::string now_rfc3339();

/// Holds `utc_now` at a set instant for its lifetime, on every thread, so tests can check texts made
/// from the time. One at a time.
class FixedClock {
public:
    explicit FixedClock(std::chrono::system_clock::time_point instant);
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    /// Moves the held instant.
    void set(std::chrono::system_clock::time_point instant);
};

} // namespace vorlith
