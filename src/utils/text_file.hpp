// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorlith {

/// The reason given for a file whose bytes are not valid UTF-8.
inline constexpr std::string_view invalid_utf8_reason = "stream did not contain valid UTF-8";

/// The whole content of a UTF-8 text file. Fails with `cannot read "{path}": {reason}` when the file cannot
/// be opened or read (missing, no permission, a folder) or does not hold valid UTF-8.
Result<std::string> read_text_file(const std::filesystem::path& path);

/// As `read_text_file`, but a file that does not exist gives no text instead of an error; every other
/// failure (no permission, a folder in its place, invalid UTF-8) is still an error.
Result<std::optional<std::string>> read_text_file_if_present(const std::filesystem::path& path);

/// The whole content of a file as bytes, whatever they hold. Fails like `read_text_file`.
Result<std::string> read_file_bytes(const std::filesystem::path& path);

} // namespace vorlith
