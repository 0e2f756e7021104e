// SPDX-License-Identifier: MIT
#include "commands/export/export.hpp"
#include "support/pdf_export_fixture.hpp"

#include <fmt/format.h>

#include <regex>

namespace vorlith {
namespace {

namespace fs = std::filesystem;
using testing::PdfWord;

/// "{prefix}01" to "{prefix}{count}", each alone on its line through line breaks.
std::string broken_lines(int count) {
    // broken_lines(3) gives "l01  \nl02  \nl03": two spaces before a line feed make a Markdown
    // line break, and the last line gets none. The text stays one paragraph, so its lines follow
    // each other without paragraph spacing.
    std::string text;
    for (int line = 1; line <= count; ++line) {
        text.append(fmt::format("l{:02}", line)).append(line < count ? "  \n" : "");
    }
    return text;
}

class PdfExport : public PdfExportFixture {};

// Runs each format with each title. The Latin chapters must need nothing beyond the standard
// fonts, and the print format uses no bold even for its headings.
TEST_F(PdfExport, BothFormatsReadBackAsPdf13WithTitleDatesAndStandardFonts) {
    chapter_with("One", "Text");
    chapter_with("Two", "More");
    // The page sizes are in points: 432 x 648 is 6 by 9 inches at 72 points to the inch. The font
    // lists are compared in order, so an additional font fails as well.
    const struct {
        const char* command;
        const char* file_suffix;
        const char* page_size;
        std::vector<std::string> fonts;
    } formats[] = {
        {"export_pdf", "_20261124_111000.pdf", "595.276 x 841.89 pts (A4)", {"Times-Roman", "Times-Bold"}},
        {"export_print_pdf", "_print_20261124_111000.pdf", "432 x 648 pts", {"Times-Roman"}},
    };
    // Spaces become underscores in the file name, while accents, brackets, ideographs and emoji
    // stay. The Title field keeps the name as it was given.
    const struct {
        const char* name;
        const char* stem;
    } titles[] = {{"My Book", "My_Book"}, {"Café (draft)", "Café_(draft)"}, {"小说 🌙", "小说_🌙"}};
    // The three "no" columns say that the font is not embedded, not a subset and has no Unicode
    // map.
    const std::regex standard_font(R"((Times-\w+) +Type 1 +WinAnsi +no +no +no .*)");
    for (const auto& format : formats) {
        for (const auto& title : titles) {
            SCOPED_TRACE(std::string(format.command) + " " + title.name);
            const fs::path pdf = exported(format.command, title.name);
            EXPECT_EQ(pdf, project / "exports" / (std::string(title.stem) + format.file_suffix));
            // Not const, because operator[] inserts missing keys. A field that is absent therefore
            // reads as "", so the Author and Producer checks accept both an absent and an empty
            // field.
            std::map<std::string, std::string> info = testing::pdf_info(pdf);
            EXPECT_EQ(info["PDF version"], "1.3");
            EXPECT_EQ(info["Title"], title.name);
            EXPECT_EQ(info["Author"], "");
            EXPECT_EQ(info["Producer"], "");
            EXPECT_EQ(info["CreationDate"], "2026-11-24T11:10:00Z");
            EXPECT_EQ(info["ModDate"], "2026-11-24T11:10:00Z");
            EXPECT_EQ(info["Pages"], "2");
            EXPECT_EQ(info["Page size"], format.page_size);
            std::vector<std::string> fonts;
            for (const std::string& line : testing::pdf_fonts(pdf)) {
                std::smatch match;
                EXPECT_TRUE(std::regex_match(line, match, standard_font)) << line;
                // After a failed match this adds an empty name, so the list comparison below fails
                // too.
                fonts.push_back(match[1]);
            }
            EXPECT_EQ(fonts, format.fonts);
        }
    }
}

// Positions are in millimetres, with y measured up from the foot of the page. In the expected rows
// a paragraph is followed 9 mm lower by the next block, a heading 12 mm lower, and a wrapped line
// sits 6 mm below the one before.
TEST_F(PdfExport, A4LinesSitAtTheirPositions) {
    chapter_with("Layout", "# Layout\n\n"
                           "[[align:center]]abcdefghij\n\n"
                           "---\n\n"
                           "[[align:center]]" +
                               std::string(85, 'i') + "\n\n" + std::string(86, 'l') +
                               "\n\n"
                               "[[align:right]]Righty\n\n"
                               "[[align:justify]]Justy\n\n"
                               "> " +
                               short_words(25) +
                               "\n\n"
                               "## Second level\n\n"
                               "- item\n\n"
                               "7. seventh");
    const std::vector<PdfWord> words = testing::pdf_words(exported("export_pdf"));
    // Centring works from the page middle at 105 mm with 2.1168 mm a column: ten letters start at
    // 105 - 5 × 2.1168 = 94.416, the nine columns of the scene break at 95.4744. For 85 letters
    // the sum gives 15.036, left of the margin, and the line is expected at 20. The 86 letters
    // have no space to break at and stay on one line. Right-aligned and justified text starts at
    // 20 like the rest.
    const PlacedWord expected[] = {
        {"Layout", 20, 270},
        {"abcdefghij", 94.416, 258},
        {"*", 95.4744, 249},
        {"iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii", 20, 240},
        {"llllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllllll", 20, 231},
        {"Righty", 20, 222},
        {"Justy", 20, 213},
        {"q01", 30, 204},
        {"q20", 30, 198},
        {"Second", 20, 189},
        {"•", 20, 177},
        {"7.", 20, 168},
    };
    expect_placed(words, expected);
    // Twelve lines for twelve rows: nothing else was printed, and no line wrapped beyond the
    // quote's second one.
    EXPECT_EQ(testing::pdf_lines_per_page(words), (std::map<int, int>{{1, 12}}));
}

TEST_F(PdfExport, PagesHoldTheirLinesAndEveryChapterStartsAPage) {
    // An empty first chapter leaves page 1 blank; an empty later one has a blank page of its own.
    empty_chapter();
    // 45 lines exceed one page in both formats (41 and 29) but fit in two, so the page numbers
    // below hold for both: this chapter on pages 2 and 3, the empty one on 4, "Last" on 5.
    untitled_chapter(broken_lines(45));
    empty_chapter();
    untitled_chapter("Last");
    // Lines are 6 mm apart, so the last one sits at top - (lines_per_page - 1) × 6: 270 - 40 × 6 =
    // 30 for A4 and 205.74 - 28 × 6 = 37.74 for print.
    const struct {
        const char* command;
        int lines_per_page;
        double top;
        double last_line;
    } formats[] = {{"export_pdf", 41, 270, 30}, {"export_print_pdf", 29, 205.74, 37.74}};
    for (const auto& format : formats) {
        SCOPED_TRACE(format.command);
        const fs::path pdf = exported(format.command);
        const std::vector<PdfWord> words = testing::pdf_words(pdf);
        const int per_page = format.lines_per_page;
        const PdfWord last_on_page = testing::pdf_word(words, fmt::format("l{:02}", per_page));
        const PdfWord first_on_next = testing::pdf_word(words, fmt::format("l{:02}", per_page + 1));
        EXPECT_EQ(testing::pdf_word(words, "l01").page, 2);
        EXPECT_EQ(last_on_page.page, 2);
        EXPECT_NEAR(last_on_page.y, format.last_line, 0.001);
        EXPECT_EQ(first_on_next.page, 3);
        EXPECT_NEAR(first_on_next.y, format.top, 0.001);
        EXPECT_EQ(testing::pdf_word(words, "Last").page, 5);
        EXPECT_EQ(testing::pdf_info(pdf)["Pages"], "5");
    }
}

TEST_F(PdfExport, WinAnsiTextStaysInTimesAndOnlyHeadingsAreBold) {
    chapter_with("One", "A **bold** café, über “double” ‘single’ – — • αβγ 小说 end\n\n"
                        "[[align:center]]αβγ abcdef");
    // The two ideographs count two columns each: 54 of them put "end" on the print's next line.
    const struct {
        const char* command;
        const char* text;
    } cases[] = {
        {"export_pdf", "One\nA bold café, über “double” ‘single’ – — • αβγ 小说 end\nαβγ abcdef\n\n\f"},
        {"export_print_pdf",
         "One\nA bold café, über “double” ‘single’ – — • αβγ 小说\nend\nαβγ abcdef\n\n\f"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.command);
        EXPECT_EQ(testing::pdf_text(exported(row.command)), row.text);
    }
    // Each line one text object in the page's one layer: what WinAnsiEncoding encodes in Times, the Greek
    // and Chinese letters in embedded fonts; the centring counts every character.
    const std::string content = testing::pdf_uncompressed(exported("export_pdf"));
    // Td takes points: 56.6929 is the 20 mm margin, and 765.3544, 731.3387 and 705.8269 are 270,
    // 258 and 249 mm. F2 sets the heading and F1 the paragraph, its bold word included. The
    // hexadecimal strings in F1 are WinAnsi bytes, such as E9 for é; the eight digits in E2 are
    // two two-byte glyph codes. The centred line starts at 267.6359 pt, or 94.416 mm, just as ten
    // Latin letters do.
    static const std::regex lines(
        "/OC /OC1 BDC\n"
        "BT /F2 18 Tf 56\\.6929 765\\.3544 Td <4F6E65> Tj ET\n"
        "BT /F1 12 Tf 56\\.6929 731\\.3387 Td <4120626F6C6420636166E92C20FC6265722093646F75626C6594"
        "209173696E676C659220962097209520> Tj /E1 12 Tf \\[(<[0-9A-F]{4,}> ?-?[0-9.]*)+\\] TJ "
        "/F1 12 Tf <20> Tj /E2 12 Tf \\[<[0-9A-F]{8}>\\] TJ /F1 12 Tf <20656E64> Tj ET\n"
        "BT /E1 12 Tf 267\\.6359 705\\.8269 Td \\[[^\\]]+\\] TJ /F1 12 Tf <20616263646566> Tj ET\n"
        "EMC\n");
    EXPECT_TRUE(std::regex_search(content, lines)) << content;
    EXPECT_NE(content.find("/Name (Layer 1)"), std::string::npos);
}

TEST_F(PdfExport, FailuresNameTheirStep) {
    chapter_with("One", "Text");
    // The fixture's fixed time makes the export's file name known beforehand, so an obstacle can
    // be put exactly there.
    const fs::path target = project / "exports" / "My_Book_20261124_111000.pdf";
    // Creates the exports folder along with a directory at the target path itself, so the export
    // fails when it opens the file.
    fs::create_directories(target);
    EXPECT_EQ(error("export_pdf", args()), "cannot write \"" + target.string() + "\": Is a directory");
    fs::remove(target);

    // A write that runs out of space leaves the file in place.
    fs::create_symlink("/dev/full", target);
    // /dev/full can be opened but refuses every write, so the failure comes from the saving step
    // and carries a different message from the one above.
    EXPECT_EQ(error("export_pdf", args()), "Failed to save PDF: No space left on device");
    EXPECT_TRUE(fs::is_symlink(target));

    // The explicit length of 8 is needed because a string built from the bare literal would stop
    // at the NUL and be just "Book".
    EXPECT_EQ(error("export_pdf", args(std::string("Book\0.sh", 8))),
              "Refused projectName: it holds a NUL character");

    // Listing a font twice makes the layout fail while it adds its fonts, so the empty chapter
    // list is enough to reach the error.
    constexpr PdfStandardFont twice[] = {PdfStandardFont::TimesRoman, PdfStandardFont::TimesRoman};
    PdfLayout layout = a4_pdf_layout();
    layout.fonts = twice;
    Result<PdfDocument> document = lay_out_pdf({}, "Book", layout);
    ASSERT_FALSE(document);
    EXPECT_EQ(document.error().message, "Failed to add font: font already added: Times-Roman");
}

} // namespace
} // namespace vorlith
