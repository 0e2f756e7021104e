// SPDX-License-Identifier: MIT
#pragma once

// The text of a PDF file for the import: the document loaded with qpdf, private-use glyphs corrected
// from its fonts, and each page's text laid out by a helper process of ours, so that a reader that crashes
// or hangs on a page costs that page and never the application.

#include "core/result.hpp"

#include <chrono>
#include <filesystem>
#include <string>

namespace vorlith {

/// The helper program that writes each page's text over a pipe, and how long one page may take.
struct PdfPageReader {
    std::filesystem::path program;
    std::chrono::milliseconds page_time_limit;
};

/// The helper "vorlith-pdf-pages" beside the running executable, 30 seconds a page.
PdfPageReader default_pdf_page_reader();

/// The document's text as paragraphs separated by blank lines; empty for a document without text.
/// Writes three "[PDF import]" lines to standard error.
Result<std::string> extract_pdf(const std::filesystem::path& path);

/// As above, with the page text read through `reader`.
Result<std::string> extract_pdf(const std::filesystem::path& path, const PdfPageReader& reader);

} // namespace vorlith
