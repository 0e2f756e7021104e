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
/// HTML documents in name order. What an e-book distributor added is then trimmed (`remove_boilerplate`),
/// which may leave the empty text. Fails with "Failed to open EPUB: {}", "Failed to read EPUB archive: {}" or
/// the fallback road's error.
Result<std::string> extract_epub(const std::filesystem::path& path, std::ostream& progress = std::cerr);

/// The fallback road: every entry named ".xhtml", ".html" or ".htm" but not a table of contents,
/// navigation or cover document, sorted by its bytes, read and joined. Fails with "No readable content
/// found in EPUB" when none gives text.
Result<std::string> extract_epub_fallback(const ZipArchive& archive, std::span<const std::string> names,
                                          std::ostream& progress = std::cerr);

/// The book's documents joined with "\n\n", without what an e-book distributor added: the leading and
/// trailing documents that are the distributor's entirely (they name a distributor and hold nothing but
/// licence, copyright, transcriber or web-address paragraphs), and the text up to its start marker and from
/// its end marker ("*** START OF THE PROJECT GUTENBERG EBOOK …", "*** END OF …"). A paragraph of the
/// book itself is never cut, whatever it says.
std::string remove_boilerplate(std::span<const std::string> documents);

} // namespace vorlith
