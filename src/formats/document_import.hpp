// SPDX-License-Identifier: MIT
#pragma once

// The document import: a file's text by the reader its extension chooses. Nothing is written.

#include "core/result.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace vorlith {

/// The extension the import compares: the final component's text after its last dot, in full Unicode lower
/// case. Empty for a component without a dot, one whose only dot leads (".md"), one ending in a dot, or an
/// extension that is not valid UTF-8.
std::string import_extension(std::string_view path);

/// The whole file as text, unchanged (a byte-order mark kept). Fails with the read error's text, or
/// "stream did not contain valid UTF-8".
Result<std::string> read_plain_text(const std::filesystem::path& path);

/// The document's text: txt, md and markdown as plain text, pdf, htm and html, rtf, docx, epub and pages
/// by their readers, each in its own form. Fails with the reader's error, or "Unsupported file format: {}"
/// with the lower-cased extension for any other.
Result<std::string> extract_text_from_file(const std::filesystem::path& path);

} // namespace vorlith
