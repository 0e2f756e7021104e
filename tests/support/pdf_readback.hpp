// SPDX-License-Identifier: MIT
#pragma once

// Our PDFs read back by outside tools: qpdf, and poppler's pdfinfo, pdffonts and pdftotext.

#include "support/process.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace vorlith::testing {

inline constexpr double points_per_mm = 2.834646;

/// One word as `pdftotext -bbox` places it: its page (from 1), its left edge and its baseline in
/// millimetres from the page's bottom-left corner, its text and its right edge in millimetres.
struct PdfWord {
    int page = 0;
    double x = 0;
    double y = 0;
    std::string text;
    double right = 0;
};

/// Every word of the file in reading order, with its page and position.
inline std::vector<PdfWord> pdf_words(const std::filesystem::path& pdf) {
    // Poppler's box of a word in a standard Times font runs from 0.683 em above the baseline to 0.217 em
    // below it, so the baseline sits 0.217 / 0.9 of the box's height above its bottom.
    constexpr double descent_share = 0.217 / 0.9;
    const std::string html = run_tool({"pdftotext", "-bbox", pdf.string(), "-"});
    static const std::regex item(
        R"re(<page width="[\d.]+" height="([\d.]+)"|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    int page = 0;
    double page_height = 0;
    for (auto match = std::sregex_iterator(html.begin(), html.end(), item); match != std::sregex_iterator();
         ++match) {
        if ((*match)[1].matched) {
            ++page;
            page_height = std::stod((*match)[1]);
            continue;
        }
        const double top = std::stod((*match)[3]);
        const double bottom = std::stod((*match)[5]);
        const double baseline = page_height - (bottom - (bottom - top) * descent_share);
        words.push_back({page, std::stod((*match)[2]) / points_per_mm, baseline / points_per_mm, (*match)[6],
                         std::stod((*match)[4]) / points_per_mm});
    }
    return words;
}

/// The word `text` as read back; a word on page 0 when there is none.
inline PdfWord pdf_word(const std::vector<PdfWord>& words, const std::string& text) {
    for (const PdfWord& word : words) {
        if (word.text == text) {
            return word;
        }
    }
    return {};
}

/// The number of lines (distinct baselines, to 0.01 mm) on each page that holds words, by page.
inline std::map<int, int> pdf_lines_per_page(const std::vector<PdfWord>& words) {
    std::map<int, std::vector<long>> baselines;
    for (const PdfWord& word : words) {
        std::vector<long>& page = baselines[word.page];
        const long hundredths = std::lround(word.y * 100);
        if (std::find(page.begin(), page.end(), hundredths) == page.end()) {
            page.push_back(hundredths);
        }
    }
    std::map<int, int> counts;
    for (const auto& [page, page_baselines] : baselines) {
        counts[page] = static_cast<int>(page_baselines.size());
    }
    return counts;
}

/// The "Key: value" lines of `pdfinfo -isodates`, by key.
inline std::map<std::string, std::string> pdf_info(const std::filesystem::path& pdf) {
    const std::string text = run_tool({"pdfinfo", "-isodates", pdf.string()});
    static const std::regex line(R"(([^:\n]+):[ \t]*([^\n]*))");
    std::map<std::string, std::string> info;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), line); match != std::sregex_iterator();
         ++match) {
        info[(*match)[1]] = (*match)[2];
    }
    return info;
}

/// The file's text as `pdftotext` reads it.
inline std::string pdf_text(const std::filesystem::path& pdf) {
    return run_tool({"pdftotext", pdf.string(), "-"});
}

/// The font lines of `pdffonts` (name, type, encoding, embedded, subset, Unicode map, object).
inline std::vector<std::string> pdf_fonts(const std::filesystem::path& pdf) {
    const std::string text = run_tool({"pdffonts", pdf.string()});
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Below the heading and its rule.
    lines.erase(lines.begin(), lines.begin() + std::min<std::size_t>(2, lines.size()));
    return lines;
}

/// What `qpdf --check` reports; throws when it finds errors or warnings (a non-zero exit).
inline std::string qpdf_check(const std::filesystem::path& pdf) {
    return run_tool({"qpdf", "--check", pdf.string()});
}

/// The file with its streams uncompressed (content streams as written) and its objects in qpdf's
/// readable form.
inline std::string pdf_uncompressed(const std::filesystem::path& pdf) {
    const std::filesystem::path plain = pdf.string() + ".qdf";
    run_tool(
        {"qpdf", "--qdf", "--normalize-content=n", "--object-streams=disable", pdf.string(), plain.string()});
    return read_text(plain);
}

} // namespace vorlith::testing
