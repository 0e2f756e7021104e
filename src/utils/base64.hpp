// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

/// Standard Base64 (A-Z a-z 0-9 + /, "=" padding, no line breaks) of the bytes. Thread-safe.
std::string base64_encode(std::span<const std::uint8_t> bytes);

/// The bytes of standard Base64 text with its padding; none when the text is anything else (a line break,
/// a character outside the alphabet, a missing or misplaced "="). Thread-safe.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

} // namespace vorlith
