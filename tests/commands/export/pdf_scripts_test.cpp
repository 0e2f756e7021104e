// SPDX-License-Identifier: MIT
// Both PDF exports over the scripts of the book: Latin text keeps its standard-font bytes, every other
// character is drawn in an embedded font and reads back.
#include "formats/pdf_import.hpp"
#include "support/pdf_export_fixture.hpp"
#include "support/test_log.hpp"

#include <gmock/gmock.h>

#include <regex>
#include <sstream>

namespace vorlith {
namespace {

namespace fs = std::filesystem;

// Each name is both the command to run and the stem of its golden file, so a command added here
// also needs a "{command}_latin.pdf" fixture.
const char* const pdf_commands[] = {"export_pdf", "export_print_pdf"};

/// The file's bytes with its random document identifier blanked.
std::string bytes_without_id(const fs::path& pdf) {
    // Matches exactly two groups of 32 lowercase hexadecimal digits. An identifier written in
    // another form would stay in the text and make two otherwise equal files differ.
    static const std::regex id("/ID \\[<[0-9a-f]{32}> <[0-9a-f]{32}>\\]");
    return std::regex_replace(testing::read_text(pdf), id, "/ID [<0> <0>]");
}

fs::path golden(std::string_view command) {
    return fs::path(VORLITH_FIXTURES) / "pdf_export" / (std::string(command) + "_latin.pdf");
}

class PdfScripts : public PdfExportFixture {};

// Compares whole files, so a change in layout, object order or metadata shows up as well as a
// change in the text. The sample passes through headings, bold, centring, a scene break, a wrapped
// quote, both list kinds, a tab and a line break; if it changes, the golden files must change with
// it.
TEST_F(PdfScripts, LatinBooksKeepTheirBytes) {
    // The curly quotes, dashes, bullet and ellipsis are not ASCII but do have WinAnsi codes, so
    // this text needs no embedded font.
    chapter_with("Latin", "# The Ferry\n\n"
                          "A **bold** café, über “double” ‘single’ – — • … end\n\n"
                          "[[align:center]]Centred line\n\n"
                          "---\n\n"
                          "> A quote that runs long enough to wrap onto a second line of the page, past "
                          "its width of characters.\n\n"
                          "- bullet item\n\n"
                          "2. numbered item\n\n"
                          "## Second level\n\n"
                          "Tab\there and a line  \nbreak.");
    // A second chapter brings the page change between chapters into the compared bytes.
    chapter_with("Second", "Only one line.");
    for (const char* command : pdf_commands) {
        SCOPED_TRACE(command);
        EXPECT_EQ(bytes_without_id(exported(command)), bytes_without_id(golden(command)));
    }
}

/// The words of `text`: split at white space, without the punctuation around them or the bidirectional
/// embedding marks that poppler puts around right-to-left stretches.
std::vector<std::string> bare_words_of(std::string_view text) {
    // The marks are alternatives rather than one bracketed set because std::regex works on single
    // chars here: a set would match separate bytes of the UTF-8 sequences and tear other
    // characters apart. A mark is deleted without leaving a gap, so words divided by nothing but a
    // mark would merge; the samples below therefore put a space after "。" and "，" inside the text.
    static const std::regex outside_words("\u202A|\u202B|\u202C|,|\\.|!|«|»|—|、|。|，|،");
    std::vector<std::string> words;
    std::istringstream stream{std::regex_replace(std::string(text), outside_words, "")};
    // Extraction with >> skips line feeds and form feeds like spaces, so line and page breaks do
    // not affect the word list. A dash that stood alone between spaces has already vanished and
    // yields no word.
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

// Puts nothing between the words, so two lists that differ only in where the spaces fall give the
// same string, while a lost or reordered character still shows.
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += word;
    }
    return text;
}

// Each row becomes the only chapter of the book, is exported by both commands, and each file is
// read by two independent readers: poppler's text tool and the program's own PDF import. Both must
// return the same words in the same order.
TEST_F(PdfScripts, EveryScriptReadsBackFromBothExports) {
    // Where a line turns from right-to-left to left-to-right text, poppler puts the space between them on
    // the far side of the right-to-left words; there only the characters and their order are compared.
    const struct {
        const char* script;
        const char* heading;
        const char* text;
        bool turns_direction = false;
    } cases[] = {
        {"Cyrillic", "Глава первая", "«Привет, мир!» — сказала она. Ёлка и щука."},
        {"Greek", "Κεφάλαιο ένα", "Καλημέρα κόσμε, ψυχή και ωκεανός."},
        {"Japanese", "第一章", "吾輩は猫である。 名前はまだ無い。 カタカナ ひらがな"},
        {"Chinese", "第一章", "你好 世界， 这是一本书。"},
        {"Korean", "제1장", "안녕하세요 세계. 한국어 책입니다."},
        {"Arabic", "الفصل الأول", "السلام عليكم، هذا كتاب لا يقرأ."},
        {"Hebrew", "פרק ראשון", "שלום עולם, זה ספר."},
        {"mixed in one line", "Mixed Смесь 混合", "The café Привет 世界 مرحبا שלום Ωμέγα end.", true},
        {"emoji", "Moon 🌙", "A night 🌙 with a heart ❤ and a smile 😀 end."},
    };
    for (const auto& row : cases) {
        // The text opens with its own heading, which takes the place of the chapter title. That is
        // why the expected words start with row.heading and do not include row.script.
        const std::string chapter =
            chapter_with(row.script, fmt::format("# {}\n\n{}", row.heading, row.text));
        std::vector<std::string> expected = bare_words_of(row.heading);
        // The temporary vector lives until the loop ends, so its words can be moved out instead of
        // copied.
        for (std::string& word : bare_words_of(row.text)) {
            expected.push_back(std::move(word));
        }
        for (const char* command : pdf_commands) {
            SCOPED_TRACE(fmt::format("{}: {}", row.script, command));
            const fs::path pdf = exported(command);
            const Result<std::string> imported =
                extract_pdf(pdf, {VORLITH_PDF_PAGES, std::chrono::seconds(30)});
            // A failed import puts its error message in place of the text. The comparison then
            // fails and prints the reason, and the empty result is never dereferenced.
            for (const std::string& text :
                 {testing::pdf_text(pdf), imported ? *imported : imported.error().message}) {
                if (row.turns_direction) {
                    EXPECT_EQ(joined(bare_words_of(text)), joined(expected));
                } else {
                    EXPECT_EQ(bare_words_of(text), expected);
                }
            }
            // Lines with "Type 1" are the standard fonts. Any other font has to be a CID font with
            // Identity-H encoding and three times "yes": embedded, subset, and with a Unicode map.
            // Without that map the glyph codes could not be turned back into characters.
            // MatchesRegex has to match the whole line, hence the ".*" at both ends.
            for (const std::string& font : testing::pdf_fonts(pdf)) {
                if (font.find("Type 1") == std::string::npos) {
                    EXPECT_THAT(font, ::testing::MatchesRegex(".*CID .*Identity-H +yes +yes +yes .*"));
                }
            }
            // The fixture's time stands still, so the next row's export gets the same file name.
            // Removing the file keeps a later check from reading an old one.
            fs::remove(pdf);
        }
        // The next export would otherwise hold this chapter too, and its words are not in the next
        // row's expected list.
        ok("delete_chapter", {{"chapterId", chapter}, {"projectPath", project_path}});
    }
}

/// The text without its white space, line ends and form feeds included.
std::string without_white_space(std::string_view text) {
    static const std::regex white(R"(\s+)");
    return std::regex_replace(std::string(text), white, "");
}

/// The lines of `pdftotext` that hold text.
std::vector<std::string> text_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::istringstream stream{std::string(text)};
    // Only the test for blankness strips white space; the stored line keeps its own. A last line
    // that holds nothing but the closing form feed counts as blank and is dropped.
    for (std::string line; std::getline(stream, line);) {
        if (!without_white_space(line).empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

/// A paragraph's measure in each export: its wrap width, and its right edge in millimetres, that many
/// columns of half an em at 12 pt from the paragraph's x.
struct BodyMeasure {
    const char* command;
    std::size_t columns;
    double right_edge;
};

constexpr double column_mm = 0.5 * 12 * 0.3528;
const BodyMeasure body_measures[] = {
    {"export_pdf", 85, 20 + 85 * column_mm},
    {"export_print_pdf", 53, 19.05 + 53 * column_mm},
};

// These paragraphs contain no space at all, so a wrap that broke only at spaces would leave each
// one on a single line running past the right edge.
TEST_F(PdfScripts, SpacelessParagraphsWrapInsideTheirMeasureAndReadBackWhole) {
    const struct {
        const char* script;
        const char* text;
    } cases[] = {
        {"Japanese",
         "川沿いの小さな町では、朝になると霧が低く垂れこめて、渡し舟の船頭たちは互いの声だけを頼りに岸を"
         "離れた。少女は毎朝その声を聞きながら、祖母の店の戸を開け、まだ冷たい石畳に水を打った。ある日、"
         "霧の向こうから聞き慣れない歌が流れてきて、彼女は思わず手を止めた。「誰が歌っているの？」と彼女は"
         "小さくつぶやいたが、答える者はいなかった。"},
        {"Chinese",
         "河边的小镇每到清晨便笼罩在低垂的雾气里，渡船的船夫们只能凭着彼此的呼喊声离岸。女孩每天早上听着"
         "这些声音，打开祖母小店的门，把水洒在还带着凉意的石板路上。有一天，雾的另一边传来一首陌生的歌，"
         "她不由得停下了手中的活。那首歌用遥远海外的语言唱着，却让人感到亲切，轻轻唤醒了她心底的记忆。"},
    };
    for (const auto& row : cases) {
        const std::string chapter = chapter_with(row.script, row.text);
        for (const BodyMeasure& measure : body_measures) {
            SCOPED_TRACE(fmt::format("{}: {}", row.script, measure.command));
            const fs::path pdf = exported(measure.command);
            const std::vector<testing::PdfWord> words = testing::pdf_words(pdf);
            // The count includes the title line, so at least three lines belong to the paragraph;
            // an unwrapped paragraph would give two in all. at() throws if page 1 holds no words,
            // which also fails the test.
            EXPECT_GE(testing::pdf_lines_per_page(words).at(1), 4);
            for (const testing::PdfWord& word : words) {
                SCOPED_TRACE(word.text);
                EXPECT_LE(word.right, measure.right_edge);
            }
            // The title is printed directly before the paragraph, and stripping the white space
            // joins the two. Equality shows that no character was lost or doubled where a line was
            // broken.
            EXPECT_EQ(without_white_space(testing::pdf_text(pdf)), row.script + std::string(row.text));
            fs::remove(pdf);
        }
        ok("delete_chapter", {{"chapterId", chapter}, {"projectPath", project_path}});
    }
}

// The lines read from the PDF must equal what wrap_text_lines gives for the same column count.
// Cyrillic, drawn in an embedded font, has to break by the same column rule as Latin in a standard
// font.
TEST_F(PdfScripts, SpacedScriptsKeepTheirLines) {
    const char* const latin =
        "The ferry left before dawn, its lamps swinging over the black water while the town slept behind the "
        "harbour wall and the gulls waited on the posts for the first boats of the morning to come in.";
    const char* const cyrillic =
        "Паром ушёл до рассвета, его фонари качались над чёрной водой, пока город спал за стеной гавани, а "
        "чайки ждали на сваях первых лодок, которые утром вернутся с уловом и новостями.";
    const struct {
        const char* paragraph;
        // Refers to an element of body_measures, which has static storage and so outlives the
        // rows.
        const BodyMeasure& measure;
    } cases[] = {
        {latin, body_measures[0]},
        {latin, body_measures[1]},
        {cyrillic, body_measures[0]},
        {cyrillic, body_measures[1]},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(fmt::format("{}: {}", row.measure.command, row.paragraph));
        // A title would add a line that wrap_text_lines knows nothing about.
        const std::string chapter = untitled_chapter(row.paragraph);
        const fs::path pdf = exported(row.measure.command);
        EXPECT_EQ(text_lines(testing::pdf_text(pdf)), wrap_text_lines(row.paragraph, row.measure.columns));
        fs::remove(pdf);
        ok("delete_chapter", {{"chapterId", chapter}, {"projectPath", project_path}});
    }
}

TEST_F(PdfScripts, CharactersNoFontHasAreBoxesCountedInTheLog) {
    testing::TestLog& log = testing::TestLog::instance();
    ASSERT_TRUE(log.registered);
    // U+0378 is unassigned and U+10FFFD is a private-use character, so no ordinary font is
    // expected to have a glyph for either. Both read back as U+FFFD.
    chapter_with("Boxes", "Box \u0378 and \U0010FFFD end");
    for (const char* command : pdf_commands) {
        SCOPED_TRACE(command);
        // Taken before the export, so that since(mark) holds only this command's lines and the
        // second export cannot pass on the warning of the first.
        const std::size_t mark = log.mark();
        const fs::path pdf = exported(command);
        EXPECT_EQ(bare_words_of(testing::pdf_text(pdf)),
                  (std::vector<std::string>{"Boxes", "Box", "\uFFFD", "and", "\uFFFD", "end"}));
        EXPECT_THAT(log.since(mark), ::testing::HasSubstr("WARN"));
        // The warning carries the count, 2 for the two characters above, and the path of the file,
        // which differs between the two commands.
        EXPECT_THAT(
            log.since(mark),
            ::testing::HasSubstr("PDF export: no installed font has 2 of the characters; they are drawn "
                                 "as missing-glyph boxes in " +
                                 pdf.string()));
        fs::remove(pdf);
    }
}

} // namespace
} // namespace vorlith
