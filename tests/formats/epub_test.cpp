// SPDX-License-Identifier: MIT
#include "formats/epub.hpp"

#include "support/process.hpp"
#include "support/zip_fixture.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace vorlith {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using testing::TempFolder;
using testing::zip_variants;
using testing::ZipFixtureEntry;

// A book as an e-book site hands it out: a title page and a front-matter chapter of licence lines before
// the title, non-ASCII text, characters that need references, a hard line break, a last paragraph of the
// writer's that speaks of a licence, and the site's end line and licence after it.
constexpr std::string_view book_markdown = R"(---
title: The Project Gutenberg eBook of The Winter Ferry
rights: This ebook is for the use of anyone anywhere at no cost.
lang: en
---

Produced by the Example Transcription Team.

All rights reserved. No part of this book may be reproduced without permission.

# The Winter Ferry

# Chapter One

The river froze and nobody came to ferry the café owner across — not even Zoë.

She said "light & water" < morning > quiet.\
A second line after a hard break.

# Chapter Two

The house stood on the hill where the wind never rested; 'tis said.

Ten lamps & twenty matches, 3 < 4 > 2.

At dawn he renewed his driving license and drove away.

End of the Project Gutenberg EBook of The Winter Ferry

This ebook is distributed under the terms of a Creative Commons licence.
)";

const std::vector<std::string> title_page = {"The Project Gutenberg eBook of The Winter Ferry",
                                             "This ebook is for the use of anyone anywhere at no cost."};
// Pandoc heads the chapter of text before the first heading with the book's title.
const std::vector<std::string> front_matter = {
    "The Project Gutenberg eBook of The Winter Ferry", "Produced by the Example Transcription Team.",
    "All rights reserved. No part of this book may be reproduced without permission."};
const std::vector<std::string> body = {
    "The Winter Ferry",
    "Chapter One",
    "The river froze and nobody came to ferry the caf\u00e9 owner across \u2014 not even Zo\u00eb.",
    "She said \"light & water\" < morning > quiet.",
    "A second line after a hard break.",
    "Chapter Two",
    "The house stood on the hill where the wind never rested; 'tis said.",
    "Ten lamps & twenty matches, 3 < 4 > 2.",
    "At dawn he renewed his driving license and drove away."};
const std::vector<std::string> back_matter = {
    "End of the Project Gutenberg EBook of The Winter Ferry",
    "This ebook is distributed under the terms of a Creative Commons licence."};

std::string join_paragraphs(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> paragraphs;
    for (const auto& part : parts) {
        paragraphs.insert(paragraphs.end(), part.begin(), part.end());
    }
    return fmt::format("{}", fmt::join(paragraphs, "\n\n"));
}

const std::string body_text = join_paragraphs({body});

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

/// The text and progress lines of one import.
struct EpubImport {
    Result<std::string> text;
    std::vector<std::string> progress;
};

EpubImport import_epub(const std::filesystem::path& path) {
    std::ostringstream progress;
    Result<std::string> text = extract_epub(path, progress);
    return {std::move(text), lines_of(progress.str())};
}

/// Makes the book with pandoc in the given EPUB version ("epub3", "epub2").
std::filesystem::path make_book(const TempFolder& folder, const std::string& format) {
    const std::filesystem::path source = folder / "book.md";
    testing::write_text(source, std::string(book_markdown));
    const std::filesystem::path book = folder / (format + ".epub");
    testing::run_tool({"pandoc", "-f", "markdown-smart", "-t", format, source.string(), "-o", book.string()});
    return book;
}

TEST(ExtractEpub, PandocBooksGiveTheirBodyParagraphsInReadingOrder) {
    const TempFolder folder;
    for (const std::string format : {"epub3", "epub2"}) {
        SCOPED_TRACE(format);
        const EpubImport import = import_epub(make_book(folder, format));
        ASSERT_TRUE(import.text) << import.text.error().message;
        EXPECT_EQ(*import.text, body_text);
        // The title page is in the spine and read; the navigation document is not.
        const std::string untrimmed = join_paragraphs({title_page, front_matter, body, back_matter});
        EXPECT_THAT(
            import.progress,
            ElementsAre("[EPUB import] archive has 12 entries",
                        MatchesRegex("\\[EPUB import\\] container\\.xml: [0-9]+ bytes"),
                        "[EPUB import] OPF path: EPUB/content.opf",
                        "[EPUB import] manifest: 7 items, spine: 5 refs",
                        fmt::format("[EPUB import] OPF: read 5 of 5 spine items, {} chars", untrimmed.size()),
                        fmt::format("[EPUB import] OPF path succeeded: {} chars", untrimmed.size()),
                        fmt::format("[EPUB import] after boilerplate removal: {} chars (was {})",
                                    body_text.size(), untrimmed.size())));
    }
}

TEST(ExtractEpub, UnusualAndDamagedPackagesStillImport) {
    const TempFolder folder;
    const std::filesystem::path book = make_book(folder, "epub3");
    // The last chapter's file holds the back matter too; the book ends at the last end marker.
    const std::vector<std::string> chapter_two = {body[5], body[6], body[7], body[8]};
    const struct {
        const char* variant;
        std::string expected;
        const char* failure;
    } cases[] = {
        {"container-case", body_text, nullptr},
        {"escaped-href", body_text, nullptr},
        {"package-at-top", body_text, nullptr},
        {"repeated-spine", join_paragraphs({body, back_matter, chapter_two}), nullptr},
        // By name the title page comes last, so it is trimmed with the back matter.
        {"no-container", body_text, "EPUB missing META-INF/container.xml"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.variant);
        const std::filesystem::path variant = folder / (std::string(row.variant) + ".epub");
        testing::run_tool({"python3", zip_variants, "epub", row.variant, book.string(), variant.string()});
        const EpubImport import = import_epub(variant);
        ASSERT_TRUE(import.text) << import.text.error().message;
        EXPECT_EQ(*import.text, row.expected);
        if (row.failure == nullptr) {
            EXPECT_THAT(import.progress, ::testing::Contains(HasSubstr("OPF path succeeded")));
            continue;
        }
        const std::string untrimmed = join_paragraphs({front_matter, body, back_matter, title_page});
        EXPECT_THAT(
            std::vector(import.progress.begin() + 1, import.progress.end()),
            ElementsAre(fmt::format("[EPUB import] OPF path failed: {}, trying fallback", row.failure),
                        "[EPUB import] fallback: found 5 HTML files",
                        fmt::format("[EPUB import] fallback: read 5 files, {} chars", untrimmed.size()),
                        fmt::format("[EPUB import] after boilerplate removal: {} chars (was {})",
                                    body_text.size(), untrimmed.size())));
    }
}

std::string document(std::string_view text) {
    return fmt::format(
        "<?xml version=\"1.0\"?><html><head><title>t</title></head><body><p>{}</p></body></html>", text);
}

std::string container(std::string_view rootfile) {
    return fmt::format("<?xml version=\"1.0\"?>\n<container version=\"1.0\" "
                       "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n  <rootfiles>\n    {}\n"
                       "  </rootfiles>\n</container>",
                       rootfile);
}

std::string container_for(std::string_view full_path) {
    return container(
        fmt::format("<rootfile full-path=\"{}\" media-type=\"application/oebps-package+xml\"/>", full_path));
}

std::string package(std::string_view manifest, std::string_view spine) {
    return fmt::format(
        "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\">\n"
        "<manifest>{}</manifest>\n<spine>{}</spine>\n</package>",
        manifest, spine);
}

const std::string two_items =
    "<item id=\"ch1\" href=\"Text/ch1.xhtml\" media-type=\"application/xhtml+xml\"/>"
    "<item id=\"ch2\" href=\"Text/ch2.xhtml\" media-type=\"application/xhtml+xml\"/>";
const std::string two_refs = "<itemref idref=\"ch1\"/><itemref idref=\"ch2\"/>";
const ZipFixtureEntry standard_container{"META-INF/container.xml", container_for("OEBPS/content.opf")};
const ZipFixtureEntry chapter_one{"OEBPS/Text/ch1.xhtml", document("One")};
const ZipFixtureEntry chapter_two{"OEBPS/Text/ch2.xhtml", document("Two")};

TEST(ExtractEpub, PackageRoadEdgeCases) {
    const TempFolder folder;
    const struct {
        const char* name;
        std::vector<ZipFixtureEntry> entries;
        const char* expected;
        const char* failure;
    } cases[] = {
        {"standard container",
         {standard_container, {"OEBPS/content.opf", package(two_items, two_refs)}, chapter_one, chapter_two},
         "One\n\nTwo",
         nullptr},
        {"container named in other letter case",
         {{"meta-inf/CONTAINER.XML", standard_container.bytes},
          {"OEBPS/content.opf", package(two_items, two_refs)},
          chapter_one,
          chapter_two},
         "One\n\nTwo",
         nullptr},
        {"full-path in other letter case; the folder comes from the entry",
         {{"META-INF/container.xml", container_for("oebps/content.opf")},
          {"OEBPS/content.opf", package(two_items, two_refs)},
          chapter_one,
          chapter_two},
         "One\n\nTwo",
         nullptr},
        {"single-quoted full-path, only the first rootfile",
         {{"META-INF/container.xml",
           container("<rootfile full-path='content.opf'/><rootfile full-path='x.opf'/>")},
          {"content.opf", package(two_items, two_refs)},
          {"Text/ch1.xhtml", document("One")},
          {"Text/ch2.xhtml", document("Two")},
          {"x.opf", package("", "")}},
         "One\n\nTwo",
         nullptr},
        {"style sheet, unknown idref and fragment skipped; entities decoded; later id wins",
         {standard_container,
          {"OEBPS/content.opf",
           package("<item id=\"css\" href=\"style.css\" media-type=\"text/css\"/>"
                   "<item id=\"ch1\" href=\"Text/ch1.xhtml#start\" media-type=\"application/xhtml+xml\"/>"
                   "<item id=\"ch2\" href=\"Text/old.xhtml\"/><item id=\"ch2\" href=\"Text/a&amp;b.xhtml\"/>",
                   "<itemref idref=\"css\"/><itemref idref=\"none\"/><itemref idref=\"ch1\"/>"
                   "<itemref idref=\"CH2\"/><itemref idref=\"ch2\"/>")},
          {"OEBPS/style.css", "p { color: red }"},
          chapter_one,
          {"OEBPS/Text/a&b.xhtml", document("Two")}},
         "Two",
         nullptr},
        {"href from the top when not beside the package; parent segments not resolved",
         {standard_container,
          {"OEBPS/content.opf",
           package("<item id=\"ch1\" href=\"../Text/ch1.xhtml\"/><item id=\"ch2\" href=\"Text/ch2.xhtml\"/>",
                   two_refs)},
          {"Text/ch1.xhtml", document("One")},
          {"Text/ch2.xhtml", document("Two")}},
         "Two",
         nullptr},
        {"empty spine",
         {standard_container, {"OEBPS/content.opf", package(two_items, "")}, chapter_one, chapter_two},
         "One\n\nTwo",
         "No readable content from spine"},
        {"spine documents without text",
         {standard_container,
          {"OEBPS/content.opf", package(two_items, two_refs)},
          {"OEBPS/Text/ch1.xhtml", "<html><body> \n </body></html>"},
          {"OEBPS/Text/ch2.xhtml", "<html><body><script>x</script></body></html>"},
          {"OEBPS/Text/rest.xhtml", document("Rest")}},
         "Rest",
         "No readable content from spine"},
        {"malformed package: an unclosed tag swallows the manifest",
         {standard_container,
          {"OEBPS/content.opf",
           "<package><manifest><item id=\"ch1\" href=\"Text/ch1.xhtml\"<itemref idref=\"ch1\""},
          chapter_one},
         "One",
         "No readable content from spine"},
        {"no container", {chapter_one, chapter_two}, "One\n\nTwo", "EPUB missing META-INF/container.xml"},
        {"malformed container",
         {{"META-INF/container.xml", "<container><rootfiles><rootfile full-path=\"OEBPS/content.opf\""},
          chapter_one},
         "One",
         "Could not find rootfile in container.xml"},
        {"rootfile without full-path",
         {{"META-INF/container.xml", container("<rootfile path=\"OEBPS/content.opf\"/>")}, chapter_one},
         "One",
         "Could not find rootfile in container.xml"},
        {"missing package",
         {standard_container, chapter_one},
         "One",
         "EPUB missing OPF file: OEBPS/content.opf"},
        {"encrypted package: not in the entry list",
         {standard_container, {"OEBPS/content.opf", package(two_items, two_refs), "password"}, chapter_one},
         "One",
         "EPUB missing OPF file: OEBPS/content.opf"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path path = folder / "case.epub";
        testing::write_zip(path, row.entries);
        const EpubImport import = import_epub(path);
        ASSERT_TRUE(import.text) << import.text.error().message;
        EXPECT_EQ(*import.text, row.expected);
        const std::string failed = row.failure
                                       ? fmt::format("OPF path failed: {}, trying fallback", row.failure)
                                       : "OPF path succeeded";
        EXPECT_THAT(import.progress, ::testing::Contains(HasSubstr(failed)));
    }
}

/// Flips the letter case of `stored` in the archive's bytes: the entry holding it as stored data still
/// opens but fails its checksum when read.
void corrupt(const std::filesystem::path& path, std::string_view stored, std::string_view flipped) {
    std::string bytes = testing::read_text(path);
    const std::size_t at = bytes.find(stored);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, stored.size(), flipped);
    testing::write_text(path, bytes);
}

TEST(ExtractEpub, UnreadableContainerOrPackageTakesTheFallback) {
    const TempFolder folder;
    const struct {
        const char* name;
        std::vector<ZipFixtureEntry> entries;
        const char* stored;
        const char* flipped;
        const char* failure;
    } cases[] = {
        {"container",
         {{"META-INF/container.xml", standard_container.bytes, "", true}, chapter_one},
         "rootfiles",
         "ROOTFILES",
         "Cannot read 'META-INF/container.xml': CRC error"},
        {"package",
         {standard_container, {"OEBPS/content.opf", package(two_items, two_refs), "", true}, chapter_one},
         "<manifest>",
         "<MANIFEST>",
         "Cannot read 'OEBPS/content.opf': CRC error"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path path = folder / "case.epub";
        testing::write_zip(path, row.entries);
        corrupt(path, row.stored, row.flipped);
        const EpubImport import = import_epub(path);
        ASSERT_TRUE(import.text) << import.text.error().message;
        EXPECT_EQ(*import.text, "One");
        EXPECT_THAT(import.progress, ::testing::Contains(fmt::format(
                                         "[EPUB import] OPF path failed: {}, trying fallback", row.failure)));
    }
}

TEST(ExtractEpub, FallbackChoosesHtmlDocumentsByName) {
    const TempFolder folder;
    const std::filesystem::path path = folder / "loose.epub";
    testing::write_zip(path, {{"mimetype", "application/epub+zip", "", true},
                              {"Text/toc.xhtml", document("toc")},
                              {"nav.xhtml", document("nav")},
                              {"Images/cover.xhtml", document("cover")},
                              {"Text/discover.xhtml", document("discover")},
                              {"style.css", "p {}"},
                              {"content.opf", "<package/>"},
                              {"Text/ch2.xhtml", document("two")},
                              {"a.xhtml", document("lower")},
                              {"Text/ch10.xhtml", document("ten")},
                              {"Z.xhtml", document("upper")},
                              {"b.HTM", document("htm")},
                              {"c.html", document("corrupt"), "", true},
                              {"empty.xhtml", "<html><body></body></html>"},
                              {"secret.xhtml", document("secret"), "password"},
                              // Entry names are only looked up, never taken as paths.
                              {"../../outside.xhtml", document("outside")}});
    corrupt(path, "corrupt", "CORRUPT");

    const EpubImport import = import_epub(path);
    ASSERT_TRUE(import.text) << import.text.error().message;
    const std::string expected = "outside\n\nten\n\ntwo\n\nupper\n\nlower\n\nhtm";
    EXPECT_EQ(*import.text, expected);
    EXPECT_THAT(
        import.progress,
        ElementsAre(
            "[EPUB import] archive has 15 entries",
            "[EPUB import] OPF path failed: EPUB missing META-INF/container.xml, trying fallback",
            "[EPUB import] fallback: found 8 HTML files",
            fmt::format("[EPUB import] fallback: read 6 files, {} chars", expected.size()),
            fmt::format("[EPUB import] after boilerplate removal: {0} chars (was {0})", expected.size())));
}

TEST(ExtractEpub, FailuresNameTheirStep) {
    const TempFolder folder;
    testing::write_text(folder / "notes.epub", "plain text");
    // An archive without entries: only the end-of-central-directory record.
    testing::write_text(folder / "empty.epub", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    testing::write_zip(folder / "nothing.epub", {standard_container,
                                                 {"OEBPS/content.opf", package(two_items, two_refs)},
                                                 {"OEBPS/Text/ch1.txt", "One"},
                                                 {"OEBPS/Text/ch2.xhtml", "<html><body>  </body></html>"}});
    const struct {
        const char* name;
        std::filesystem::path path;
        const char* expected;
    } cases[] = {
        {"missing file", folder / "missing.epub", "Failed to open EPUB: No such file or directory"},
        {"not an archive", folder / "notes.epub", "Failed to read EPUB archive: Not a zip archive"},
        {"archive without entries", folder / "empty.epub", "No readable content found in EPUB"},
        {"no document gives text on either road", folder / "nothing.epub",
         "No readable content found in EPUB"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const EpubImport import = import_epub(row.path);
        ASSERT_FALSE(import.text);
        EXPECT_EQ(import.text.error().message, row.expected);
    }
    EXPECT_THAT(
        import_epub(folder / "empty.epub").progress,
        ElementsAre("[EPUB import] archive has 0 entries",
                    "[EPUB import] OPF path failed: EPUB missing META-INF/container.xml, trying fallback",
                    "[EPUB import] fallback: found 0 HTML files"));
}

TEST(RemoveBoilerplate, OnlyTheDistributorsMatterGoes) {
    const std::string licence_page = "This ebook is for the use of anyone anywhere.";
    const struct {
        const char* name;
        std::vector<std::string> documents;
        const char* expected;
    } cases[] = {
        {"the writer's last paragraph speaks of a licence",
         {"Body.\n\nAt dawn he renewed his driving license and drove away."},
         "Body.\n\nAt dawn he renewed his driving license and drove away."},
        {"the writer's paragraphs of rights, web addresses and The End stay",
         {"All rights reserved.\n\nBody.\n\nwww.example.com\n\nProduced by the night shift.\n\nThe End"},
         "All rights reserved.\n\nBody.\n\nwww.example.com\n\nProduced by the night shift.\n\nThe End"},
        {"a file of boilerplate that names no distributor stays",
         {"Copyright (c) 2024 A. Writer. All rights reserved.", "Body."},
         "Copyright (c) 2024 A. Writer. All rights reserved.\n\nBody."},
        {"distributor files at both ends go",
         {"Project Gutenberg\n\n" + licence_page, "Produced by a transcriber.\n\nwww.gutenberg.org", "Body.",
          "More.", "The End\n\nStandard Ebooks\n\nThis ebook is in the public domain."},
         "Body.\n\nMore."},
        {"a distributor file in the middle stays",
         {"Body.", "Project Gutenberg", "More."},
         "Body.\n\nProject Gutenberg\n\nMore."},
        {"between the start and end markers",
         {"The Project Gutenberg eBook of Ferry\n\nTitle: Ferry\n\n*** START OF THE PROJECT GUTENBERG EBOOK "
          "FERRY ***\n\nBody.",
          "The last words, produced by the writer.\n\n*** END OF THE PROJECT GUTENBERG EBOOK FERRY "
          "***\n\nSection 1. General Terms of Use"},
         "Body.\n\nThe last words, produced by the writer."},
        {"nothing but the distributor's", {"Project Gutenberg", "gutenberg.org"}, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(remove_boilerplate(row.documents), row.expected);
    }
}

} // namespace
} // namespace vorlith
