// SPDX-License-Identifier: MIT
#include "utils/unicode.hpp"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

TEST(ToValidUtf8, EachMaximalIllFormedSequenceBecomesOneReplacement) {
    const struct {
        const char* name;
        const char* input;
        const char* expected;
    } cases[] = {
        {"valid text unchanged", "café 😀", "café 😀"},
        {"lone byte",
         "a\xff"
         "b",
         "a\uFFFD"
         "b"},
        {"truncated sequence is one",
         "a\xe2\x82"
         "b",
         "a\uFFFD"
         "b"},
        {"two bad bytes are two", "\xfe\xff", "\uFFFD\uFFFD"},
        {"surrogate encoding", "\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"cut at the end", "x\xf0\x9f\x98", "x\uFFFD"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(to_valid_utf8(row.input), row.expected);
    }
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
    EXPECT_EQ(trim_white_space_end(" a \u00a0\n"), " a");
}

} // namespace
} // namespace vorlith
