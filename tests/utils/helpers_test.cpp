// SPDX-License-Identifier: MIT
#include "utils/time.hpp"
#include "utils/unicode.hpp"
#include "utils/uuid.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace vorlith {
namespace {

// Checks three independent text helpers: RFC 3339 times in UTC, version 4 UUIDs and trimming of
// Unicode white space. The time and trimming tests compare table rows with exact text, while the
// UUID test checks the shape and distinctness of generated values.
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
        // The cast goes to the clock's own tick. The nanosecond rows need a clock that counts
        // nanoseconds, since a coarser one would cut 1ns to zero.
        EXPECT_EQ(format_rfc3339_utc(system_clock::time_point(
                      duration_cast<system_clock::duration>(base.time_since_epoch() + row.fraction))),
                  row.expected);
    }
    // One millisecond before the epoch has to round down to second 59 with fraction .999. Rounding
    // toward zero would land on 1970 with a negative fraction.
    EXPECT_EQ(format_rfc3339_utc(system_clock::time_point(duration_cast<system_clock::duration>(-1ms))),
              "1969-12-31T23:59:59.999+00:00");
}

TEST(Uuid, VersionFourLowerCaseAndDistinct) {
    // The fixed 4 is the version digit, and [89ab] is a digit whose top two bits are 10, the
    // variant.
    const std::regex shape("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string id = new_uuid_v4();
        EXPECT_TRUE(std::regex_match(id, shape)) << id;
        // The set drops duplicates, so a repeated id would leave fewer than 100 entries.
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(TrimWhiteSpace, UnicodeWhiteSpaceOnly) {
    const struct {
        const char* name;
        const char* input;
        const char* expected;
    } cases[] = {
        {"ascii", "  \t title \n", "title"},
        {"no-break space and ideographic space", "\u00a0\u3000title\u2003", "title"},
        {"line and paragraph separators", "\u2028title\u2029", "title"},
        {"zero-width space is not white space", "\u200btitle\u200b", "\u200btitle\u200b"},
        {"inner space kept", " a b ", "a b"},
        {"only white space", " \u00a0 ", ""},
        {"empty", "", ""},
        {"invalid UTF-8 kept", "\xff title \xfe", "\xff title \xfe"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(trim_white_space(row.input), row.expected);
    }
    // Only the end is trimmed: the newline, the no-break space and the space before it go, while
    // the leading space stays.
    EXPECT_EQ(trim_white_space_end(" a \u00a0\n"), " a");
}

} // namespace
} // namespace vorlith
