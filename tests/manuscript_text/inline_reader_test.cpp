// SPDX-License-Identifier: MIT
#include "manuscript_text/inline_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vorlith {
namespace {

using namespace std::string_view_literals;

TEST(PlainRoad, TakenOnlyWhereTheParserWouldReadPlainText) {
    const struct {
        const char* name;
        std::string_view text;
        bool plain;
    } cases[] = {
        {"prose", "It was the coldest winter, wasn't it? 1,000 days (or so) — 50% of them.", true},
        {"non-ASCII first", "Élodie said nothing.", true},
        {"no-break space and marks", "a\u00A0b\uE000u\uE000\uE001c", true},
        {"tab and feed inside", "a\tb\vc", true},
        {"empty", "", true},
        {"digit first", "1) list", false},
        {"punctuation first", "- item", false},
        {"trailing space", "word ", false},
        {"trailing tab", "word\t", false},
        {"emphasis", "a *b*", false},
        {"strong underscore", "a __b__", false},
        {"code", "a `b`", false},
        {"reference", "a &amp; b", false},
        {"escape", "a \\* b", false},
        {"html", "a <b>", false},
        {"link", "a [b](c)", false},
        {"image", "a ![b]", false},
        {"tilde", "a ~b~", false},
        {"carriage return", "a\rb", false},
        {"line feed", "a\nb", false},
        {"NUL", "a\0b"sv, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(inline_reader::is_plain_run(row.text), row.plain);
        if (row.plain) {
            EXPECT_EQ(inline_reader::spans_of_plain_run(row.text),
                      inline_reader::spans_through_parser(row.text));
        }
    }
}

TEST(PrepareBlockText, AnchorsUnderlineAndLeadingWhitespace) {
    const struct {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"unchanged", "plain", "plain"},
        {"leading whitespace", " \u3000\u00A0text", "text"},
        {"anchors and ends", "[[c:1]]a[[/c]] [[c:2]]b[[/c]]", "a b"},
        {"underline marks", "x++y++", "x\uE000y\uE000"},
        {"anchor removal leaves leading space", "[[c:1]] x", "x"},
        {"end marker made by a removal stays", "[[/[[/c]]c]]", "[[/c]]"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::string storage;
        EXPECT_EQ(inline_reader::prepare_block_text(row.text, storage), row.expected);
    }
}

TEST(ParserRoad, ReadsNoFurtherThanTheBlockWhenItEndsInsideACharacter) {
    // Blocks that are views of a longer document, cut inside a character, with a closing parenthesis
    // after them: the parser must not reach it (and read a link or a longer character).
    for (const std::string_view document : {"[i](\xEE)) after"sv, "a ![i](\xE2\x80) b"sv, "x\xF0\x9F)"sv}) {
        const std::string_view block = document.substr(0, document.find(')'));
        SCOPED_TRACE(block);
        const std::vector<TextSpan> spans = inline_reader::spans_through_parser(block);
        std::string text;
        for (const TextSpan& span : spans) {
            text += span.text;
        }
        EXPECT_EQ(text, block);
    }
}

} // namespace
} // namespace vorlith
