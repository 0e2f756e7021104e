// SPDX-License-Identifier: MIT
#include "utils/time.hpp"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <optional>

namespace vorlith {

namespace {

constexpr std::int64_t nanos_per_second = 1'000'000'000;

constexpr std::array<const char*, 12> month_abbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

/// The instant a `FixedClock` holds, if one lives.
struct HeldInstant {
    std::mutex mutex;
    std::optional<std::chrono::system_clock::time_point> instant;
};

HeldInstant& held_instant() {
    static HeldInstant held;
    return held;
}

void hold(std::optional<std::chrono::system_clock::time_point> instant) {
    HeldInstant& held = held_instant();
    std::lock_guard lock(held.mutex);
    held.instant = instant;
}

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

} // namespace

std::string format_rfc3339_utc(std::chrono::system_clock::time_point instant) {
    const auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(instant.time_since_epoch());
    std::int64_t seconds = since_epoch.count() / nanos_per_second;
    std::int64_t nanos = since_epoch.count() % nanos_per_second;
    if (nanos < 0) {
        nanos += nanos_per_second;
        seconds -= 1;
    }
    const std::time_t as_time_t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&as_time_t, &utc);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}{}+00:00", utc.tm_year + 1900, utc.tm_mon + 1,
                       utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, fraction_text(nanos));
}

std::string format_short_date_utc(std::chrono::system_clock::time_point instant) {
    const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(instant)};
    return fmt::format("{} {:02}, {:04}", month_abbreviations[unsigned(date.month()) - 1],
                       unsigned(date.day()), int(date.year()));
}

std::chrono::system_clock::time_point utc_now() {
    HeldInstant& held = held_instant();
    std::lock_guard lock(held.mutex);
    return held.instant.value_or(std::chrono::system_clock::now());
}

std::string now_rfc3339() {
    return format_rfc3339_utc(utc_now());
}

FixedClock::FixedClock(std::chrono::system_clock::time_point instant) {
    hold(instant);
}

FixedClock::~FixedClock() {
    hold(std::nullopt);
}

void FixedClock::set(std::chrono::system_clock::time_point instant) {
    hold(instant);
}

} // namespace vorlith
