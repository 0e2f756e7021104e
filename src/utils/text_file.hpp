// SPDX-License-Identifier: MIT
#pragma once

#include "result.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace vorlith {

/// The whole file as bytes. Fails with `cannot read "{path}": {reason}` (a folder in its place included).
Result<std::string> read_file_bytes(const std::filesystem::path& path);

/// The whole file as UTF-8 text, unchanged; text that is not valid UTF-8 fails like an unreadable file.
Result<std::string> read_utf8_file(const std::filesystem::path& path);

/// As `read_utf8_file`, but a file that does not exist gives no text instead of an error. Every other
/// failure (permissions, a folder in its place, invalid UTF-8) is still an error.
Result<std::optional<std::string>> read_utf8_file_if_present(const std::filesystem::path& path);

/// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

} // namespace vorlith
