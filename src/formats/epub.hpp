// SPDX-License-Identifier: MIT
#pragma once

// The text of EPUB books for the document import. The archive is opened for one call and closed when it
// returns; nothing is written. The steps are reported as "[EPUB import]" lines on a progress stream
// (standard error by default), which are not part of the log.

#include "core/result.hpp"
#include "formats/zip_reader.hpp"

#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <string_view>

namespace vorlith {

/// The book's text as paragraphs joined with "\n\n". The package road reads the documents of the spine
/// in reading order; when it gives nothing, for whatever reason, the fallback road reads the archive's
/// HTML documents in name order. The front and back matter of e-book sites is then trimmed, which may
/// leave the empty text. Fails with "Failed to open EPUB: {}", "Failed to read EPUB archive: {}" or the
/// fallback road's error.
Result<std::string> extract_epub(const std::filesystem::path& path, std::ostream& progress = std::cerr);

/// The fallback road: every entry named ".xhtml", ".html" or ".htm" but not a table of contents,
/// navigation or cover document, sorted by its bytes, read and joined. Fails with "No readable content
/// found in EPUB" when none gives text.
Result<std::string> extract_epub_fallback(const ZipArchive& archive, std::span<const std::string> names,
                                          std::ostream& progress = std::cerr);

/// The text without the licence, copyright and transcriber paragraphs that e-book sites put at its ends:
/// a trailing run (never the first paragraph) and a leading run of at most six. A text of fewer than three
/// paragraphs is returned unchanged.
std::string remove_boilerplate(std::string_view text);

} // namespace vorlith
