// SPDX-License-Identifier: MIT
#include "commands/export/export.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vorlith {
namespace {

/// Chapters as (title, stored text) pairs; a blank title puts no heading in front.
using Stored = std::vector<std::pair<std::string, std::string>>;

// One row of a golden table: the chapters to render and the complete output expected for them,
// trailing line feeds included.
struct Golden {
    const char* name;
    Stored chapters;
    std::string expected;
};

// Builds the chapters with chapter_with_title, the export's own function, so the rows also cover
// how a title becomes the heading in front of the text. The pair {"", ""} gives a chapter without
// any blocks.
std::vector<ExportChapter> export_chapters(const Stored& stored) {
    std::vector<ExportChapter> chapters;
    for (const auto& [title, text] : stored) {
        chapters.push_back(chapter_with_title(title, text));
    }
    return chapters;
}

// The renderer is a parameter because all three formats turn the same chapter list into one
// string. EXPECT_EQ lets the remaining rows run after a mismatch, and the trace names the row that
// failed.
void expect_goldens(ExportRenderer render, const std::vector<Golden>& cases) {
    for (const Golden& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(render(export_chapters(row.chapters)), row.expected);
    }
}

// Each block ends with a blank line, the last one too, and a chapter without blocks adds nothing.
// Alignment and underline are dropped, while "---" is written as "* * *". The source's "\*" is
// read as a plain star and is not escaped again on the way out.
TEST(MarkdownExport, GoldenText) {
    expect_goldens(
        render_markdown,
        {
            {"bold and italic word",
             {{"Intro", "A **bold** and *italic* word."}},
             "# Intro\n\nA **bold** and *italic* word.\n\n"},
            {"bold italic: italic innermost", {{"", "***both***"}}, "***both***\n\n"},
            {"centred paragraph, no mark", {{"", "[[align:center]]Centred"}}, "Centred\n\n"},
            {"underline dropped", {{"", "an ++under++ line"}}, "an under line\n\n"},
            {"ordered item 3 and a bullet", {{"", "3. Third\n- Bullet"}}, "3. Third\n\n- Bullet\n\n"},
            {"quote, level-2 heading, scene break",
             {{"", "## Two\n\n> Quoted\n\n---\n\nAfter"}},
             "## Two\n\n> Quoted\n\n* * *\n\nAfter\n\n"},
            {"line break", {{"", "one  \ntwo"}}, "one  \ntwo\n\n"},
            {"two chapters, nothing between",
             {{"One", "Text one"}, {"Two", "Text two"}},
             "# One\n\nText one\n\n# Two\n\nText two\n\n"},
            {"empty manuscript", {}, ""},
            {"first chapter without blocks", {{"", ""}, {"Two", "x"}}, "# Two\n\nx\n\n"},
            {"nothing escaped", {{"", "a {b} \\c 2 \\* 3"}}, "a {b} \\c 2 * 3\n\n"},
        });
}

// The rows fit one rule: each block is followed by two line feeds, two more go between chapters,
// trailing white space is trimmed and one line feed is added. Two full chapters thus have four
// line feeds between them, which is three blank lines. An empty first chapter leaves just the two
// separator feeds in front of "Two", and an empty manuscript comes out as a single line feed.
TEST(PlainTextExport, GoldenText) {
    expect_goldens(render_plain_text,
                   {
                       {"bold and italic word",
                        {{"Intro", "A **bold** and *italic* word."}},
                        "Intro\n\nA bold and italic word.\n"},
                       {"two chapters: three blank lines between",
                        {{"One", "Text one"}, {"Two", "Text two"}},
                        "One\n\nText one\n\n\n\nTwo\n\nText two\n"},
                       {"empty manuscript", {}, "\n"},
                       {"first chapter without blocks: leading line feeds kept",
                        {{"", ""}, {"Two", "x"}},
                        "\n\nTwo\n\nx\n"},
                       {"last chapter without blocks", {{"One", "x"}, {"", ""}}, "One\n\nx\n"},
                       {"line break", {{"", "one  \ntwo"}}, "one\ntwo\n"},
                       {"no marks for items, quotes, alignment",
                        {{"", "3. Third\n- Bullet\n> Quote\n\n[[align:right]]Right"}},
                        "Third\n\nBullet\n\nQuote\n\nRight\n"},
                       {"scene break", {{"", "A\n\n---\n\nB"}}, "A\n\n* * *\n\nB\n"},
                       {"trailing Unicode white space trimmed", {{"", "End\u3000\u2003"}}, "End\n"},
                   });
}

/// The RTF document holding `lines`, each followed by a line feed.
std::string rtf(std::initializer_list<std::string_view> lines) {
    std::string document = "{\\rtf1\\ansi\\deff0\\uc1\n{\\fonttbl{\\f0 Times New Roman;}}\n\\f0\\fs24\n";
    for (std::string_view line : lines) {
        document.append(line).append("\n");
    }
    return document + "}\n";
}

// Heading levels 1 and 2 get 18 and 16 pt, level 3 and deeper 14 pt. Styles open in the order
// bold, italic, underline, and a line break inside bold text splits it into three bold groups.
// \page stands before each chapter but the first, even one without blocks, so three chapters
// always give two of them.
TEST(RtfExport, GoldenText) {
    // Pins the length of the frame that every expected document below is built from: 22 + 33 + 9
    // bytes for the three header lines and 2 for the closing brace with its line feed.
    EXPECT_EQ(rtf({}).size(), 66u);
    // Characters outside ASCII are written as signed 16-bit UTF-16 units. é is 233; the emoji
    // U+1F600 is the pair D83D DE00, 55357 and 56832, and subtracting 65536 from each gives -10179
    // and -8704.
    expect_goldens(
        render_rtf,
        {
            {"empty manuscript", {}, rtf({})},
            {"plain and bold spans",
             {{"", "Hello **big** world"}},
             rtf({"\\pard\\sa240 Hello {\\b big} world\\par"})},
            {"bold, italic and underlined, in that order",
             {{"", "***++all++***"}},
             rtf({"\\pard\\sa240 {\\b \\i \\ul all}\\par"})},
            {"alignment words",
             {{"", "[[align:right]]R\n\n[[align:center]]C\n\n[[align:justify]]J"}},
             rtf({"\\pard\\qr\\sa240 R\\par", "\\pard\\qc\\sa240 C\\par", "\\pard\\qj\\sa240 J\\par"})},
            {"heading sizes",
             {{"", "# One\n\n## Two\n\n### Three\n\n#### Four\n\n###### Six"}},
             rtf({"\\pard\\sa240{\\fs36\\b One}\\par", "\\pard\\sa240{\\fs32\\b Two}\\par",
                  "\\pard\\sa240{\\fs28\\b Three}\\par", "\\pard\\sa240{\\fs28\\b Four}\\par",
                  "\\pard\\sa240{\\fs28\\b Six}\\par"})},
            {"quote, list items, scene break",
             {{"", "> Q\n3. Third\n- B\n\n---\n\nEnd"}},
             rtf({"\\pard\\li720\\ri720\\sa240 Q\\par", "\\pard\\li720\\sa120 3. Third\\par",
                  "\\pard\\li720\\sa120 \\bullet  B\\par", "\\pard\\qc\\sa240 *   *   *\\par",
                  "\\pard\\sa240 End\\par"})},
            {"line break, plain and bold",
             {{"", "one  \ntwo **x  \ny**"}},
             rtf({"\\pard\\sa240 one\\line two {\\b x}{\\b \\line }{\\b y}\\par"})},
            {"braces and a backslash", {{"", "a {b} \\c"}}, rtf({"\\pard\\sa240 a \\{b\\} \\\\c\\par"})},
            {"e acute and an emoji", {{"", "é😀"}}, rtf({"\\pard\\sa240 \\u233?\\u-10179?\\u-8704?\\par"})},
            {"page break before chapters 2..n, empty ones too",
             {{"One", ""}, {"", ""}, {"Three", ""}},
             rtf({"\\pard\\sa240{\\fs36\\b One}\\par", "\\page", "\\page",
                  "\\pard\\sa240{\\fs36\\b Three}\\par"})},
        });
}

} // namespace
} // namespace vorlith
