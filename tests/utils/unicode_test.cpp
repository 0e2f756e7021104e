// SPDX-License-Identifier: MIT
#include "utils/unicode.hpp"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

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

TEST(ToLowerCase, FullMappingKeepsIllFormedBytes) {
    const struct {
        const char* name;
        const char* input;
        const char* expected;
    } cases[] = {
        {"ascii", "META-INF/Container.XML", "meta-inf/container.xml"},
        {"accented capitals", "\u00c9T\u00c9 \u00c0 ZO\u00cb", "\u00e9t\u00e9 \u00e0 zo\u00eb"},
        {"dotted capital I becomes two characters", "\u0130", "i\u0307"},
        {"Kelvin sign becomes a Latin k", "\u212a", "k"},
        {"final sigma", "\u039f\u0394\u039f\u03a3", "\u03bf\u03b4\u03bf\u03c2"},
        {"ill-formed bytes kept",
         "A\xff"
         "B\xc3",
         "a\xff"
         "b\xc3"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(to_lower_case(row.input), row.expected);
    }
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
