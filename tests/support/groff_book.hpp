// SPDX-License-Identifier: MIT
#pragma once

// Books typeset by groff at test time (-ms, PDF output) and read back by pdftotext: page text from
// documents no one here wrote, for the PDF import's tests and benchmarks.

#include "utils/process.hpp"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::testing {

/// One block of a generated book as its source holds it: a chapter heading, a paragraph or a scene break.
struct BookBlock {
    enum class Kind { Heading, Paragraph, SceneBreak };
    Kind kind;
    std::string text;
};

/// The -ms source of a book and its blocks.
struct GroffBook {
    std::string source;
    std::vector<BookBlock> blocks;
};

namespace groff_book_detail {

// Lower-case words, none of them a heading's first word; the long ones give groff words to hyphenate.
constexpr std::array vocabulary = {
    "the",       "winter",       "river",      "froze",        "and",           "nobody",      "came",
    "to",        "ferry",        "she",        "said",         "light",         "over",        "water",
    "morning",   "quiet",        "a",          "house",        "stood",         "on",          "hill",
    "where",     "wind",         "never",      "rested",       "ice",           "old",         "lamp",
    "oil",       "bread",        "matches",    "snow",         "fell",          "through",     "long",
    "night",     "her",          "hands",      "unbelievably", "extraordinary", "remembering", "afterwards",
    "difficult", "conversation", "lighthouse", "office",       "understanding", "wonderful",   "everything",
};

/// Deterministic, so that a seed always gives the same book.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : m_state(seed) {}
    std::uint32_t next(std::uint32_t bound) {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % bound;
    }

private:
    std::uint32_t m_state;
};

inline std::string roman(int number) {
    constexpr std::array<std::pair<int, const char*>, 13> digits = {{{1000, "M"},
                                                                     {900, "CM"},
                                                                     {500, "D"},
                                                                     {400, "CD"},
                                                                     {100, "C"},
                                                                     {90, "XC"},
                                                                     {50, "L"},
                                                                     {40, "XL"},
                                                                     {10, "X"},
                                                                     {9, "IX"},
                                                                     {5, "V"},
                                                                     {4, "IV"},
                                                                     {1, "I"}}};
    std::string text;
    for (const auto& [value, letters] : digits) {
        for (; number >= value; number -= value) {
            text += letters;
        }
    }
    return text;
}

} // namespace groff_book_detail

/// A book of `chapters` chapters of about `words_per_chapter` words each: every chapter on a new page
/// under the heading "CHAPTER {roman}", a scene break in its middle, the running head "THE LONG ROAD",
/// page numbers at the foot and hyphenation on (never on a page's last word). Each paragraph ends with a
/// short sentence on a line of its own, "Hour {n} passed.", the only sentence end of the book.
inline GroffBook make_groff_book(int chapters, int words_per_chapter, std::uint32_t seed) {
    using namespace groff_book_detail;
    Lcg random(seed);
    GroffBook book;
    book.source = ".nr HY 14\n.ds CH THE LONG ROAD\n.ds CF %\n";
    int paragraph_number = 0;
    for (int chapter = 1; chapter <= chapters; ++chapter) {
        const std::string heading = "CHAPTER " + roman(chapter);
        book.source += fmt::format("{}.ce\n.B \"{}\"\n", chapter > 1 ? ".bp\n" : "", heading);
        book.blocks.push_back({BookBlock::Kind::Heading, heading});
        bool scene_break_due = true;
        for (int written = 0; written < words_per_chapter;) {
            std::string text;
            const int words = 40 + static_cast<int>(random.next(80));
            for (int word = 0; word < words; ++word) {
                text += vocabulary[random.next(vocabulary.size())];
                text += ' ';
            }
            ++paragraph_number;
            text += fmt::format("until day {},", paragraph_number);
            const std::string last_line = fmt::format("Hour {} passed.", paragraph_number);
            book.source += fmt::format(".PP\n{}\n.br\n{}\n", text, last_line);
            book.blocks.push_back({BookBlock::Kind::Paragraph, text + " " + last_line});
            written += words + 6;
            if (scene_break_due && written >= words_per_chapter / 2) {
                // Unpaddable spaces: plain ones between centred stars are lost in the PDF's text.
                book.source += ".sp 2\n.ce\n*\\ \\ *\\ \\ *\n.sp 2\n";
                book.blocks.push_back({BookBlock::Kind::SceneBreak, "* * *"});
                scene_break_due = false;
            }
        }
    }
    return book;
}

/// The PDF groff makes of the book, written to `folder`/book.pdf; throws when groff fails.
inline std::filesystem::path write_groff_pdf(const GroffBook& book, const std::filesystem::path& folder) {
    const std::filesystem::path source = folder / "book.ms";
    const std::filesystem::path pdf = folder / "book.pdf";
    std::ofstream(source, std::ios::binary) << book.source;
    const std::optional<std::string> bytes = run_capturing_output({"groff", "-ms", "-Tpdf", source.string()});
    if (!bytes || !bytes->starts_with("%PDF-")) {
        throw std::runtime_error("groff made no PDF");
    }
    std::ofstream(pdf, std::ios::binary) << *bytes;
    return pdf;
}

/// Each page's text as `pdftotext -f N -l N` gives it (its closing form feed included); `-raw` for the
/// content-stream order, which keeps each printed line and its hyphen.
inline std::vector<std::string> pdftotext_pages(const std::filesystem::path& pdf, bool raw = false) {
    std::vector<std::string> argv = {"pdftotext"};
    if (raw) {
        argv.emplace_back("-raw");
    }
    argv.insert(argv.end(), {pdf.string(), "-"});
    const std::optional<std::string> text = run_capturing_output(argv);
    if (!text) {
        throw std::runtime_error("pdftotext did not run");
    }
    // One run over the whole file: its pages, each closed by a form feed, are the pages' own texts.
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t end = text->find('\f'); end != std::string::npos; end = text->find('\f', start)) {
        pages.push_back(text->substr(start, end + 1 - start));
        start = end + 1;
    }
    return pages;
}

/// The words of `text`, split at white space.
inline std::vector<std::string> words_of(std::string_view text) {
    std::istringstream stream{std::string(text)};
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

/// The page texts joined as the PDF import joins them: each page's text and one line feed.
inline std::string join_page_texts(const std::vector<std::string>& pages) {
    std::string joined;
    for (const std::string& page : pages) {
        if (!page.empty()) {
            joined += page + "\n";
        }
    }
    return joined;
}

} // namespace vorlith::testing
