// SPDX-License-Identifier: MIT
#pragma once

// The text of RTF documents for the import. A small reader of its own: groups, control words and symbols,
// escapes; no layout. Pure and thread-safe.

#include "core/result.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace vorlith {

/// The characters of an RTF document: "\'hh" escapes read in the document's ANSI code page (Windows-1252
/// when it names none or one unknown here), "\uN" escapes with their "\ucN" fallback skipped, paragraphs and
/// line breaks as line feeds, tabs as tabs; the font, colour and style tables, the information group,
/// pictures and ignorable destinations left out; white space trimmed from both ends.
std::string rtf_to_text(std::string_view rtf);

/// The text of an RTF file by `rtf_to_text`. Fails with "Failed to read RTF: {}" when the file cannot be
/// read as UTF-8 text.
Result<std::string> extract_rtf(const std::filesystem::path& path);

} // namespace vorlith
