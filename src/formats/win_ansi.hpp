// SPDX-License-Identifier: MIT
#pragma once

// WinAnsiEncoding, the byte encoding of the PDF standard fonts' text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlith {

/// The WinAnsiEncoding byte of a code point, or none when the encoding has no code for it.
std::optional<std::uint8_t> win_ansi_byte(char32_t code_point);

/// The text in WinAnsiEncoding: characters without a code are left out; invalid UTF-8 reads as U+FFFD
/// (and so is left out too).
std::string to_win_ansi(std::string_view utf8);

} // namespace vorlith
