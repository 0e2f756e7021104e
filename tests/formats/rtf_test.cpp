// SPDX-License-Identifier: MIT
#include "formats/rtf.hpp"

#include "support/import_documents.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vorlith {
namespace {

using ::testing::HasSubstr;
using testing::TempFolder;

// Checks the conversion of RTF to plain text, first on short strings held in memory and then on
// files. The table drives rtf_to_text through one rule of the format per row. The file tests go
// through extract_rtf, which adds reading from disk and so has errors to report.
TEST(RtfToText, ReadsGroupsControlWordsAndEscapes) {
    const struct {
        const char* name;
        std::string_view rtf;
        std::string_view text;
    } cases[] = {
        {"punctuation stays", R"({\rtf1 Hello, world.\par})", "Hello, world."},
        {"tables, bold and escapes",
         "{\\rtf1{\\fonttbl{\\f0 Helvetica;}}\\pard This is a {\\b bold} test.\\par\n"
         "Second line caf\\'e9 au lait.\\par}",
         "This is a bold test.\nSecond line caf\u00e9 au lait."},
        {"text outside every group", R"(plain outside{group})", "group"},
        {"line ends of the file", "{\\rtf1 One\\par\r\nTwo\\par\r\n}", "One\nTwo"},
        {"breaks and tabs", R"({\rtf1 a\line b\tab c\par d})", "a\nb\tc\nd"},
        {"a control word ends at a non-letter", R"({\rtf1\b1Bold\b0, plain})", "Bold, plain"},
        {"control symbols", R"({\rtf1 \{x\}\\y\~z\-w\_v})", "{x}\\y\u00a0zw\u2011v"},
        {"colour table, style sheet, information",
         R"({\rtf1{\colortbl;\red255\green0\blue0;}{\stylesheet{\s0 Normal;}}{\info{\title Draft}}Body})",
         "Body"},
        {"ignorable destinations", R"({\rtf1 A{\*\generator Writer 1.0;}B{\*\unknown{nested} text}C})",
         "ABC"},
        {"a picture's data", R"({\rtf1 Before{\pict\pngblip 89504e470d0a}After})", "BeforeAfter"},
        {"binary data", "{\\rtf1 x\\bin3 {}\\y}", "xy"},
        {"Unicode with its fallback", R"({\rtf1 caf\u233?, \u8220"quoted\u8221"})",
         "caf\u00e9, \u201cquoted\u201d"},
        {"negative code units", R"({\rtf1 \u-4064?})", "\uf020"},
        {"a fallback of two", R"({\rtf1\uc2 \u8212--x})", "\u2014x"},
        {"a fallback written as an escape", R"({\rtf1 \u233\'e9!})", "\u00e9!"},
        {"a group ends the fallback count", R"({\rtf1{\uc3\u8212}abc})", "\u2014abc"},
        {"\\uc is scoped to its group", R"({\rtf1{\uc0 \u8212}\u8211-x})", "\u2014\u2013x"},
        {"a character above U+FFFF", R"({\rtf1 \u-10179?\u-8694?})", "\U0001f60a"},
        {"a lone surrogate", R"({\rtf1 \u-10179?x})", "\ufffdx"},
        {"Windows-1252 by default", R"({\rtf1 \'93q\'94 \'80})", "\u201cq\u201d \u20ac"},
        {"the document's code page", R"({\rtf1\ansi\ansicpg1251 \'cc\'e8\'f0})", "\u041c\u0438\u0440"},
        {"a double-byte code page", R"({\rtf1\ansi\ansicpg932 \'93\'fa\'96\'7b})", "\u65e5\u672c"},
        {"an unknown code page", R"({\rtf1\ansi\ansicpg99999 \'e9})", "\u00e9"},
        {"quotation and dash words",
         R"({\rtf1\lquote a\rquote  \ldblquote b\rdblquote\emdash c\endash d\bullet})",
         "\u2018a\u2019 \u201cb\u201d\u2014c\u2013d\u2022"},
        {"cells and rows end lines once", R"({\rtf1 Name\cell Port\cell\row Zo\'eb\cell\row})",
         "Name\nPort\nZo\u00eb"},
        {"white space trimmed at both ends", "{\\rtf1 \\par\\tab  Text \\par\\par}", "Text"},
        {"raw UTF-8 kept", "{\\rtf1 Zo\u00eb}", "Zo\u00eb"},
        {"unbalanced groups", R"(}}{\rtf1 {a}}b}{c)", "ac"},
        {"a backslash at the end", "{\\rtf1 a\\", "a"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(rtf_to_text(row.rtf), row.text);
    }
}

TEST(ExtractRtf, PandocDocumentKeepsItsWordsPunctuationAndAccents) {
    const TempFolder folder;
    // The document is generated as RTF for this test, so the reader also meets the markup of a
    // full writer, not just handmade snippets.
    const Result<std::string> text = extract_rtf(testing::make_import_document(folder, "rtf", "import.rtf"));
    ASSERT_TRUE(text) << text.error().message;
    // List items keep their bullet and tab, and each table cell ends up on a line of its own.
    EXPECT_EQ(*text, std::string(testing::import_heading) + "\n" + std::string(testing::import_sentence) +
                         "\n" + std::string(testing::import_link_line) +
                         "\n\u2022\tfirst item\n\u2022\tsecond item\nName\nPort\nZo\u00eb\nOslo");
}

TEST(ExtractRtf, FailsOnFilesItCannotReadAsText) {
    const TempFolder folder;
    // A bare 0xE9 is é in Latin-1 but not valid UTF-8 before a closing brace. Raw bytes in the
    // file must be UTF-8; other code pages are reached through \' escapes.
    testing::write_text(folder / "latin.rtf", "{\\rtf1 caf\xe9}");
    const struct {
        std::filesystem::path path;
        const char* reason;
    } cases[] = {
        {folder / "missing.rtf", "No such file or directory"},
        {folder / "latin.rtf", "stream did not contain valid UTF-8"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path.string());
        const Result<std::string> text = extract_rtf(row.path);
        // Stops here on an unexpected success, since the checks below read the error.
        ASSERT_FALSE(text);
        EXPECT_THAT(text.error().message, ::testing::StartsWith("Failed to read RTF: "));
        // Only a part is matched, so the message may hold more around the reason.
        EXPECT_THAT(text.error().message, HasSubstr(row.reason));
    }
}

} // namespace
} // namespace vorlith
