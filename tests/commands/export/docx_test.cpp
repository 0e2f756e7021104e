// SPDX-License-Identifier: MIT
#include "commands/export/export.hpp"
#include "support/docx_readback.hpp"
#include "support/fixed_clock.hpp"
#include "support/pandoc_blocks.hpp"
#include "support/project_fixture.hpp"

#include <algorithm>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

namespace vorlith {
namespace {

namespace fs = std::filesystem;

/// The document written through the writer into `folder` and read back by python-docx.
json dump_of(const DocxDocument& document, const testing::TempFolder& folder) {
    const fs::path path = folder / "document.docx";
    // O_TRUNC matters when a folder is used again: without it a shorter document would keep the
    // tail of the longer one before it.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Result<ZipWriter> archive = ZipWriter::to_file(descriptor);
    // The check on archive comes first so that a failed result is not dereferenced, and EXPECT is
    // used since ASSERT needs a function that returns void.
    EXPECT_TRUE(archive && write_docx(*archive, document, testing::example_instant()));
    ::close(descriptor);
    return testing::docx_dump(path);
}

/// One run as "text" followed by its properties: b, i, u, the size, "br" for a line break.
std::string run_form(const json& run) {
    if (run["break"].get<bool>()) {
        return "br";
    }
    std::string form = run["text"].get<std::string>();
    // Comparing with true treats null, a property not set, like false, and does not throw. A bold
    // italic run "dark" of size 32 becomes "dark b i 32".
    form += run["bold"] == true ? " b" : "";
    form += run["italic"] == true ? " i" : "";
    form += run["underline"] == true ? " u" : "";
    form += run["size"].is_null() ? "" : " " + std::to_string(run["size"].get<int>());
    return form;
}

/// A paragraph's properties in one line: style, alignment, indents, page break, spacing.
std::string paragraph_form(const json& paragraph) {
    std::string form = paragraph["style"].get<std::string>();
    form += paragraph["align"].is_null() ? "" : " " + paragraph["align"].get<std::string>();
    // Zero and null are both left out, so the form cannot tell an unset value from an explicit 0.
    for (const char* key : {"left", "right", "first_line", "before"}) {
        if (!paragraph[key].is_null() && paragraph[key] != 0) {
            form += fmt::format(" {}={}", key, paragraph[key].get<int>());
        }
    }
    form += paragraph["page_break_before"] == true ? " break" : "";
    form += paragraph["line_spacing"].is_null()
                ? ""
                : fmt::format(" x{}", paragraph["line_spacing"].get<double>());
    return form;
}

std::vector<std::string> run_forms(const json& paragraph) {
    std::vector<std::string> forms;
    for (const json& run : paragraph["runs"]) {
        forms.push_back(run_form(run));
    }
    return forms;
}

// A start index at or past the end gives an empty list; the manuscript test passes 14 to skip the
// title page.
std::vector<std::string> paragraph_forms(const json& dump, std::size_t from = 0) {
    std::vector<std::string> forms;
    for (std::size_t index = from; index < dump["paragraphs"].size(); ++index) {
        forms.push_back(paragraph_form(dump["paragraphs"][index]));
    }
    return forms;
}

// Nine blocks, one for each of the first nine paragraphs expected below; the two spaces before a
// newline make a hard line break.
constexpr std::string_view every_block_chapter =
    "# One *dark* night\n\nfirst line  \nsecond line\n\n"
    "[[align:justify]]Justified.\n\n##### Deep\n\n> A quote\n\n"
    "- bullet item\n\n3. third item\n\n---\n\n++under++ and **bold**";

// Chapters after the first start a new page through their first paragraph, here a heading. Two
// keeps the level 2 heading from its text, while Three has none there and gets its title as
// Heading 1.
TEST(PlainDocxLayout, BlocksBecomeParagraphsAndRunsOnTheDefaultPage) {
    const testing::TempFolder folder;
    const std::vector<ExportChapter> chapters = {chapter_with_title("One", every_block_chapter),
                                                 chapter_with_title("Two", "## Two\n\n[[align:right]]Text"),
                                                 chapter_with_title("Three", "[[align:center]]Words")};
    const json dump = dump_of(plain_docx_layout(chapters), folder);

    EXPECT_EQ(dump["page"], json::parse("[11906, 16838]"));
    EXPECT_EQ(dump["margins"], json::parse("[1985, 1701, 1701, 1701, 851, 992, 0]"));
    EXPECT_TRUE(dump["header"].is_null());
    EXPECT_FALSE(dump["first_page_header"]);
    EXPECT_EQ(paragraph_forms(dump),
              (std::vector<std::string>{"Heading 1", "Normal", "Normal JUSTIFY", "Heading 3",
                                        "Normal left=720 right=720", "Normal left=720", "Normal left=720",
                                        "Normal CENTER", "Normal", "Heading 2 break", "Normal RIGHT",
                                        "Heading 1 break", "Normal CENTER"}));
    // Heading runs get bold and a size by level, 32, 28 and 24 here, on top of their own styles,
    // so the italic "dark" is "b i 32". List markers are runs of their own, and the number 3 is
    // kept from the source.
    const std::vector<std::vector<std::string>> runs = {
        {"One  b 32", "dark b i 32", " night b 32"},
        {"first line", "br", "second line"},
        {"Justified."},
        {"Deep b 24"},
        {"A quote"},
        {"\u2022 ", "bullet item"},
        {"3. ", "third item"},
        {"*   *   *"},
        {"under u", " and ", "bold b"},
        {"Two b 28"},
        {"Text"},
        {"Three b 32"},
        {"Words"},
    };
    for (std::size_t index = 0; index < runs.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(run_forms(dump["paragraphs"][index]), runs[index]);
    }
}

// The break depends on a chapter's place in the list, not on text above it, and sits on the
// chapter's first paragraph. A chapter without blocks has no paragraph to carry one, so in the
// last case only B has a break.
TEST(PlainDocxLayout, ChapterBoundaries) {
    const testing::TempFolder folder;
    const struct {
        const char* name;
        std::vector<ExportChapter> chapters;
        std::vector<std::string> expected;
    } cases[] = {
        {"empty manuscript: a valid document with an empty body", {}, {}},
        {"a first chapter without blocks: the document opens with a page break",
         {ExportChapter{}, chapter_with_title("", "Text")},
         {"Normal break"}},
        {"a chapter without blocks between two adds no page",
         {chapter_with_title("", "A"), ExportChapter{}, chapter_with_title("", "B\n\nC")},
         {"Normal", "Normal break", "Normal"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(paragraph_forms(dump_of(plain_docx_layout(row.chapters), folder)), row.expected);
    }
}

TEST(PlainDocxLayout, PandocReadsHeadingsStylesAndWords) {
    const testing::TempFolder folder;
    dump_of(plain_docx_layout(std::vector<ExportChapter>{chapter_with_title("One", every_block_chapter)}),
            folder);
    // pandoc reads the runs' bold inside headings, takes the indented quote and list items together as one
    // quote, and keeps one space between the scene break's stars.
    EXPECT_EQ(testing::pandoc_blocks("docx", (folder / "document.docx").string()),
              (std::vector<std::string>{"h1 **One *dark* night**", "first line\nsecond line", "Justified.",
                                        "h3 **Deep**", "<BlockQuote>", "* * *", "_under_ and **bold**"}));
}

// Runs export_docx as a command, from project files to the file in exports, while the plain TEST
// cases call the layout and helper functions directly. The fixed clock makes the file names
// predictable.
class DocxExport : public ProjectFixture {
protected:
    json chapter_with(std::string_view title, std::string_view text) {
        const json chapter = new_chapter(title);
        put_file(project / chapter["file_path"].get<std::string>(), text);
        return chapter;
    }

    json args(std::string_view name = "My Book") const {
        return {{"projectId", project_id}, {"projectPath", project_path}, {"projectName", name}};
    }

    /// Exports with `arguments` and reads the file back through python-docx.
    json exported(json arguments) {
        const json path = ok("export_docx", std::move(arguments));
        return path.is_string() ? testing::docx_dump(path.get<std::string>()) : json();
    }

    void put_metadata(std::string_view text) { put_file(project / ".manuscript" / "metadata.json", text); }

    const testing::FixedClock clock{testing::example_instant()};
};

// Only the exact string "manuscript" selects the manuscript layout and adds the word to the file
// name. The other values in the table, null included, fall back to the plain layout without an
// error.
TEST_F(DocxExport, PresetChoosesTheLayoutAndTheName) {
    chapter_with("One", "Text");
    const struct {
        const char* name;
        std::optional<json> preset;
        const char* file_name;
        int page_width;
    } cases[] = {
        {"absent", std::nullopt, "My_Book_20261124_111000.docx", 11906},
        {"null", nullptr, "My_Book_20261124_111000.docx", 11906},
        {"empty", "", "My_Book_20261124_111000.docx", 11906},
        {"capital M", "Manuscript", "My_Book_20261124_111000.docx", 11906},
        {"padded", " manuscript", "My_Book_20261124_111000.docx", 11906},
        {"exactly manuscript", "manuscript", "My_Book_manuscript_20261124_111000.docx", 12240},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        json arguments = args();
        // nullopt leaves the key out, while an optional holding a null json sends an explicit
        // null; both cases are in the table.
        if (row.preset) {
            arguments["preset"] = *row.preset;
        }
        const json path = ok("export_docx", arguments);
        EXPECT_EQ(path, (project / "exports" / row.file_name).string());
        EXPECT_EQ(testing::docx_dump(path.get<std::string>())["page"][0], row.page_width);
    }
    // The first five rows write to one name, so this archive is the one from the "padded" row.
    // unzip -t checks the stored checksums as well as the structure.
    EXPECT_NE(testing::run_tool({"unzip", "-t", (project / "exports" / cases[0].file_name).string()})
                  .find("No errors detected"),
              std::string::npos);
}

TEST_F(DocxExport, FailuresPassTheStepsErrorOn) {
    chapter_with("One", "Text");
    const fs::path target = project / "exports" / "My_Book_20261124_111000.docx";
    fs::create_directories(target);
    EXPECT_EQ(error("export_docx", args()), "cannot write \"" + target.string() + "\": Is a directory");
    fs::remove(target);

    // /dev/full opens normally but refuses writes for lack of space, so this reaches the DOCX
    // writing error and not the opening error above. Removing the link afterwards leaves the
    // device alone.
    fs::create_symlink("/dev/full", target);
    EXPECT_EQ(error("export_docx", args()), "Failed to write DOCX: No space left on device");
    fs::remove(target);

    EXPECT_EQ(error("export_docx", args(std::string("Book\0.sh", 8))),
              "Refused projectName: it holds a NUL character");
}

// Counts below 1,000 round to the nearest hundred and larger ones to the nearest thousand, halves
// going up: 949 gives 900, 950 gives 1,000, 1499 gives 1,000 and 1500 gives 2,000. A very short
// manuscript can therefore show 0.
TEST(ManuscriptWordCount, RoundsAndGroups) {
    const struct {
        std::uint64_t words;
        std::string_view expected;
    } cases[] = {{0, "0"},
                 {49, "0"},
                 {50, "100"},
                 {949, "900"},
                 {950, "1,000"},
                 {999, "1,000"},
                 {1499, "1,000"},
                 {1500, "2,000"},
                 {84600, "85,000"},
                 {1234567, "1,235,000"},
                 {999999500, "1,000,000,000"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.words);
        EXPECT_EQ(manuscript_word_count(row.words), row.expected);
    }
}

// Headings and scene breaks count nothing, and list markers are left out: "12. listed item" gives
// 2. A lone dash or exclamation mark is no word but a digit is, so "One, two — 3 !" gives 3.
TEST(BodyWordCount, CountsBodyTextOnly) {
    const struct {
        const char* text;
        std::uint32_t expected;
    } cases[] = {
        {"# Three heading words", 0}, {"---", 0},          {"One, two — 3 !", 3}, {"> quoted words", 2},
        {"12. listed item", 2},       {"- ¿Qué pasó?", 2}, {"a  \nb", 2},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        const std::vector<Block> blocks = parse_blocks(row.text);
        // ASSERT stops the test here because front() on an empty vector is undefined.
        ASSERT_EQ(blocks.size(), 1U);
        EXPECT_EQ(body_word_count(blocks.front()), row.expected);
    }
}

// The order is the given name, then the metadata, then "Author Name". Outer blanks are trimmed,
// and a no-break space counts as blank. The callback sets a flag, which shows that a usable given
// name leaves the metadata unread.
TEST(ManuscriptAuthor, FirstNonBlankWinsAndMetadataIsAskedOnlyWhenNeeded) {
    const struct {
        const char* name;
        std::optional<std::string> author_name;
        std::optional<std::string> metadata;
        std::string_view expected;
        bool asks_metadata;
    } cases[] = {
        {"given, padded", "  Ann Marie Smith \t", "Jane Doe", "Ann Marie Smith", false},
        {"absent, metadata", std::nullopt, " Jane Doe ", "Jane Doe", true},
        {"blank, blank metadata", " \u00A0", "  ", "Author Name", true},
        {"absent, no metadata", std::nullopt, std::nullopt, "Author Name", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        bool asked = false;
        const std::string author = manuscript_author(row.author_name, [&] {
            asked = true;
            return row.metadata;
        });
        EXPECT_EQ(author, row.expected);
        EXPECT_EQ(asked, row.asks_metadata);
    }
}

TEST(ManuscriptDocxLayout, ChaptersRunOnWithoutAnOpeningHeading) {
    const std::vector<ExportChapter> chapters = {chapter_with_title("One", "Text"), ExportChapter{},
                                                 chapter_with_title("", "More\n\nAgain")};
    const DocxDocument document = manuscript_docx_layout(chapters, "Book", "A B");
    // Fourteen title page paragraphs, then One's heading and text, More and Again, then END. The
    // chapter without blocks and the empty title add nothing, which puts More at 16 and Again at
    // 17.
    ASSERT_EQ(document.body.size(), 14U + 4U + 1U);
    const DocxParagraph& more = document.body[16];
    EXPECT_EQ(more.runs.front().text, "More");
    // The page break belongs to the chapter heading in this layout, so a chapter without one runs
    // on; in the plain layout its first paragraph would carry the break.
    EXPECT_FALSE(more.page_break_before);
    EXPECT_FALSE(more.indent) << "the chapter's first block is not indented";
    ASSERT_TRUE(document.body[17].indent);
    EXPECT_EQ(document.body[17].indent->first_line, 720);
    EXPECT_EQ(document.body.back().runs.front().text, "END");
}

/// A complete book record with `author`.
std::string metadata_with_author(std::string_view author) {
    // The record has to be complete: a file with only the author key is not used at all, as the
    // last row of the next test shows.
    json record = {{"title", ""},
                   {"subtitle", ""},
                   {"author", author},
                   {"description", ""},
                   {"keywords", json::array()},
                   {"genre", ""},
                   {"isbn13", ""},
                   {"isbn10", ""},
                   {"publisher", ""},
                   {"publication_date", ""},
                   {"language", ""},
                   {"pages", 0},
                   {"age_rating", ""},
                   {"series", ""},
                   {"series_number", ""},
                   {"categories", json::array()}};
    return record.dump(2);
}

// The surname in the running header is the last word of the trimmed name, so "Author Name" gives
// "Name". Outer blanks go, but a double space inside the name stays as it is.
TEST_F(DocxExport, ManuscriptAuthorFromTheArgumentOrTheMetadata) {
    chapter_with("One", "Text");
    const struct {
        const char* name;
        std::optional<json> author_name;
        std::optional<std::string> metadata;
        std::string_view author;
        std::string_view surname;
    } cases[] = {
        {"three padded words", "  Ann Marie Smith  ", std::nullopt, "Ann Marie Smith", "Smith"},
        {"absent, no metadata file", std::nullopt, std::nullopt, "Author Name", "Name"},
        {"blank, metadata author blank", "   ", metadata_with_author(" "), "Author Name", "Name"},
        {"absent, metadata author", std::nullopt, metadata_with_author(" Jane  Doe "), "Jane  Doe", "Doe"},
        {"null, metadata that does not parse", nullptr, "{\"author\": \"Jane\"", "Author Name", "Name"},
        {"absent, metadata without every key", std::nullopt, "{\"author\": \"Jane\"}", "Author Name", "Name"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The previous row's metadata has to go first, or its author would answer for a row that
        // has none; removing an absent file is no error.
        fs::remove(project / ".manuscript" / "metadata.json");
        if (row.metadata) {
            put_metadata(*row.metadata);
        }
        json arguments = args();
        arguments["preset"] = "manuscript";
        if (row.author_name) {
            arguments["authorName"] = *row.author_name;
        }
        const json dump = exported(arguments);
        EXPECT_EQ(dump["paragraphs"][0]["text"], row.author);
        EXPECT_EQ(dump["paragraphs"][13]["text"], fmt::format("by {}", row.author));
        EXPECT_EQ(dump["header"][0]["text"], fmt::format("{} / MY BOOK / 1", row.surname));
    }
}

TEST_F(DocxExport, ManuscriptFormatPageTitlePageAndBody) {
    // The text has no chapter heading of its own, so the title supplies it. The blocks are ordered
    // to show what follows each kind: a scene break, a heading, a quote and a list item.
    chapter_with("Chapter One", "First paragraph.\n\nSecond paragraph.\n\n* * *\n\nAfter the break.\n\n"
                                "[[align:center]]Centred after.\n\n## Sub\n\nAfter sub.\n\n> Quote\n\n"
                                "After quote.\n\n- item\n\nAfter item.");
    chapter_with("Two", "Words");
    json arguments = args("My Novel");
    arguments["preset"] = "manuscript";
    const json dump = exported(arguments);

    EXPECT_EQ(dump["page"], json::parse("[12240, 15840]"));
    EXPECT_EQ(dump["margins"], json::parse("[1440, 1440, 1440, 1440, 720, 720, 0]"));
    EXPECT_EQ(dump["default_fonts"],
              json::parse(R"(["Times New Roman", "Times New Roman", "Times New Roman"])"));
    EXPECT_EQ(dump["default_size"], "24");
    // The title page has a header of its own with empty text, so the running header starts after
    // it.
    EXPECT_TRUE(dump["first_page_header"]);
    EXPECT_EQ(dump["first_header"], json::parse(R"([""])"));
    ASSERT_EQ(dump["header"].size(), 1U);
    EXPECT_EQ(paragraph_form(dump["header"][0]), "Normal RIGHT");
    EXPECT_EQ(dump["header"][0]["text"], "Name / MY NOVEL / 1");
    const json& head_runs = dump["header"][0]["runs"];
    // The header text would look the same with a typed 1, so a field run is looked for as well.
    EXPECT_TRUE(std::any_of(head_runs.begin(), head_runs.end(), [](const json& run) {
        return run["field"] == true;
    })) << "the PAGE field";

    const std::vector<std::string> forms = paragraph_forms(dump);
    // begin() + 14 is valid only with at least 14 paragraphs, so this stops the test first.
    ASSERT_GE(forms.size(), 14U);
    const std::vector<std::string> title_page(forms.begin(), forms.begin() + 14);
    EXPECT_EQ(title_page,
              (std::vector<std::string>{"Normal", "Normal RIGHT", "Normal x2", "Normal x2", "Normal x2",
                                        "Normal x2", "Normal x2", "Normal x2", "Normal x2", "Normal x2",
                                        "Normal x2", "Normal x2", "Normal CENTER x2", "Normal CENTER x2"}));
    const json& paragraphs = dump["paragraphs"];
    EXPECT_EQ(paragraphs[0]["text"], "Author Name");
    // The body has 18 words, with "Sub" and the chapter titles left out, and anything below 50
    // rounds to 0.
    EXPECT_EQ(paragraphs[1]["text"], "About 0 words");
    EXPECT_EQ(paragraphs[12]["text"], "MY NOVEL");
    EXPECT_EQ(paragraphs[13]["text"], "by Author Name");

    // An unaligned body paragraph gets the first line indent of 720 unless it opens a chapter or
    // follows a scene break or heading. A quote or list item does not reset this, so "After
    // quote." and "After item." are indented while "After sub." is not.
    EXPECT_EQ(
        paragraph_forms(dump, 14),
        (std::vector<std::string>{
            "Normal CENTER before=4320 break x2", "Normal x2", "Normal first_line=720 x2", "Normal CENTER x2",
            "Normal x2", "Normal CENTER x2", "Normal CENTER x2", "Normal x2", "Normal left=720 right=720 x2",
            "Normal first_line=720 x2", "Normal left=720 x2", "Normal first_line=720 x2",
            "Normal CENTER before=4320 break x2", "Normal x2", "Normal CENTER x2"}));
    std::vector<std::string> texts;
    for (std::size_t index = 14; index < paragraphs.size(); ++index) {
        texts.push_back(paragraphs[index]["text"]);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Chapter One", "First paragraph.", "Second paragraph.", "#",
                                               "After the break.", "Centred after.", "Sub", "After sub.",
                                               "Quote", "After quote.", "\u2022 item", "After item.", "Two",
                                               "Words", "END"}));
    EXPECT_EQ(run_forms(paragraphs[14]), std::vector<std::string>{"Chapter One"})
        << "no size, no forced bold";
    for (std::size_t index = 14; index < paragraphs.size(); ++index) {
        EXPECT_EQ(paragraphs[index]["after"], 0);
    }
}

TEST_F(DocxExport, PandocReadsTheManuscriptBack) {
    std::string words;
    for (int index = 0; index < 84600; ++index) {
        words += "word ";
    }
    chapter_with("Chapter One", "# Chapter One\n\n" + words);
    json arguments = args("My Novel");
    arguments["preset"] = "manuscript";
    arguments["authorName"] = "Ann Smith";
    const std::vector<std::string> blocks =
        testing::pandoc_blocks("docx", ok("export_docx", arguments).get<std::string>());
    // Pandoc drops the empty title page lines: four of the 14 carry text, and heading, body and
    // END make seven.
    ASSERT_EQ(blocks.size(), 7U);
    EXPECT_EQ(std::vector<std::string>(blocks.begin(), blocks.begin() + 5),
              (std::vector<std::string>{"Ann Smith", "About 85,000 words", "MY NOVEL", "by Ann Smith",
                                        "Chapter One"}));
    // The loop leaves a space after the last word, which does not come back from pandoc.
    EXPECT_EQ(blocks[5], words.substr(0, words.size() - 1));
    EXPECT_EQ(blocks[6], "END");
}

// The full mapping turns ß into SS, so the upper-cased title is one letter longer. The file name
// keeps the title as typed.
TEST_F(DocxExport, TitleUpperCasedWithFullMapping) {
    chapter_with("One", "Text");
    json arguments = args("Straße");
    arguments["preset"] = "manuscript";
    const json path = ok("export_docx", arguments);
    EXPECT_EQ(path, (project / "exports" / "Straße_manuscript_20261124_111000.docx").string());
    const json dump = testing::docx_dump(path.get<std::string>());
    EXPECT_EQ(dump["paragraphs"][12]["text"], "STRASSE");
    EXPECT_EQ(dump["header"][0]["text"], "Name / STRASSE / 1");
}

} // namespace
} // namespace vorlith
