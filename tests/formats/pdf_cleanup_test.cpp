// SPDX-License-Identifier: MIT
#include "formats/pdf_cleanup.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlith {
namespace {

// Pins down the rules by which raw PDF text becomes clean paragraphs, through clean_pdf_text as a
// whole and through three of its building blocks: sanitize_characters, strip_headers_footers and
// is_likely_heading. Most tests are tables of named rows; rows for the whole clean-up go through
// expect_cleaned, which compares the output exactly. Small generators supply lines of an exact
// byte length and a toy book, because several rules depend on line length and on repeats per page.
// Many rows sit in pairs on either side of a limit, so a limit moved by one makes a row fail.
struct CleanCase {
    const char* name;
    std::string text;
    std::uint32_t pages;
    std::string expected;
};

// The page count is part of each row because it sets how many repeats make a running head; most
// rows use 1, where the minimum of four applies.
void expect_cleaned(const std::vector<CleanCase>& cases) {
    for (const CleanCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(clean_pdf_text(row.text, row.pages), row.expected);
    }
}

/// A lower-case prose line of exactly `bytes` bytes that ends in `last`.
std::string prose_line(std::size_t bytes, char last) {
    // Fills up to bytes - 1 and then adds the last character. The second condition keeps a space
    // from standing right before it: for 13 bytes, index 11 would be a space by the first
    // condition, but 11 + 2 is not below 13, so the line is five letters, a space, six letters and
    // the last character. With no double or outer spaces, white space clean-up leaves the length
    // unchanged. A request for 0 bytes still gives one.
    std::string line;
    while (line.size() + 1 < bytes) {
        line += line.size() % 6 == 5 && line.size() + 2 < bytes ? ' ' : 'w';
    }
    return line + last;
}

/// One page of a book with a running head and a page number at the foot, as the reader gives it.
std::string book_page(int number) {
    // The first prose line has 64 bytes for a one-digit day, too long to end a paragraph although
    // it closes a sentence. The 12-byte "Day 1 ended." does end one, so each page yields one
    // paragraph.
    return fmt::format("THE LONG ROAD\nOn day {0} the river froze over and nobody came down to the ferry.\n"
                       "Day {0} ended.\n{0}",
                       number);
}

// Pages follow each other with a plain line feed and no form feed, so paragraph breaks have to
// come from the short sentence at each page's end.
std::string book(int pages) {
    std::string text;
    for (int number = 1; number <= pages; ++number) {
        text += book_page(number) + "\n";
    }
    return text;
}

std::string book_paragraph(int number) {
    return fmt::format("On day {0} the river froze over and nobody came down to the ferry. Day {0} ended.",
                       number);
}

// The rows that keep characters test the direct neighbours of the dropped ranges, such as U+F900
// after U+F8FF and U+EFFFF before U+F0000. Form feeds vanish here without a trace, whereas
// clean_pdf_text makes them paragraph breaks, so that conversion has to happen before any such
// dropping.
TEST(SanitizeCharacters, DropsControlInvisibleAndPrivateUseCharactersOnly) {
    // Some literals are split in two because a hex escape takes in every hex digit that follows:
    // "\x01b" would be the single character 1B.
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"C0 controls, carriage return and form feed",
         "a\x01"
         "b\x0B\x0C\rc\x1F",
         "abc"},
        {"tab and line feed kept", "a\tb\nc", "a\tb\nc"},
        {"delete and C1 controls", "a\x7F\u0080\u009Fb", "ab"},
        {"zero-width space, non-joiner and joiner", "a\u200B\u200C\u200Db", "ab"},
        {"byte-order mark and replacement character", "\uFEFFa\uFFFDb", "ab"},
        {"private use, both ranges", "a\uE000\uF8FF\U000F0000\U0010FFFDb", "ab"},
        {"soft hyphen, line separator and neighbours of the ranges kept",
         "\u00AD\u2028\u2060\uF900\U000EFFFF\u00A0", "\u00AD\u2028\u2060\uF900\U000EFFFF\u00A0"},
        {"invalid UTF-8 dropped",
         "a\xFF"
         "b\xC3",
         "ab"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sanitize_characters(row.text), row.expected);
    }
}

// Each row isolates one replacement, and the short texts stay below the limits for running heads.
// A carriage return must leave nothing behind, or the joined line would hold a second space. Input
// made up of page numbers and blank lines ends as an empty string, not as empty paragraphs.
TEST(CleanPdfText, CharacterAndWhiteSpacePasses) {
    expect_cleaned({
        {"form feed ends a paragraph", "a line that goes on\fand more", 1, "a line that goes on\n\nand more"},
        {"ligature to letters", "e\uFB03cient", 1, "efficient"},
        {"no-break space to space", "a\u00A0b", 1, "a b"},
        {"superscript digit to digit", "x\u00B2", 1, "x2"},
        {"canonical composition", "cafe\u0301", 1, "caf\u00E9"},
        {"unreplaced private use disappears", "gl\uE000ass", 1, "glass"},
        {"white space runs collapsed and trimmed", "  two \t\u2003 words  ", 1, "two words"},
        {"carriage return before a line feed", "line one\r\nline two", 1, "line one line two"},
        {"invalid UTF-8 dropped",
         "a\xFF"
         "b",
         1, "ab"},
        {"empty text", "", 5, ""},
        {"page numbers and blank lines only", "1\n\n2\n\n 3 \n\f\n", 3, ""},
    });
}

// Ten repeats on ten pages reach the minimum of four, so the heads go. Three repeats on three
// pages do not, and the capitals then make each head a heading with a paragraph of its own. The
// page numbers disappear in both.
TEST(CleanPdfText, RunningHeadsGoFromFourPagesOnAndPageNumbersAlways) {
    std::string ten_pages;
    std::string three_pages;
    for (int number = 1; number <= 10; ++number) {
        ten_pages += (ten_pages.empty() ? "" : "\n\n") + book_paragraph(number);
        if (number <= 3) {
            // The std::string wrapper is needed: without it, the chosen separator and the title
            // would both be character pointers, which cannot be added.
            three_pages +=
                std::string(three_pages.empty() ? "" : "\n\n") + "THE LONG ROAD\n\n" + book_paragraph(number);
        }
    }
    expect_cleaned({
        {"ten pages", book(10), 10, ten_pages},
        {"three pages keep their heads, as headings", book(3), 3, three_pages},
    });
}

// The limit is the larger of 4 and pages / 4 in integer division: 19 pages give 4, 20 and 23 give
// 5, 24 give 6, 43 give 10 and 100 give 25. Reaching the limit is enough for removal.
TEST(StripHeadersFooters, ThresholdIsAQuarterOfThePagesAndAtLeastFour) {
    const struct {
        std::uint32_t pages;
        int repeats;
        bool removed;
    } cases[] = {
        {3, 4, true},  {4, 3, false},  {4, 4, true},   {19, 4, true},  {20, 4, false},   {20, 5, true},
        {23, 5, true}, {24, 5, false}, {43, 9, false}, {43, 10, true}, {100, 24, false}, {100, 25, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(fmt::format("{} pages, {} repeats", row.pages, row.repeats));
        std::string text;
        for (int repeat = 0; repeat < row.repeats; ++repeat) {
            // The number stands inside the story line, where it is part of the key, so the story
            // lines all differ and never count as repeats.
            text += fmt::format("The Long Road\nline {} of the story\n", repeat);
        }
        const std::string stripped = strip_headers_footers(text, row.pages);
        EXPECT_EQ(stripped.find("The Long Road") == std::string::npos, row.removed);
        EXPECT_NE(stripped.find(fmt::format("line {} of the story", row.repeats - 1)), std::string::npos);
    }
}

// Lines are counted under a key: lower-cased, with digits and spaces at either end removed. So
// "Page 12" and " Page 100 " share "page", which has just the four bytes a key needs, while "abc
// 1" leaves three and stays.
TEST(StripHeadersFooters, KeysAndTheLinesThatStay) {
    // The three long lines separate two conditions. A line is spared as prose if it is over 80
    // bytes and has no capital: 81 bytes in lower case stay, but the same length with "And" goes,
    // and so do 80 bytes in lower case.
    const std::string long_lower = "and " + prose_line(77, ',');
    const std::string long_capital = "And " + prose_line(77, ',');
    const std::string eighty_lower = "and " + prose_line(76, ',');
    ASSERT_EQ(long_lower.size(), 81u);
    ASSERT_EQ(eighty_lower.size(), 80u);
    const struct {
        const char* name;
        std::vector<std::string> lines;
        bool removed;
    } cases[] = {
        {"page labels share the key page", {"Page 12", "page 7", "PAGE 3", " Page 100 "}, true},
        {"digits at either end",
         {"12 THE LONG ROAD", "THE LONG ROAD 13", "the long road", "14 The Long Road 15"},
         true},
        {"full lower-casing",
         {"\u00C9T\u00C9 SANS FIN", "\u00E9t\u00E9 sans fin", "\u00C9t\u00E9 Sans Fin",
          "\u00C9T\u00C9 SANS FIN 4"},
         true},
        {"keys under four bytes never count", {"abc 1", "abc 2", "abc 3", "abc 4"}, false},
        {"scene breaks hold no letter or digit",
         {"* * *", "~ ~ ~", "* * *", "~ ~ ~", "* * *", "~ ~ ~", "* * *", "~ ~ ~"},
         false},
        {"a letter makes a key a running head", {"* a *", "* a *", "* a *", "* a *"}, true},
        {"a line over 80 bytes in lower case", {long_lower, long_lower, long_lower, long_lower}, false},
        {"the same line with a capital", {long_capital, long_capital, long_capital, long_capital}, true},
        {"80 bytes in lower case", {eighty_lower, eighty_lower, eighty_lower, eighty_lower}, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::string text;
        for (const std::string& line : row.lines) {
            // The size of the text so far grows with each row, so no two story lines are alike;
            // the first one holds 0, which the last check looks for.
            text += fmt::format("{}\nthe story goes on {} more\n", line, text.size());
        }
        // Ten pages give the minimum limit of four, which the four-line rows meet exactly.
        const std::string stripped = strip_headers_footers(text, 10);
        for (const std::string& line : row.lines) {
            EXPECT_EQ(stripped.find(line) == std::string::npos, row.removed) << line;
        }
        EXPECT_NE(stripped.find("the story goes on 0 more"), std::string::npos);
    }
}

// Joining looks at the next line as it stands, before page numbers are removed. That is why
// "exam-" followed by "12" keeps its hyphen and is joined to "ple" with a space. After a join the
// new line end is examined again, so "inter-", "nation-" and "al" become one word. Digit lines go
// up to five digits: 99999 is dropped and 123456 stays.
TEST(CleanPdfText, LineEndHyphensAndPageNumberLines) {
    expect_cleaned({
        {"joined before a lower-case letter", "exam-\nple", 1, "example"},
        {"chained", "inter-\nnation-\nal", 1, "international"},
        {"joined before a non-ASCII lower-case letter", "exam-\n\u00E9lan", 1, "exam\u00E9lan"},
        {"not before a capital", "well-\nKnown", 1, "well- Known"},
        {"a lone hyphen", "a lone\n-\nline", 1, "a lone - line"},
        {"an en dash", "an en dash \u2013\nnext", 1, "an en dash \u2013 next"},
        {"not across a page number, which goes later", "exam-\n12\nple", 1, "exam- ple"},
        {"digit lines of one to five digits", "First line\n7\n12\n99999\n123456\n12a\niv", 1,
         "First line 123456 12a iv"},
    });
}

// With no line over 20 bytes the length limit is 33, and these first lines are all shorter, so the
// last character alone decides. The curly single quotation mark ends a sentence but the ASCII
// apostrophe does not, as it may be a plural possessive. The ellipsis character is already three
// full stops in the output and counts as one.
TEST(CleanPdfText, SentenceEndsEndShortLinesParagraphs) {
    expect_cleaned({
        {"full stop", "He left.\nThen more", 1, "He left.\n\nThen more"},
        {"exclamation mark", "Stop!\nThen more", 1, "Stop!\n\nThen more"},
        {"question mark", "Why?\nThen more", 1, "Why?\n\nThen more"},
        {"ASCII quotation mark", "\"Go.\"\nThen more", 1, "\"Go.\"\n\nThen more"},
        {"right double quotation mark", "\u201CGo.\u201D\nThen more", 1, "\u201CGo.\u201D\n\nThen more"},
        {"right single quotation mark", "\u2018Go.\u2019\nThen more", 1, "\u2018Go.\u2019\n\nThen more"},
        {"ellipsis character", "He waited\u2026\nThen more", 1, "He waited...\n\nThen more"},
        {"closing parenthesis", "(he said.)\nThen more", 1, "(he said.) Then more"},
        {"ASCII apostrophe", "the dogs'\nThen more", 1, "the dogs' Then more"},
        {"no sentence end", "He said:\nThen more", 1, "He said: Then more"},
        {"a blank line ends any paragraph", "the dogs'\n\nThen more", 1, "the dogs'\n\nThen more"},
    });
}

// A sentence end closes a paragraph if its line is shorter than T, which is 0.55 times the mean
// length of the lines over 20 bytes, cut to a whole number. Lines of 80 and 40 bytes have mean 60
// and T 33; "He left." is too short to enter the mean. Lines of 103 and 37 have mean 70 and T 38,
// so 37 bytes end a paragraph, while 38 go on.
TEST(CleanPdfText, ParagraphThresholdFromTheMeanOfLongLines) {
    // The ending matters as much as the length: a comma never closes a paragraph, so those lines
    // just shape the mean, while the lines with a full stop are the ones put to the test.
    const std::string eighty = prose_line(80, ',');
    const std::string forty = prose_line(40, '.');
    // Five lines of 67 or 68 bytes and one of 33 make 371 bytes in 6 lines: 61 by integer division, so
    // T is 33 (not 34, as 61.83 x 0.55 would give), and the 33-byte line does not end its paragraph.
    const std::vector<std::string> sixty_one = {prose_line(67, ','), prose_line(67, ','),
                                                prose_line(68, ','), prose_line(68, ','),
                                                prose_line(68, ','), prose_line(33, '.')};
    const std::string sixty_one_text = fmt::format("{}\nand on", fmt::join(sixty_one, "\n"));
    expect_cleaned({
        {"mean 60 gives 33: a short sentence ends", eighty + "\nHe left.\n" + forty + "\nnext line", 1,
         eighty + " He left.\n\n" + forty + " next line"},
        {"a 40-byte sentence ends before a heading", forty + "\nCHAPTER TWO", 1, forty + "\n\nCHAPTER TWO"},
        {"mean 70 gives 38: 37 bytes end", prose_line(103, ',') + "\n" + prose_line(37, '.') + "\nnext", 1,
         prose_line(103, ',') + " " + prose_line(37, '.') + "\n\nnext"},
        {"mean 70 gives 38: 38 bytes go on", prose_line(102, ',') + "\n" + prose_line(38, '.') + "\nnext", 1,
         prose_line(102, ',') + " " + prose_line(38, '.') + " next"},
        {"the mean is divided first", sixty_one_text, 1, fmt::format("{} and on", fmt::join(sixty_one, " "))},
        {"no line over 20 bytes gives 33", prose_line(20, ',') + "\n" + prose_line(20, '.') + "\nnext", 1,
         prose_line(20, ',') + " " + prose_line(20, '.') + "\n\nnext"},
    });
}

// Two rules are at work. Lines in capitals count up to a limit that these rows place between 59
// and 70 bytes, and need more than a single letter. Lines that open with a heading word may be
// longer, as the 70-byte chapter line shows, but not 81 bytes. "Chapter" and "Part" must be whole
// words, whereas "Prologues" passes. The word rule also accepts prose such as "Part of the crowd
// moved on."
TEST(IsLikelyHeading, CapitalsAndPrefixes) {
    const std::string capitals_70 = "THE " + std::string(66, 'A');
    const std::string chapter_70 = "CHAPTER " + std::string(62, 'A');
    const std::string capitals_59 = "THE " + std::string(55, 'A');
    const struct {
        std::string line;
        bool heading;
    } cases[] = {
        {"CHAPTER ONE", true},
        {"Chapter 3", true},
        {"Prologue", true},
        {"Prologues and epilogues", true},
        {"Part of the crowd moved on.", true},
        {"THE END", true},
        {"  chapter  ", true},
        {"Part", true},
        {"act iii", true},
        {"Appendix", true},
        {"Chapters", false},
        {"Parting words", false},
        {"I", false},
        {"A quiet morning", false},
        {"", false},
        {"12 34", false},
        {capitals_59, true},
        {capitals_70, false},
        {chapter_70, true},
        {"Chapter " + prose_line(73, 'x'), false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(is_likely_heading(row.line), row.heading);
    }
}

// A heading breaks the text on both sides, even though neither the line before it nor the heading
// itself ends a sentence.
TEST(CleanPdfText, HeadingsAreParagraphsOfTheirOwn) {
    expect_cleaned({
        {"heading between prose lines", "He walked on and on\nCHAPTER ONE\nIt was late and", 1,
         "He walked on and on\n\nCHAPTER ONE\n\nIt was late and"},
        {"two headings in a row", "PART ONE\nChapter 1\nIt began", 1, "PART ONE\n\nChapter 1\n\nIt began"},
    });
}

} // namespace
} // namespace vorlith
