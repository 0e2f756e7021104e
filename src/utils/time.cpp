// SPDX-License-Identifier: MIT
#include "utils/time.hpp"

#include <fmt/format.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <limits>

namespace vorlith {

namespace {

using Clock = std::chrono::system_clock;

// Supplies the current time, which can be fixed to one instant, and writes instants as text.
// `clock_now` reads a shared atomic that `set_clock` writes, where one reserved tick value means
// that the system clock is in use. The RFC 3339 and UTC file-name forms share `utc_time`, which
// splits an instant into calendar fields and nanoseconds; the local form and the short date do
// their own conversion.
constexpr std::int64_t nanos_per_second = 1'000'000'000;
constexpr std::array<const char*, 12> month_abbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// The lowest tick count is reserved as a marker, so it cannot also serve as a fixed instant.
constexpr Clock::rep system_time = std::numeric_limits<Clock::rep>::min();

/// The fixed instant in clock ticks since the epoch, or `system_time`.
std::atomic<Clock::rep> fixed_ticks{system_time};

// Expects 0 to 999,999,999. 120,000,000 gives ".120", 250,000 gives ".000250" and 1,500 gives
// ".000001500"; the zero padding keeps the digits at their decimal place.
std::string fraction_text(std::int64_t nanos) {
    if (nanos == 0) {
        return {};
    }
    if (nanos % 1'000'000 == 0) {
        return fmt::format(".{:03}", nanos / 1'000'000);
    }
    if (nanos % 1'000 == 0) {
        return fmt::format(".{:06}", nanos / 1'000);
    }
    return fmt::format(".{:09}", nanos);
}

/// The broken-down UTC time of an instant and the nanoseconds past its second.
struct UtcTime {
    std::tm fields{};
    std::int64_t nanos = 0;
};

UtcTime utc_time(Clock::time_point instant) {
    const auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(instant.time_since_epoch());
    std::int64_t seconds = since_epoch.count() / nanos_per_second;
    UtcTime utc;
    utc.nanos = since_epoch.count() % nanos_per_second;
    // Division rounds toward zero, so an instant before 1970 leaves a negative remainder. One
    // nanosecond before the epoch gives second 0 and -1, corrected to second -1 and 999,999,999,
    // which is 23:59:59.999999999 on the day before.
    if (utc.nanos < 0) {
        utc.nanos += nanos_per_second;
        seconds -= 1;
    }
    const auto as_time_t = static_cast<std::time_t>(seconds);
    // `gmtime_r` fills the caller's struct, so threads do not share a static buffer.
    gmtime_r(&as_time_t, &utc.fields);
    return utc;
}

} // namespace

Clock::time_point clock_now() {
    // Loaded once, so the comparison and the result use the same value even if `set_clock` runs in
    // between. Relaxed order is enough because no other data depends on this atomic.
    const Clock::rep ticks = fixed_ticks.load(std::memory_order_relaxed);
    return ticks == system_time ? Clock::now() : Clock::time_point(Clock::duration(ticks));
}

void set_clock(std::optional<Clock::time_point> fixed) {
    fixed_ticks.store(fixed ? fixed->time_since_epoch().count() : system_time, std::memory_order_relaxed);
}

std::string format_rfc3339_utc(Clock::time_point instant) {
    const UtcTime utc = utc_time(instant);
    const std::tm& at = utc.fields;
    // `tm_year` counts from 1900 and `tm_mon` from 0, hence the two additions.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}{}+00:00", at.tm_year + 1900, at.tm_mon + 1,
                       at.tm_mday, at.tm_hour, at.tm_min, at.tm_sec, fraction_text(utc.nanos));
}

std::string format_file_time_utc(Clock::time_point instant) {
    // The nanoseconds are dropped, so two instants within one second give the same text.
    const std::tm at = utc_time(instant).fields;
    return fmt::format("{:04}{:02}{:02}_{:02}{:02}{:02}", at.tm_year + 1900, at.tm_mon + 1, at.tm_mday,
                       at.tm_hour, at.tm_min, at.tm_sec);
}

std::string format_file_time_local(Clock::time_point instant) {
    const std::time_t seconds = Clock::to_time_t(instant);
    std::tm at{};
    // The result depends on the time zone of the process and carries no offset. When clocks go
    // back, two instants an hour apart can give the same text.
    localtime_r(&seconds, &at);
    return fmt::format("{:04}-{:02}-{:02} {:02}.{:02}.{:02}", at.tm_year + 1900, at.tm_mon + 1, at.tm_mday,
                       at.tm_hour, at.tm_min, at.tm_sec);
}

std::string format_short_date_utc(Clock::time_point instant) {
    // `floor` rounds down to the start of the UTC day, also before 1970, where a plain cast would
    // round up to the next day.
    const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(instant)};
    return fmt::format("{} {:02}, {:04}", month_abbreviations[unsigned(date.month()) - 1],
                       unsigned(date.day()), int(date.year()));
}

std::string now_rfc3339() {
    return format_rfc3339_utc(clock_now());
}

} // namespace vorlith
