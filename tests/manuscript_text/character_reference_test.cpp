// SPDX-License-Identifier: MIT
#include "manuscript_text/character_reference.hpp"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

// The whole string has to be one reference; anything else comes back unchanged, as "&amp;&amp;"
// does. Decimal references take up to seven digits and the hex one with seven is refused, leading
// zeros counted: "&#0000065;" is "A", while "&#00000065;" stays as it is. A well-formed number
// that is no usable code point (zero, a surrogate or a value past 10FFFF) gives U+FFFD instead.
TEST(DecodeCharacterReference, NamedAndNumericReferences) {
    const struct {
        const char* name;
        const char* reference;
        // A row whose expected text equals its reference checks that nothing was decoded.
        const char* expected;
    } cases[] = {
        {"ampersand", "&amp;", "&"},
        {"no-break space", "&nbsp;", "\u00A0"},
        {"upper-case name", "&Eacute;", "É"},
        {"names are case-sensitive", "&EACUTE;", "&EACUTE;"},
        {"two code points", "&NotEqualTilde;", "\u2242\u0338"},
        {"first name in the table", "&AElig;", "Æ"},
        {"last name in the table", "&zwnj;", "\u200C"},
        {"longest name", "&CounterClockwiseContourIntegral;", "∳"},
        {"unknown name", "&foo;", "&foo;"},
        {"decimal", "&#65;", "A"},
        {"decimal, seven digits", "&#0000065;", "A"},
        {"decimal, eight digits", "&#00000065;", "&#00000065;"},
        {"hex, lower-case x", "&#x41;", "A"},
        {"hex", "&#X1F4DD;", "📝"},
        {"hex, seven digits", "&#x0000041;", "&#x0000041;"},
        {"zero", "&#0;", "\uFFFD"},
        {"surrogate", "&#xD800;", "\uFFFD"},
        {"past the last code point", "&#x110000;", "\uFFFD"},
        {"last code point", "&#x10FFFF;", "\U0010FFFF"},
        {"no digits", "&#;", "&#;"},
        {"not hex", "&#xG;", "&#xG;"},
        {"sign", "&#-1;", "&#-1;"},
        {"no semicolon", "&amp", "&amp"},
        {"two references are not one", "&amp;&amp;", "&amp;&amp;"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decode_character_reference(row.reference), row.expected);
    }
}

} // namespace
} // namespace vorlith
