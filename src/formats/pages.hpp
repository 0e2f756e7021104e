// SPDX-License-Identifier: MIT
#pragma once

// The text of Pages documents for the import: the archive's first XML entry with its tags removed.

#include "core/result.hpp"

#include <filesystem>
#include <string>

namespace vorlith {

/// The text of the entry "content.xml" (the body of a file shaped like an OpenDocument text), else of the
/// first entry, in archive order, whose name ends in ".xml", as one line by `html_to_line` with the XML
/// references decoded. Fails with "Failed to open Pages file: {}", "Failed to read Pages archive: {}",
/// "Failed to read archive entry: {}", "Failed to read XML content: {}" (the entry is unreadable or not
/// UTF-8) or "No readable content found in Pages file".
Result<std::string> extract_pages(const std::filesystem::path& path);

} // namespace vorlith
