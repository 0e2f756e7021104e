// SPDX-License-Identifier: MIT
#pragma once

// The text of DOCX documents for the import: the package's main part read with pugixml, its elements
// matched by namespace name rather than by prefix. Pure and thread-safe.

#include "core/result.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace vorlith {

/// The text of a WordprocessingML main part: a line for each paragraph of the body (a table's cell
/// paragraphs in order), each ended by a line feed, nothing trimmed. Runs count inside links, tracked
/// insertions, smart tags, simple fields and content controls; a tab is a tab, a break a line feed;
/// deleted text, field codes and drawings leave nothing. Fails with the XML parser's description, or
/// when the part holds no document body.
Result<std::string> docx_body_text(std::string_view document_xml);

/// The text of a DOCX file by `docx_body_text`, from the part its officeDocument relationship names (else
/// "word/document.xml"). Fails with "Failed to read DOCX: {}" when the file cannot be opened and with
/// "Failed to parse DOCX: {}" when it is no readable package.
Result<std::string> extract_docx(const std::filesystem::path& path);

} // namespace vorlith
