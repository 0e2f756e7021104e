// SPDX-License-Identifier: MIT
#include "manuscript_text/manuscript_text.hpp"

#include "support/render_blocks.hpp"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

using testing::render_blocks;
using testing::same_rendering;

// Words in spaced scripts are counted by white space, and a piece needs a letter or number to
// count, so a dash or "..." adds nothing. Han characters and kana count one apiece and also end a
// Latin word beside them: "软件Vorlith好" is 2 + 1 + 1 = 4. Hangul is counted by its spaces. Markup
// does not split a word, so "**bold**words" is one.
TEST(CountBodyWords, WordsOfThePlainText) {
    const struct {
        const char* name;
        const char* text;
        std::uint32_t expected;
    } cases[] = {
        {"empty text", "", 0},
        {"heading counts, dash does not", "# Chapter One\n\nIt was — a dark night.", 7},
        {"author's note", "📝 a long note", 0},
        {"scene break", "---", 0},
        {"list number", "3. Third", 1},
        {"line break separates", "a  \nb", 2},
        {"comment markers", "[[c:1]]marked[[/c]]", 1},
        {"styles inside one word", "**bold**words", 1},
        {"vulgar fraction is a number", "½", 1},
        {"Japanese: a word per kanji and kana", "日本語の文", 5},
        {"Chinese: a word per character, punctuation none", "我爱写作。这是一个测试。", 10},
        {"Japanese with a comma", "こんにちは世界、元気ですか", 12},
        {"Katakana with its prolonged sound mark", "コーヒー", 4},
        {"Latin word beside Han characters", "Vorlith是软件", 4},
        {"Latin word after Han characters", "软件Vorlith好", 4},
        {"Han character inside a bold run", "**写作**word", 3},
        {"Korean counts by its spaces", "안녕하세요 세계", 2},
        {"punctuation and symbols alone", "... * — 1", 1},
        {"apostrophe, hyphen, markup", "don't well-known <b>x</b>", 3},
        {"no-break space separates", "one\u00A0two", 2},
        {"ideographic space separates", "one\u3000two", 2},
        {"blocks never join words", "end\n\nstart", 2},
        {"alignment marker", "[[align:center]]Centred text", 2},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(count_body_words(row.text), row.expected);
        // The count from the text and the count from its parsed blocks must agree, as callers may
        // hold either.
        EXPECT_EQ(count_body_words(parse_blocks(row.text)), row.expected);
    }
}

// Long paragraphs, so that every piece lands at every place in the counter's 64-byte blocks, beside a
// plain count of the same text.
TEST(CountBodyWords, LongParagraphsCountEveryPiece) {
    // A piece and the number of words it adds when separators stand around it: "x日y" gives 3,
    // since the ideograph splits the letters, and "。あ" gives 1.
    const struct {
        std::string_view text;
        std::uint32_t words;
    } pieces[] = {{"word", 1},        {"don't", 1}, {"\u00e9t\u00e9", 1}, {"\u2014", 0}, {"...", 0},
                  {"'", 0},           {"\"", 0},    {"\u65e5\u672c", 2},  {"1", 1},      {",", 0},
                  {"(x)", 1},         {"-", 0},     {"a.b", 1},           {"\u00bd", 1}, {"x\u65e5y", 3},
                  {"\u3002\u3042", 1}};
    // None of these holds a line feed, so the text remains a single paragraph. The last one puts a
    // dash between spaces and adds no word.
    const std::string_view separators[] = {" ", "  ", "\t", "\u3000", "\u00a0", " \u2014 "};
    // A fixed seed gives the same paragraphs on each run, so a failure can be repeated.
    std::uint32_t seed = 7;
    const auto next = [&](std::size_t limit) {
        // Unsigned arithmetic wraps at 32 bits by definition, and the generator relies on that.
        seed = seed * 1664525u + 1013904223u;
        // Drops the low eight bits, which repeat after short periods in a generator of this kind,
        // before reducing to the range 0 to limit - 1.
        return (seed >> 8) % limit;
    };
    for (int paragraph = 0; paragraph < 40; ++paragraph) {
        // Opening with a word keeps a piece such as "-" or "1" from being read as the start of a
        // block, and accounts for the initial count of 1.
        std::string text = "Start";
        std::uint32_t expected = 1;
        for (int piece = 0; piece < 300; ++piece) {
            // A separator goes before each piece, so neighbouring pieces cannot merge into one
            // word and the expected count is a plain sum.
            text += separators[next(std::size(separators))];
            const auto& chosen = pieces[next(std::size(pieces))];
            text += chosen.text;
            expected += chosen.words;
        }
        SCOPED_TRACE(text);
        EXPECT_EQ(count_body_words(text), expected);
        EXPECT_EQ(count_body_words(parse_blocks(text)), expected);
    }
}

// Blocks without text of their own differ: a scene break or note is skipped together with its
// blank line, while an empty heading contributes an empty string, so the result begins with the
// "\n\n" that joins it to "Text".
TEST(ManuscriptToPlainText, BlocksJoinedByBlankLines) {
    const struct {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"scene break skipped", "# T\n\n---\n\nBody", "T\n\nBody"},
        {"note skipped", "📝 note\n\nBody", "Body"},
        {"empty heading keeps its place", "# [[c:1]]\n\nText", "\n\nText"},
        {"line break is a line feed", "> quote  \nmore", "quote\nmore"},
        {"markup and numbers gone", "## *Two*\n\n7. **Seven**\n\n[[align:right]]++R++", "Two\n\nSeven\n\nR"},
        {"nothing", "\n\n", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(same_rendering(manuscript_to_plain_text(row.text), row.expected));
    }
}

// What decides is the first block left once notes are dropped. A heading of any level there
// suppresses the title, but a scene break does not, even with a heading right after it. The title
// becomes a heading span directly, so "*T*" keeps its asterisks.
TEST(ChapterWithTitle, AddsTitleHeadingWhereNoneLeads) {
    const struct {
        const char* name;
        const char* title;
        const char* text;
        const char* blocks;
    } cases[] = {
        {"adds a heading", "Chapter 1", "Text", "H1 «Chapter 1» | P «Text»"},
        {"any heading level leads", "Chapter 1", "## Scene\n\nText", "H2 «Scene» | P «Text»"},
        {"trimmed title", "  Padded  ", "Text", "H1 «Padded» | P «Text»"},
        {"blank title adds nothing", "   ", "Text", "P «Text»"},
        {"empty text", "T", "", "H1 «T»"},
        {"scene break before the heading", "T", "---\n\n# H", "H1 «T» | --- | H1 «H»"},
        {"note is gone before the check", "T", "📝 note\n\n# H", "H1 «H»"},
        {"title markup is not parsed", "*T*", "Text", "H1 «*T*» | P «Text»"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const ExportChapter chapter = chapter_with_title(row.title, row.text);
        // The chapter keeps the title as given, with its padding; trimming affects the added
        // heading alone.
        EXPECT_EQ(chapter.title, row.title);
        EXPECT_TRUE(same_rendering(render_blocks(chapter.blocks), row.blocks));
    }
}

// Nothing is put between the spans: the line break in the result is the "\n" span itself, and the
// space before "three" belongs to that span's own text.
TEST(SpansText, JoinsSpanTextsAndLineBreaks) {
    EXPECT_EQ(spans_text({}), "");
    const std::vector<TextSpan> spans = {
        {.text = "one", .bold = true}, {.text = "\n"}, {.text = "two", .italic = true}, {.text = " three"}};
    EXPECT_EQ(spans_text(spans), "one\ntwo three");
}

// A block with no spans gives an empty string and a scene break gives no value, so a caller can
// tell an empty block from one that has no text by nature. Level, alignment and list number are
// left out of the text.
TEST(BlockPlainText, TextOfEveryVariantButSceneBreaks) {
    const std::vector<TextSpan> spans = {{.text = "a", .bold = true}, {.text = "b"}};
    const struct {
        const char* name;
        Block block;
        std::optional<std::string> expected;
    } cases[] = {
        {"heading level left out", Block{Block::Heading{3, spans}}, "ab"},
        {"alignment left out", Block{Block::Paragraph{TextAlign::Right, spans}}, "ab"},
        {"quote", Block{Block::Blockquote{spans}}, "ab"},
        {"number left out", Block{Block::ListItem{12, spans}}, "ab"},
        {"empty spans", Block{Block::ListItem{std::nullopt, {}}}, ""},
        {"scene break has none", Block{Block::SceneBreak{}}, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(block_plain_text(row.block), row.expected);
    }
}

} // namespace
} // namespace vorlith
