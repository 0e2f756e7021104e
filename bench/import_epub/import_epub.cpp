// SPDX-License-Identifier: MIT
// The EPUB import of a 150,000-word book as pandoc makes it: 60 chapters of 2,500 words with a title page,
// licence lines at both ends, non-ASCII letters and "&" to escape. extract_epub beside pandoc's own reading
// of the same file (`pandoc -f epub -t plain`), measured in the same run. Target: at most 1/10 of pandoc's
// time. (No "<" in the text: pandoc's Markdown reader takes minutes over many of them.)
#include "formats/epub.hpp"
#include "support/process.hpp"
#include "support/timing.hpp"

#include <fmt/format.h>

#include <array>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace vorlith;

constexpr int our_rounds = 9;
constexpr int pandoc_rounds = 3;
constexpr int chapter_count = 60;
constexpr int words_per_chapter = 2500;
constexpr int words_per_paragraph_min = 40;
constexpr int words_per_paragraph_spread = 80;
constexpr double target_ratio = 0.1;
constexpr unsigned seed = 20261124u;

constexpr std::array vocabulary = {
    "the",  "winter", "river", "froze", "and",    "nobody", "came", "to",    "ferry", "she",
    "said", "light",  "over",  "water", "café",   "quiet",  "a",    "house", "stood", "on",
    "hill", "where",  "wind",  "never", "rested", "don't",  "ice",  "Zoë",   "old",   "lamp",
    "oil",  "&",      "bread", "snow",  "fell",   "Q&A",    "long", "night", "her",   "hands",
};

/// The book as Markdown, deterministic so that every run measures the same text.
std::string generate_book() {
    std::minstd_rand random(seed);
    std::string book = "---\ntitle: The Winter Ferry\nrights: All rights reserved.\n---\n\n"
                       "Produced by the Example Transcription Team.\n\n";
    for (int chapter = 0; chapter < chapter_count; ++chapter) {
        book += fmt::format("# Chapter {}\n\n", chapter + 1);
        int left = words_per_paragraph_min + static_cast<int>(random() % words_per_paragraph_spread);
        for (int word = 0; word < words_per_chapter; ++word) {
            book += vocabulary[random() % vocabulary.size()];
            book += --left == 0 ? ".\n\n" : " ";
            if (left == 0) {
                left = words_per_paragraph_min + static_cast<int>(random() % words_per_paragraph_spread);
            }
        }
        book += ".\n\n";
    }
    return book + "This ebook is distributed under a Creative Commons license.\n";
}

} // namespace

int main() {
    const std::filesystem::path folder = bench::make_temp_folder();
    const std::filesystem::path source = folder / "book.md";
    const std::filesystem::path book = folder / "book.epub";
    testing::write_text(source, generate_book());
    testing::run_tool({"pandoc", "-t", "epub3", source.string(), "-o", book.string()});
    const auto book_bytes = std::filesystem::file_size(book);

    std::size_t characters = 0;
    const double ours = bench::median_ms(our_rounds, [&] {
        std::ostringstream progress;
        const Result<std::string> text = extract_epub(book, progress);
        if (!text) {
            fmt::print(stderr, "extract_epub failed: {}\n", text.error().message);
            std::exit(1);
        }
        characters = text->size();
        return characters;
    });
    std::size_t pandoc_characters = 0;
    const double reference = bench::median_ms(pandoc_rounds, [&] {
        pandoc_characters = testing::run_tool({"pandoc", "-f", "epub", "-t", "plain", book.string()}).size();
        return pandoc_characters;
    });
    std::filesystem::remove_all(folder);

    const double ratio = ours / reference;
    fmt::print("EPUB import: {} chapters of {} words, {} bytes of EPUB\n", chapter_count, words_per_chapter,
               book_bytes);
    fmt::print("  pandoc -f epub -t plain (reference)  {:8.1f} ms  {} bytes of text\n", reference,
               pandoc_characters);
    fmt::print("  extract_epub                         {:8.1f} ms  {} bytes of text  ratio {:.3f}\n", ours,
               characters, ratio);
    fmt::print("  target <= {:.2f}x pandoc: {}\n", target_ratio, ratio <= target_ratio ? "met" : "MISSED");
    return 0;
}
