// SPDX-License-Identifier: MIT
#include "manuscript_text/manuscript_text.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace vorlith {
namespace {

using namespace std::string_view_literals;
using Lines = std::vector<std::string>;

// A word joins the line as long as the line, with one space between words, stays within the width:
// "one two" is exactly 7 characters and fits 7, but at 6 the words stand alone. A word longer than
// the width is not cut, and so width 0 puts one word on each line. Line feeds split the text
// first, and an empty or blank piece still gives an empty line.
TEST(WrapTextLines, GreedyByCharacterCount) {
    const struct {
        const char* name;
        const char* text;
        std::size_t width;
        Lines expected;
    } cases[] = {
        {"empty text", "", 10, {""}},
        {"empty text, width 0", "", 0, {""}},
        {"trailing line feed", "a\n", 10, {"a", ""}},
        {"blank piece between", "a\n\nb", 10, {"a", "", "b"}},
        {"exact fit", "one two three", 7, {"one two", "three"}},
        {"one short", "one two three", 6, {"one", "two", "three"}},
        {"whitespace collapsed and trimmed", "  spaced   out  ", 80, {"spaced out"}},
        {"characters, not bytes", "héllo wörld", 11, {"héllo wörld"}},
        {"long word unbroken", "abcdefghij", 4, {"abcdefghij"}},
        {"long word between short ones", "a abcdefghij b", 4, {"a", "abcdefghij", "b"}},
        {"width 0", "a b c", 0, {"a", "b", "c"}},
        {"carriage return is whitespace", "a\r\nb", 10, {"a", "b"}},
        {"piece of whitespace", "a\n \t\u00A0\nb", 10, {"a", "", "b"}},
        {"unicode whitespace splits", "one\u3000two", 3, {"one", "two"}},
        {"astral characters count once", "😀😀 😀", 4, {"😀😀 😀"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(wrap_text_lines(row.text, row.width), row.expected);
    }
}

// A wide character takes two columns, so "日本" fills a width of 4. In "本です。次" at width 6 the first
// three characters would fit, but the full stop would then start the next line, so "す" moves down
// with it. "「猫」" needs 6 columns and is still not broken at width 5, because its brackets hold on
// to the character between them. Hangul breaks at spaces first and inside a word when the word
// alone is wider than the line.
TEST(WrapTextLines, EastAsianBreaksSpacelessScriptsAndCountsWideCharactersTwice) {
    const struct {
        const char* name;
        const char* text;
        std::size_t width;
        Lines expected;
    } cases[] = {
        {"between ideographs and kana", "日本語の本", 4, {"日本", "語の", "本"}},
        {"a full stop never starts a line", "本です。次", 6, {"本で", "す。次"}},
        {"opening bracket stays with what follows", "はい「猫」", 5, {"はい", "「猫」"}},
        {"Latin word before ideographs", "Tokyo東京", 7, {"Tokyo東", "京"}},
        {"white space still separates", "日本 語", 4, {"日本", "語"}},
        {"wide characters count two", "中文", 3, {"中", "文"}},
        {"an unbreakable part stands alone", "「」", 1, {"「」"}},
        {"Korean words stay whole", "한국어 책입니다", 10, {"한국어", "책입니다"}},
        {"a Korean run wider than the line breaks", "가나다라마바", 6, {"가나다", "라마바"}},
        {"line feeds and empty lines kept", "日本\n\n語", 4, {"日本", "", "語"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(wrap_text_lines(row.text, row.width, WrapRule::EastAsian), row.expected);
    }
}

// The default rule supplies the expected lines, so the rows hold no results of their own. Dashes,
// curly quotes, Greek and Cyrillic letters have an ambiguous width in Unicode; they must count one
// column here, and hyphens and slashes must not become break points, or the two rules would part.
TEST(WrapTextLines, EastAsianWrapsTextWithoutWideCharactersAsWhiteSpaceDoes) {
    const struct {
        const char* text;
        std::size_t width;
    } cases[] = {
        {"one two three", 7},
        {"well-known half-way up/down the road", 5},
        {"a abcdefghij b", 4},
        {"Привет, мир! Ёлка и щука — съешь ещё этих мягких булок", 12},
        {"Καλημέρα κόσμε, ψυχή και ωκεανός", 9},
        {"héllo wörld “quoted” – dash • bullet…", 11},
        {"  spaced   out \n\n tail ", 3},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(wrap_text_lines(row.text, row.width, WrapRule::EastAsian),
                  wrap_text_lines(row.text, row.width));
    }
}

// The escaping does not look for entities already in the text: "&amp;" becomes "&amp;amp;", so
// that a reader of the XML gets back just what was written. For the same reason it must not be
// applied twice to one text.
TEST(EscapeXml, FourCharactersOnce) {
    const struct {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"ampersand and angles", "a & b < c > d", "a &amp; b &lt; c &gt; d"},
        {"double quote", "say \"hi\"", "say &quot;hi&quot;"},
        {"apostrophe stays", "it's", "it's"},
        {"entity escaped again", "&amp;", "&amp;amp;"},
        {"non-ASCII untouched", "é “x”", "é “x”"},
        {"empty", "", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(escape_xml(row.text), row.expected);
    }
}

// The row with controls gives its length, 8, because the NUL would otherwise end the string. Its
// literal is split before "c", which is a hex digit and would be read as part of the "\x1F"
// escape.
TEST(XmlText, DropsTheControlsXmlForbidsAndEscapes) {
    const struct {
        const char* name;
        std::string_view text;
        std::string_view expected;
    } cases[] = {
        {"tab, line feed and carriage return stay", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"NUL, bell, vertical tab, escape and unit separator go",
         std::string_view("a\0b\a\v\x1B\x1F"
                          "c",
                          8),
         "abc"},
        {"delete and C1 controls are allowed in XML 1.0", "\x7F\u0085", "\x7F\u0085"},
        {"escaped as escape_xml does", "<a & \"b\">'", "&lt;a &amp; &quot;b&quot;&gt;'"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(xml_text(row.text), row.expected);
    }
}

// RTF writes a character as a signed 16-bit number followed by "?", which readers without Unicode
// show instead. Units from 32768 up have 65536 taken off: U+FFFD is 65533 and becomes -3. A
// character beyond the BMP is written as its two UTF-16 surrogates, so U+1F4DD is D83D and DCDD,
// or -10179 and -8995. The space after "\line" ends the control word and is not text.
TEST(EscapeRtf, ControlCharactersAndUnicodeUnits) {
    const struct {
        const char* name;
        std::string_view text;
        // Both fields are views because a NUL passes through unchanged and has to be part of the
        // comparison.
        std::string_view expected;
    } cases[] = {
        {"braces", "a{b}", "a\\{b\\}"},
        {"backslash", "a\\b", "a\\\\b"},
        {"line feed", "x\ny", "x\\line y"},
        {"carriage return and line feed", "\r\n", "\r\\line "},
        {"tab stays", "a\tb", "a\tb"},
        {"e acute", "é", "\\u233?"},
        {"left double quote", "“", "\\u8220?"},
        {"replacement character", "\uFFFD", "\\u-3?"},
        {"largest BMP unit below 32768", "\u7FFF", "\\u32767?"},
        {"smallest unit written negative", "\u8000", "\\u-32768?"},
        {"memo beyond the BMP", "📝", "\\u-10179?\\u-8995?"},
        {"grinning face beyond the BMP", "😀", "\\u-10179?\\u-8704?"},
        {"invalid UTF-8 reads as U+FFFD",
         "a\xFF"
         "b",
         "a\\u-3?b"},
        {"NUL stays", "a\0b"sv, "a\0b"sv},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(escape_rtf(row.text), row.expected);
    }
}

} // namespace
} // namespace vorlith
