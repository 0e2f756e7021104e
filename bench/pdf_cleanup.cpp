// SPDX-License-Identifier: MIT
// The PDF page-text clean-up over a 150,000-word book as groff typesets it (60 chapters of 2,500 words,
// running head, page numbers, hyphenation) and pdftotext reads it back: clean_pdf_text over that page text,
// beside pdftotext producing it from the PDF in the same run. Target: at most 0.3 of pdftotext's time, so
// that the clean-up never dominates an import.
#include "formats/pdf_cleanup.hpp"
#include "support/groff_book.hpp"
#include "support/timing.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace {

using vorlith::bench::median_ms;
using vorlith::bench::result_sink;

constexpr int rounds = 5;
constexpr int chapter_count = 60;
constexpr int words_per_chapter = 2500;
constexpr double target_ratio = 0.3;

} // namespace

int main() {
    const std::filesystem::path folder = vorlith::bench::make_temp_folder();
    const vorlith::testing::GroffBook book =
        vorlith::testing::make_groff_book(chapter_count, words_per_chapter, 20261124u);
    const std::filesystem::path pdf = vorlith::testing::write_groff_pdf(book, folder);
    const std::vector<std::string> pages = vorlith::testing::pdftotext_pages(pdf);
    const std::string text = vorlith::testing::join_page_texts(pages);
    const auto page_count = static_cast<std::uint32_t>(pages.size());

    const double reference = median_ms(rounds, [&] { return vorlith::testing::pdftotext_pages(pdf).size(); });
    const double ours = median_ms(rounds, [&] { return vorlith::clean_pdf_text(text, page_count).size(); });

    const double ratio = ours / reference;
    fmt::print("groff book: {} chapters, {} pages, {} bytes of page text\n", chapter_count, page_count,
               text.size());
    fmt::print("  pdftotext, whole file (reference)  {:8.2f} ms\n", reference);
    fmt::print("  clean_pdf_text                     {:8.2f} ms  ratio {:.3f}\n", ours, ratio);
    fmt::print("  target <= {:.1f} of pdftotext: {}\n", target_ratio,
               ratio <= target_ratio ? "met" : "MISSED");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result_sink == 0 ? 1 : 0;
}
