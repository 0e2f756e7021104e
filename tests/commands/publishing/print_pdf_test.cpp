// SPDX-License-Identifier: MIT
#include "support/pdf_export_fixture.hpp"

namespace vorlith {
namespace {

namespace fs = std::filesystem;

// Adds nothing to the fixture; the name of its own groups these tests.
class PrintPdf : public PdfExportFixture {};

// One chapter holds a block of each kind, so a change in the spacing or alignment of one block
// shifts the words expected after it.
TEST_F(PrintPdf, LinesSitAtTheirPositions) {
    chapter_with("Layout", "# abcdefghijklmnopq rstuvwxyzabcdefgh\n\n"
                           "# " +
                               std::string(40, 'i') +
                               "\n\n"
                               "[[align:center]]abcdefghij\n\n"
                               "---\n\n"
                               "Before\n\n"
                               "> \u00A0\n\n"
                               "After\n\n"
                               "[[align:justify]]Justy\n\n"
                               "> " +
                               short_words(15) +
                               "\n\n"
                               "3. numbered\n\n"
                               "#### Level four\n\n" +
                               std::string(54, 'l'));
    const std::vector<testing::PdfWord> words = testing::pdf_words(exported("export_print_pdf"));
    // One entry for the first word of each line, with its place across and its height. Heights
    // fall by 8 from block to block and by 6 inside the wrapped quote (141.74 to 135.74). Centring
    // fits a width counted in characters: 76.2 - 10 × 1.0584 = 65.616 for "abcdefghij". The 40
    // letters "i" would start left of 19.05 by that count, so they stay at the margin.
    const PlacedWord expected[] = {
        {"abcdefghijklmnopq", 20.634, 205.74},
        {"iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii", 19.05, 197.74},
        {"abcdefghij", 65.616, 189.74},
        {"*", 66.6744, 181.74},
        {"Before", 19.05, 173.74},
        // The quote of only white space draws nothing and still moves the cursor.
        {"After", 19.05, 157.74},
        {"Justy", 19.05, 149.74},
        {"q01", 19.05, 141.74},
        {"q13", 19.05, 135.74},
        {"numbered", 19.05, 127.74},
        {"Level", 63.852, 119.74},
        {"llllllllllllllllllllllllllllllllllllllllllllllllllllll", 19.05, 111.74},
    };
    expect_placed(words, expected);
    // Page 0 stands for a word that was not found.
    EXPECT_EQ(testing::pdf_word(words, "3.").page, 0) << "a list item has no marker";
    // The wrapped quote counts as two lines and the blank one as none, which makes twelve, all on
    // page 1.
    EXPECT_EQ(testing::pdf_lines_per_page(words), (std::map<int, int>{{1, 12}}));
}

// The time in the three names is the same, so the label alone keeps one export from replacing
// another.
TEST_F(PrintPdf, ThreeLabelsInOneSecondWriteThreeFiles) {
    chapter_with("One", "Text");
    // The first export is the yardstick: the other two commands must give the same text.
    const std::string text = testing::pdf_text(exported("export_print_pdf"));
    for (const char* command : {"export_kdp_paperback", "export_kdp_hardcover"}) {
        EXPECT_EQ(testing::pdf_text(exported(command)), text) << command;
    }
    EXPECT_EQ(files_in("exports"), (std::vector<std::string>{"My_Book_hardcover_20261124_111000.pdf",
                                                             "My_Book_paperback_20261124_111000.pdf",
                                                             "My_Book_print_20261124_111000.pdf"}));
}

TEST_F(PrintPdf, FailuresNameTheirStep) {
    chapter_with("One", "Text");
    // This must be exactly the name the export will choose, or the link below would not be in its
    // way.
    const fs::path target = project / "exports" / "My_Book_paperback_20261124_111000.pdf";
    fs::create_directories(project / "exports");
    // Writes to /dev/full fail with "no space left", so the link gives a full disk without filling
    // one.
    fs::create_symlink("/dev/full", target);
    EXPECT_EQ(error("export_kdp_paperback", args()), "Failed to save PDF: No space left on device");
    // The length 8 covers "Book", the NUL and ".sh". Without it the string would end at "Book" and
    // the name would be accepted.
    EXPECT_EQ(error("export_kdp_hardcover", args(std::string("Book\0.sh", 8))),
              "Refused projectName: it holds a NUL character");
}

} // namespace
} // namespace vorlith
