// SPDX-License-Identifier: MIT
// The PDF import (extract_pdf: qpdf, the glyph corrections, the page-text helper and the clean-up) over a
// 150,000-word book as groff typesets it, beside pdftotext reading the same file in the same run. Target: at
// most 1.5 times pdftotext's time, with the text the clean-up makes of pdftotext's own page text.
#include "formats/pdf_cleanup.hpp"
#include "formats/pdf_import.hpp"
#include "support/groff_book.hpp"
#include "support/timing.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

using vorlith::bench::median_ms;
using vorlith::bench::result_sink;

constexpr int rounds = 5;
constexpr int chapter_count = 60;
constexpr int words_per_chapter = 2500;
constexpr double target_ratio = 1.5;

} // namespace

int main() {
    const std::filesystem::path folder = vorlith::bench::make_temp_folder();
    const vorlith::testing::GroffBook book =
        vorlith::testing::make_groff_book(chapter_count, words_per_chapter, 20261124u);
    const std::filesystem::path pdf = vorlith::testing::write_groff_pdf(book, folder);
    const std::vector<std::string> pages = vorlith::testing::pdftotext_pages(pdf);
    const std::string expected = vorlith::clean_pdf_text(vorlith::testing::join_page_texts(pages),
                                                         static_cast<std::uint32_t>(pages.size()));
    const vorlith::PdfPageReader reader{VORLITH_PDF_PAGES, std::chrono::seconds(30)};
    const vorlith::Result<std::string> imported = vorlith::extract_pdf(pdf, reader);
    if (!imported) {
        std::fprintf(stderr, "import failed: %s\n", imported.error().message.c_str());
        return 1;
    }

    const double reference = median_ms(rounds, [&] { return vorlith::testing::pdftotext_pages(pdf).size(); });
    const double ours = median_ms(rounds, [&] {
        const vorlith::Result<std::string> text = vorlith::extract_pdf(pdf, reader);
        return text ? text->size() : 0;
    });

    const double ratio = ours / reference;
    fmt::print("groff book: {} chapters, {} pages, {} bytes of PDF\n", chapter_count, pages.size(),
               std::filesystem::file_size(pdf));
    fmt::print("  pdftotext, whole file (reference)  {:8.2f} ms\n", reference);
    fmt::print("  extract_pdf                        {:8.2f} ms  ratio {:.2f}x\n", ours, ratio);
    fmt::print("  same text as the clean-up of pdftotext's pages: {}\n",
               *imported == expected ? "yes" : "NO");
    fmt::print("  target <= {:.1f}x pdftotext: {}\n", target_ratio, ratio <= target_ratio ? "met" : "MISSED");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result_sink == 0 ? 1 : 0;
}
