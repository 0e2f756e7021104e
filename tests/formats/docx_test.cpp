// SPDX-License-Identifier: MIT
#include "formats/docx.hpp"

#include "support/import_documents.hpp"
#include "support/pdf_files.hpp"
#include "support/zip_fixture.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vorlith {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing::TempFolder;

constexpr std::string_view word_namespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

/// A main part whose body holds `body`, its WordprocessingML elements under `prefix`.
std::string main_part(std::string_view body, std::string_view prefix = "w") {
    return fmt::format(R"(<?xml version="1.0" encoding="UTF-8"?><{0}:document xmlns:{0}="{1}" )"
                       R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                       "<{0}:body>{2}</{0}:body></{0}:document>",
                       prefix, word_namespace, body);
}

TEST(DocxBodyText, GivesALineForEachParagraphWithAllItsText) {
    const struct {
        const char* name;
        std::string body;
        std::string_view text;
    } cases[] = {
        {"one, an empty paragraph, two",
         "<w:p><w:r><w:t>One</w:t></w:r></w:p><w:p/><w:p><w:r><w:t>Two</w:t></w:r></w:p>", "One\n\nTwo\n"},
        {"spaces are text",
         R"(<w:p><w:r><w:t xml:space="preserve">a </w:t></w:r><w:r><w:t xml:space="preserve"> </w:t></w:r>)"
         "<w:r><w:t>b</w:t></w:r></w:p>",
         "a  b\n"},
        {"references decoded", "<w:p><w:r><w:t>a &amp; b &lt;c&gt;</w:t></w:r></w:p>", "a & b <c>\n"},
        {"tabs and breaks",
         "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t><w:cr/><w:t>d</w:t>"
         "<w:noBreakHyphen/><w:t>e</w:t></w:r></w:p>",
         "a\tb\nc\nd\u2011e\n"},
        {"runs inside links, insertions, smart tags, fields and content controls",
         R"(<w:p><w:hyperlink r:id="rId1"><w:r><w:t>link </w:t></w:r></w:hyperlink>)"
         "<w:ins><w:r><w:t>inserted </w:t></w:r></w:ins><w:smartTag><w:r><w:t>tag </w:t></w:r></w:smartTag>"
         R"(<w:fldSimple w:instr="PAGE"><w:r><w:t>7 </w:t></w:r></w:fldSimple>)"
         "<w:sdt><w:sdtPr><w:alias/></w:sdtPr><w:sdtContent><w:r><w:t>control</w:t></w:r></w:sdtContent>"
         "</w:sdt></w:p>",
         "link inserted tag 7 control\n"},
        {"deleted text, moved-away text and field codes stay out",
         "<w:p><w:del><w:r><w:delText>gone</w:delText></w:r></w:del><w:moveFrom><w:r><w:t>away</w:t></w:r>"
         R"(</w:moveFrom><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText>PAGE</w:instrText></w:r>)"
         R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>12</w:t></w:r>)"
         R"(<w:r><w:fldChar w:fldCharType="end"/></w:r><w:moveTo><w:r><w:t>!</w:t></w:r></w:moveTo></w:p>)",
         "12!\n"},
        {"table cells in order, nested tables too",
         "<w:tbl><w:tblPr/><w:tr><w:tc><w:tcPr/><w:p><w:r><w:t>A</w:t></w:r></w:p><w:tbl><w:tr><w:tc>"
         "<w:p><w:r><w:t>B</w:t></w:r></w:p></w:tc></w:tr></w:tbl></w:tc><w:tc><w:p><w:r><w:t>C</w:t></w:r>"
         "</w:p></w:tc></w:tr></w:tbl><w:p><w:r><w:t>D</w:t></w:r></w:p>",
         "A\nB\nC\nD\n"},
        {"block content controls",
         "<w:sdt><w:sdtPr/><w:sdtContent><w:p><w:r><w:t>inside</w:t></w:r></w:p></w:sdtContent></w:sdt>",
         "inside\n"},
        {"text boxes in drawings stay out",
         "<w:p><w:r><w:t>before</w:t><w:drawing><w:txbxContent><w:p><w:r><w:t>box</w:t></w:r></w:p>"
         "</w:txbxContent></w:drawing></w:r></w:p>",
         "before\n"},
        {"an element of another namespace under the same prefix",
         R"(<w:p><w:r><w:t>kept</w:t></w:r></w:p><w:p xmlns:w="urn:other"><w:r><w:t>foreign</w:t></w:r></w:p>)",
         "kept\n"},
        {"no paragraphs", "<w:sectPr/>", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Result<std::string> text = docx_body_text(main_part(row.body));
        ASSERT_TRUE(text) << text.error().message;
        EXPECT_EQ(*text, row.text);
    }
}

TEST(DocxBodyText, MatchesElementsByNamespaceNotPrefix) {
    const std::string body = "<x:p><x:r><x:t>prefixed</x:t></x:r></x:p>";
    const Result<std::string> prefixed = docx_body_text(main_part(body, "x"));
    ASSERT_TRUE(prefixed) << prefixed.error().message;
    EXPECT_EQ(*prefixed, "prefixed\n");

    const Result<std::string> by_default = docx_body_text(fmt::format(
        R"(<document xmlns="{}"><body><p><r><t>plain</t></r></p></body></document>)", word_namespace));
    ASSERT_TRUE(by_default) << by_default.error().message;
    EXPECT_EQ(*by_default, "plain\n");

    const Result<std::string> foreign = docx_body_text(
        R"(<w:document xmlns:w="urn:other"><w:body><w:p><w:r><w:t>x</w:t></w:r></w:p></w:body></w:document>)");
    ASSERT_FALSE(foreign);
    EXPECT_EQ(foreign.error().message, "the main part holds no document body");
}

TEST(DocxBodyText, RefusesPartsItCannotRead) {
    std::string deep;
    for (int level = 0; level < 300; ++level) {
        deep += "<w:sdt><w:sdtContent>";
    }
    for (int level = 0; level < 300; ++level) {
        deep += "</w:sdtContent></w:sdt>";
    }
    const struct {
        const char* name;
        std::string xml;
        std::string_view reason;
    } cases[] = {
        {"not XML", "PK\x03\x04 binary", "No document element found at offset"},
        {"unclosed", main_part("<w:p><w:r><w:t>open</w:r></w:p>"), "Start-end tags mismatch"},
        {"no body", fmt::format(R"(<w:document xmlns:w="{}"/>)", word_namespace),
         "the main part holds no document body"},
        {"nested too deeply", main_part(deep), "the document nests its elements too deeply"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Result<std::string> text = docx_body_text(row.xml);
        ASSERT_FALSE(text);
        EXPECT_THAT(text.error().message, HasSubstr(row.reason));
    }
}

TEST(ExtractDocx, PandocAndPythonDocxDocumentsGiveTheirParagraphs) {
    const TempFolder folder;
    const Result<std::string> pandoc =
        extract_docx(testing::make_import_document(folder, "docx", "pandoc.docx"));
    ASSERT_TRUE(pandoc) << pandoc.error().message;
    EXPECT_EQ(*pandoc,
              fmt::format("{}\n{}\n{}\nfirst item\nsecond item\nName\nPort\nZo\u00eb\nOslo\n",
                          testing::import_heading, testing::import_sentence, testing::import_link_line));

    const std::filesystem::path made = folder / "python-docx.docx";
    testing::run_tool({testing::debian_python,
                       std::string(VORLITH_FIXTURES) + "/formats/python_docx_document.py", made.string()});
    const Result<std::string> python_docx = extract_docx(made);
    ASSERT_TRUE(python_docx) << python_docx.error().message;
    EXPECT_EQ(*python_docx,
              "One\n\nTwo\nName:\tAda\nfirst line\nsecond line\nA1\nB1\nA2\nB2\nAfter the table.\n");
}

TEST(ExtractDocx, FindsTheMainPartThroughThePackageRelationships) {
    const TempFolder folder;
    const auto relationships = [](std::string_view target) {
        return fmt::format(
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)"
            R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="{}"/>)"
            "</Relationships>",
            target);
    };
    const std::string usual = main_part("<w:p><w:r><w:t>usual part</w:t></w:r></w:p>");
    const std::string named = main_part("<w:p><w:r><w:t>named part</w:t></w:r></w:p>");
    const struct {
        const char* name;
        std::vector<testing::ZipFixtureEntry> entries;
        std::string_view result;
    } cases[] = {
        {"an absolute target",
         {{"_rels/.rels", relationships("/Doc/Main.xml")},
          {"word/document.xml", usual},
          {"Doc/Main.xml", named}},
         "named part\n"},
        {"a target in other case",
         {{"_rels/.rels", relationships("doc/main.xml")}, {"Doc/Main.xml", named}},
         "named part\n"},
        {"no relationships", {{"word/document.xml", usual}}, "usual part\n"},
        {"relationships that are no XML",
         {{"_rels/.rels", "not xml <"}, {"word/document.xml", usual}},
         "usual part\n"},
        {"a target that is missing",
         {{"_rels/.rels", relationships("doc/gone.xml")}, {"word/document.xml", usual}},
         "Failed to parse DOCX: Cannot open 'doc/gone.xml': No such file"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path path = folder / "package.docx";
        testing::write_zip(path, row.entries);
        const Result<std::string> text = extract_docx(path);
        EXPECT_EQ(text ? *text : text.error().message.substr(0, row.result.size()), row.result);
    }
}

TEST(ExtractDocx, FailsOnFilesThatAreNoReadablePackage) {
    const TempFolder folder;
    const std::filesystem::path document = testing::make_import_document(folder, "docx", "whole.docx");
    const std::string bytes = testing::read_text(document);
    testing::write_text(folder / "truncated.docx", bytes.substr(0, bytes.size() / 2));
    testing::write_text(folder / "text.docx", "plain text");
    const struct {
        std::string name;
        std::string_view message;
    } cases[] = {
        {"missing.docx", "Failed to read DOCX: No such file or directory"},
        {"text.docx", "Failed to parse DOCX: Not a zip archive"},
        {"truncated.docx", "Failed to parse DOCX: Not a zip archive"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Result<std::string> text = extract_docx(folder / row.name);
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error().message, row.message);
    }
}

} // namespace
} // namespace vorlith
