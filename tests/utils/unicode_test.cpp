// SPDX-License-Identifier: MIT
#include "utils/unicode.hpp"

#include <gtest/gtest.h>

#include <string>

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

// ASCII is read a word of eight bytes at a time: a fault at every offset of a long run, and sequences
// that straddle or end a word, must still be found where they start.
TEST(ValidUtf8Prefix, EndsWhereTheFirstIllFormedSequenceStarts) {
    for (std::size_t at = 0; at < 20; ++at) {
        SCOPED_TRACE(at);
        std::string text(20, 'a');
        text[at] = '\xff';
        EXPECT_EQ(valid_utf8_prefix(text), at);
        text[at] = '\x80';
        EXPECT_EQ(valid_utf8_prefix(text), at);
    }
    const struct {
        const char* name;
        std::string input;
        std::size_t expected;
    } cases[] = {
        {"empty", "", 0},
        {"all ASCII, longer than a word", "the snow had not stopped", 24},
        {"two-byte letter across a word's end", "abcdefg\xc3\xa9hij", 12},
        {"emoji after two words", "0123456789abcdef\xf0\x9f\x98\x80!", 21},
        {"sequence cut by the end", "0123456789\xe2\x82", 10},
        {"overlong encoding of a slash", "01234567\xc0\xaf", 8},
        {"encoded surrogate",
         "abc\xed\xa0\x80"
         "def",
         3},
        {"continuation byte missing", "abcdefgh\xe2\x82x", 8},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(valid_utf8_prefix(row.input), row.expected);
        EXPECT_EQ(is_valid_utf8(row.input), row.expected == row.input.size());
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

TEST(ToLowerCase, FullUnicodeLowerCasing) {
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"ASCII", "The LONG Road 12", "the long road 12"},
        {"accented capitals", "\u00C9T\u00C9", "\u00E9t\u00E9"},
        {"dotted capital I grows to two characters", "\u0130stanbul", "i\u0307stanbul"},
        {"Greek final sigma stays as it is written", "\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2"},
        {"no case", "\u4E2D\u6587 * 7", "\u4E2D\u6587 * 7"},
        {"Kelvin sign becomes a Latin k", "\u212a", "k"},
        {"ill-formed bytes kept",
         "A\xff"
         "B\xc3",
         "a\xff"
         "b\xc3"},
        {"empty", "", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(to_lower_case(row.text), row.expected);
    }
}

TEST(Unicode, UpperCaseUsesFullMapping) {
    const struct {
        const char* name;
        std::string_view text;
        std::string_view expected;
    } cases[] = {
        {"ASCII", "My Novel 2", "MY NOVEL 2"},
        {"sharp s becomes two letters", "Straße", "STRASSE"},
        {"ligature fi", "\uFB01ne", "FINE"},
        {"Greek with accent", "\u03AC\u03BB\u03C6\u03B1", "\u0386\u039B\u03A6\u0391"},
        {"empty", "", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(to_upper_case(row.text), row.expected);
    }
}

TEST(UnicodeProperties, LettersAndCase) {
    EXPECT_TRUE(is_letter(U'a') && is_letter(U'\u00E9') && is_letter(U'\u4E2D'));
    EXPECT_FALSE(is_letter(U'7') || is_letter(U'*') || is_letter(U' '));
    EXPECT_TRUE(is_lower_case(U'\u00E9') && !is_lower_case(U'\u00C9') && !is_lower_case(U'\u4E2D'));
    EXPECT_TRUE(is_upper_case(U'\u00C9') && !is_upper_case(U'\u00E9') && !is_upper_case(U'\u4E2D'));
}

TEST(DisplayColumns, WideAndFullwidthCountTwo) {
    const struct {
        const char* name;
        const char* text;
        std::size_t expected;
    } cases[] = {
        {"empty", "", 0},
        {"Latin with accents", "café", 4},
        {"Cyrillic", "Ёлка", 4},
        {"ideographs", "中文", 4},
        {"kana and ideographic full stop", "ねこ。", 6},
        {"Hangul syllables", "한국", 4},
        {"fullwidth Latin letter", "\uFF21", 2},
        {"halfwidth katakana", "\uFF76", 1},
        {"wide emoji", "\U0001F600", 2},
        {"combining mark counts one", "e\u0301", 2},
        {"invalid byte as one replacement",
         "a\xFF"
         "b",
         3},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(display_columns(row.text), row.expected);
    }
}

TEST(NextCodePoint, AdvancesPastTheCodePoint) {
    std::size_t offset = 1;
    EXPECT_EQ(next_code_point("a\u20AC", offset), U'\u20AC');
    EXPECT_EQ(offset, 4u);
}

TEST(AppendCodePoint, EveryLength) {
    std::string text;
    for (const char32_t code_point : {U'A', U'\u00e9', U'\u2014', U'\U0001F600', U'\0'}) {
        append_code_point(text, code_point);
    }
    EXPECT_EQ(text, std::string("A\u00e9\u2014\U0001F600", 10) + '\0');
}

} // namespace
} // namespace vorlith
