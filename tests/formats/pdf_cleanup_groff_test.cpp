// SPDX-License-Identifier: MIT
// The clean-up over the page text of books typeset by groff and read back by pdftotext.
#include "formats/pdf_cleanup.hpp"

#include "formats/text_lines.hpp"
#include "support/groff_book.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace vorlith {
namespace {

using testing::BookBlock;
using testing::words_of;

// Typesets a generated book as a PDF, reads it back with pdftotext and checks that clean_pdf_text
// recovers the book's own words and paragraphs. The fixture builds the book and PDF for each test,
// which then joins the page texts, cleans them and compares the result with values computed from
// the source blocks. Since page breaks also end paragraphs, the expected paragraphs are worked out
// from the number of book words found on each page. Guard assertions first make sure that the raw
// text holds running heads, scene breaks or hyphens for the clean-up to deal with.
constexpr int chapters = 5;
constexpr int words_per_chapter = 900;
constexpr std::string_view running_head = "THE LONG ROAD";

std::vector<std::string> source_words(const std::vector<BookBlock>& blocks) {
    std::vector<std::string> words;
    for (const BookBlock& block : blocks) {
        const std::vector<std::string> block_words = words_of(block.text);
        words.insert(words.end(), block_words.begin(), block_words.end());
    }
    return words;
}

// Splits at each blank line. Empty text gives one empty paragraph, and a trailing blank line gives
// an empty last one, so stray breaks in the cleaned text show up in the comparison. For "a\n\nb"
// the starts are 0 and 3; the next, 6, is past the size of 4 and ends the loop.
std::vector<std::string> paragraphs_of(const std::string& text) {
    std::vector<std::string> paragraphs;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find("\n\n", start), text.size());
        paragraphs.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return paragraphs;
}

/// The book's words on one page of reading-order text: everything but the running head and the page number.
std::size_t book_words_on_page(std::string_view page) {
    std::vector<std::string_view> lines = split_lines(page.substr(0, page.find('\f')));
    // Blank lines at the foot must go first, or the page number would not be the last line. It
    // also keeps the digit test below from seeing an empty line, for which all_of would be true.
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    if (!lines.empty() && std::all_of(lines.back().begin(), lines.back().end(), ::isdigit)) {
        lines.pop_back();
    }
    // The emptiness check is repeated because a page holding just a number has no lines left by
    // now.
    if (!lines.empty() && lines.front() == running_head) {
        lines.erase(lines.begin());
    }
    std::size_t words = 0;
    for (const std::string_view line : lines) {
        words += words_of(line).size();
    }
    return words;
}

/// The book's blocks, each cut where a page ends inside it: the reader closes every page with a form feed,
/// and a form feed ends a paragraph.
std::vector<std::string> blocks_cut_at_page_ends(const std::vector<BookBlock>& blocks,
                                                 const std::vector<std::string>& pages) {
    // Holds running totals of words: pages of 300 and 280 words give 300 and 580. A block covering
    // words 290 to 310, counted from 0, is then cut before word 300.
    std::set<std::size_t> page_ends;
    std::size_t position = 0;
    for (const std::string& page : pages) {
        position += book_words_on_page(page);
        page_ends.insert(position);
    }
    std::vector<std::string> paragraphs;
    position = 0;
    for (const BookBlock& block : blocks) {
        std::string piece;
        for (const std::string& word : words_of(block.text)) {
            // A page end that falls exactly between two blocks must not add an empty paragraph,
            // hence the test on piece.
            if (!piece.empty() && page_ends.contains(position)) {
                paragraphs.push_back(piece);
                piece.clear();
            }
            piece += (piece.empty() ? "" : " ") + word;
            ++position;
        }
        paragraphs.push_back(piece);
    }
    return paragraphs;
}

std::size_t count_lines(const std::string& text, const auto& holds) {
    std::size_t count = 0;
    for (const std::string_view line : split_lines(text)) {
        count += holds(line) ? 1 : 0;
    }
    return count;
}

class GroffBookCleanup : public ::testing::Test {
protected:
    void SetUp() override {
        m_book = testing::make_groff_book(chapters, words_per_chapter, 20261124u);
        m_pdf = testing::write_groff_pdf(m_book, m_folder.path());
    }

    // The PDF lies in this folder, so the folder has to last as long as the test uses m_pdf.
    testing::TempFolder m_folder;
    testing::GroffBook m_book;
    std::filesystem::path m_pdf;
};

TEST_F(GroffBookCleanup, ReadingOrderTextGivesTheBooksBlocksCutAtPageEnds) {
    const std::vector<std::string> pages = testing::pdftotext_pages(m_pdf);
    const std::string text = testing::join_page_texts(pages);
    // The page text carries what the clean-up takes away.
    ASSERT_GE(pages.size(), 8u);
    // At least four heads are needed here, as a line repeated less often is not taken for a
    // running head.
    ASSERT_GE(count_lines(text, [](std::string_view line) { return line == running_head; }), 4u);
    ASSERT_GE(count_lines(text, [](std::string_view line) { return line == "* * *"; }), 4u);

    const std::string cleaned = clean_pdf_text(text, static_cast<std::uint32_t>(pages.size()));

    // Equal words prove that nothing was lost, added or reordered; the paragraph comparison after
    // it proves that the breaks are in the right places.
    EXPECT_EQ(words_of(cleaned), source_words(m_book.blocks));
    EXPECT_EQ(paragraphs_of(cleaned), blocks_cut_at_page_ends(m_book.blocks, pages));
    const std::vector<std::string> paragraphs = paragraphs_of(cleaned);
    // Five equal lines would be enough to count as a running head in a document of up to 23 pages,
    // so this shows that scene breaks are exempt.
    EXPECT_EQ(std::count(paragraphs.begin(), paragraphs.end(), "* * *"), chapters);
    EXPECT_EQ(std::count(paragraphs.begin(), paragraphs.end(), "CHAPTER III"), 1);
}

TEST_F(GroffBookCleanup, PrintedLinesWithTheirHyphensGiveEveryWordInOrder) {
    const std::vector<std::string> pages = testing::pdftotext_pages(m_pdf, true);
    const std::string text = testing::join_page_texts(pages);
    ASSERT_GE(count_lines(text, [](std::string_view line) { return line.ends_with('-'); }), 4u);

    const std::string cleaned = clean_pdf_text(text, static_cast<std::uint32_t>(pages.size()));

    // A word broken over two printed lines matches its source only if the halves were joined
    // without the hyphen. Paragraph breaks are not compared in this layout.
    EXPECT_EQ(words_of(cleaned), source_words(m_book.blocks));
    const std::vector<std::string> paragraphs = paragraphs_of(cleaned);
    EXPECT_EQ(std::count(paragraphs.begin(), paragraphs.end(), "CHAPTER III"), 1);
}

} // namespace
} // namespace vorlith
