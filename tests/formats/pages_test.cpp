// SPDX-License-Identifier: MIT
#include "formats/pages.hpp"

#include "support/import_documents.hpp"
#include "support/zip_fixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vorlith {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using testing::TempFolder;
using testing::zip_variants;

// Checks that extract_pages turns a Pages archive into one line of plain text, or names the step
// that failed. The inputs are built in a temporary folder: an OpenDocument archive stored under a
// .pages name, a second archive derived from it by a helper script, hand-made zips and damaged
// files. In the success tests each result is asserted to hold a value before it is dereferenced,
// so a failure prints its message and stops that test.
TEST(ExtractPages, ReadsTheContentOfAnOpenDocumentElseTheFirstXmlEntryAsOneLine) {
    const TempFolder folder;
    // pandoc's OpenDocument archive lists meta.xml before content.xml.
    const std::filesystem::path open_document =
        testing::make_import_document(folder, "odt", "document.pages");
    const Result<std::string> body = extract_pages(open_document);
    ASSERT_TRUE(body) << body.error().message;
    // A leftover "<" or "&" would mean that a tag was kept or an entity was not decoded.
    EXPECT_THAT(*body, AllOf(StartsWith("The Ferry The caf\u00e9 owner said:"), HasSubstr("harbour"),
                             Not(HasSubstr("Pandoc")), Not(HasSubstr("<")), Not(HasSubstr("&")),
                             Not(HasSubstr("\n"))));

    const std::filesystem::path old_style = folder / "old.pages";
    testing::run_tool({"python3", zip_variants, "pages-index", open_document.string(), old_style.string()});
    const Result<std::string> content = extract_pages(old_style);
    ASSERT_TRUE(content) << content.error().message;
    EXPECT_THAT(
        *content,
        AllOf(StartsWith("The Ferry The caf\u00e9 owner said:"),
              HasSubstr(" Visit the harbour site today. first item second item Name Port Zo\u00eb Oslo"),
              Not(HasSubstr("<")), Not(HasSubstr("\n"))));
}

// Preview.XML comes first but is passed over for its capitals, and the folder entry has no such
// ending, so Data/index.xml wins over later.xml. Its tags go and the spaces around the break
// collapse to one.
TEST(ExtractPages, ComparesTheNameEndingCaseSensitively) {
    const TempFolder folder;
    const std::filesystem::path path = folder / "mixed.pages";
    testing::write_zip(path, {{"Preview.XML", "<a>upper</a>"},
                              {"folder/", ""},
                              {"Data/index.xml", "<sf:p>first  <sf:br/> text</sf:p>"},
                              {"later.xml", "<p>later</p>"}});
    const Result<std::string> text = extract_pages(path);
    ASSERT_TRUE(text) << text.error().message;
    EXPECT_EQ(*text, "first text");
}

TEST(ExtractPages, FailsWithTheStepThatFailed) {
    const TempFolder folder;
    testing::write_text(folder / "text.pages", "plain text");
    const std::string document =
        testing::read_text(testing::make_import_document(folder, "odt", "whole.odt"));
    // A zip keeps its directory at the end, so the first half alone is no longer recognised as an
    // archive.
    testing::write_text(folder / "truncated.pages", document.substr(0, document.size() / 2));
    // This is a valid zip, so opening it succeeds; it fails later because neither entry name ends
    // in .xml.
    testing::write_zip(folder / "modern.pages",
                       {{"Index/Document.iwa", "\x01\x02protobuf"}, {"preview.jpg", "\xff\xd8"}});
    // In UTF-8 the byte E9 must be followed by two continuation bytes, and here "<" follows.
    testing::write_zip(folder / "latin.pages", {{"index.xml", "<p>caf\xe9</p>"}});
    const struct {
        std::string name;
        std::string_view message;
    } cases[] = {
        {"missing.pages", "Failed to open Pages file: No such file or directory"},
        {"text.pages", "Failed to read Pages archive: Not a zip archive"},
        {"truncated.pages", "Failed to read Pages archive: Not a zip archive"},
        {"modern.pages", "No readable content found in Pages file"},
        {"latin.pages", "Failed to read XML content: stream did not contain valid UTF-8"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Result<std::string> text = extract_pages(folder / row.name);
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error().message, row.message);
    }
}

} // namespace
} // namespace vorlith
