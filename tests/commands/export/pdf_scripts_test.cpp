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

const char* const pdf_commands[] = {"export_pdf", "export_print_pdf"};

/// The file's bytes with its random document identifier blanked.
std::string bytes_without_id(const fs::path& pdf) {
    static const std::regex id("/ID \\[<[0-9a-f]{32}> <[0-9a-f]{32}>\\]");
    return std::regex_replace(testing::read_text(pdf), id, "/ID [<0> <0>]");
}

fs::path golden(std::string_view command) {
    return fs::path(VORLITH_FIXTURES) / "pdf_export" / (std::string(command) + "_latin.pdf");
}

class PdfScripts : public PdfExportFixture {};

TEST_F(PdfScripts, LatinBooksKeepTheirBytes) {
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
    chapter_with("Second", "Only one line.");
    for (const char* command : pdf_commands) {
        SCOPED_TRACE(command);
        EXPECT_EQ(bytes_without_id(exported(command)), bytes_without_id(golden(command)));
    }
}

/// The words of `text`: split at white space, without the punctuation around them or the bidirectional
/// embedding marks that poppler puts around right-to-left stretches.
std::vector<std::string> words_of(std::string_view text) {
    static const std::regex outside_words("\u202A|\u202B|\u202C|,|\\.|!|«|»|—|、|。|，|،");
    std::vector<std::string> words;
    std::istringstream stream{std::regex_replace(std::string(text), outside_words, "")};
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += word;
    }
    return text;
}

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
        const std::string chapter =
            chapter_with(row.script, fmt::format("# {}\n\n{}", row.heading, row.text));
        std::vector<std::string> expected = words_of(row.heading);
        for (std::string& word : words_of(row.text)) {
            expected.push_back(std::move(word));
        }
        for (const char* command : pdf_commands) {
            SCOPED_TRACE(fmt::format("{}: {}", row.script, command));
            const fs::path pdf = exported(command);
            const Result<std::string> imported =
                extract_pdf(pdf, {VORLITH_PDF_PAGES, std::chrono::seconds(30)});
            for (const std::string& text :
                 {testing::pdf_text(pdf), imported ? *imported : imported.error().message}) {
                if (row.turns_direction) {
                    EXPECT_EQ(joined(words_of(text)), joined(expected));
                } else {
                    EXPECT_EQ(words_of(text), expected);
                }
            }
            for (const std::string& font : testing::pdf_fonts(pdf)) {
                if (font.find("Type 1") == std::string::npos) {
                    EXPECT_THAT(font, ::testing::MatchesRegex(".*CID .*Identity-H +yes +yes +yes .*"));
                }
            }
            fs::remove(pdf);
        }
        ok("delete_chapter", {{"chapterId", chapter}, {"projectPath", project_path}});
    }
}

TEST_F(PdfScripts, CharactersNoFontHasAreBoxesCountedInTheLog) {
    testing::TestLog& log = testing::TestLog::instance();
    ASSERT_TRUE(log.registered);
    chapter_with("Boxes", "Box \u0378 and \U0010FFFD end");
    for (const char* command : pdf_commands) {
        SCOPED_TRACE(command);
        const std::size_t mark = log.mark();
        const fs::path pdf = exported(command);
        EXPECT_EQ(words_of(testing::pdf_text(pdf)),
                  (std::vector<std::string>{"Boxes", "Box", "\uFFFD", "and", "\uFFFD", "end"}));
        EXPECT_THAT(log.since(mark), ::testing::HasSubstr("WARN"));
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
