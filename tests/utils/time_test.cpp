// SPDX-License-Identifier: MIT
#include "utils/time.hpp"

#include "support/fixed_clock.hpp"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

TEST(Rfc3339, FractionOnlyAsFarAsNeeded) {
    using namespace std::chrono;
    const sys_time<seconds> base = sys_days{2026y / 11 / 24} + 11h + 10min + 5s;
    const struct {
        const char* name;
        nanoseconds fraction;
        const char* expected;
    } cases[] = {
        {"whole second", 0ns, "2026-11-24T11:10:05+00:00"},
        {"milliseconds", 120ms, "2026-11-24T11:10:05.120+00:00"},
        {"microseconds", 123456us, "2026-11-24T11:10:05.123456+00:00"},
        {"nanoseconds", 123456789ns, "2026-11-24T11:10:05.123456789+00:00"},
        {"one nanosecond", 1ns, "2026-11-24T11:10:05.000000001+00:00"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(format_rfc3339_utc(system_clock::time_point(
                      duration_cast<system_clock::duration>(base.time_since_epoch() + row.fraction))),
                  row.expected);
    }
    EXPECT_EQ(format_rfc3339_utc(system_clock::time_point(duration_cast<system_clock::duration>(-1ms))),
              "1969-12-31T23:59:59.999+00:00");
}

TEST(Clock, FixedInstantUntilGivenBack) {
    using namespace std::chrono;
    {
        const testing::FixedClock clock(testing::example_instant() + 250ms);
        EXPECT_EQ(clock_now(), testing::example_instant() + 250ms);
        EXPECT_EQ(now_rfc3339(), "2026-11-24T11:10:00.250+00:00");
        EXPECT_EQ(format_file_time_utc(clock_now()), "20261124_111000");
    }
    const auto before = system_clock::now();
    EXPECT_GE(clock_now(), before);
    EXPECT_LE(clock_now() - before, 1min);
}

} // namespace
} // namespace vorlith
