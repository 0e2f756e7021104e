// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vorlith {

/// Standard Base64 (A-Z a-z 0-9 + /, "=" padding, no line breaks) of the bytes. Thread-safe.
std::string base64_encode(std::span<const std::uint8_t> bytes);

/// The bytes of strict standard Base64: the RFC 4648 alphabet, "=" padding wherever the standard puts it,
/// zero bits after the last symbol, no white space. Fails naming the bad symbol and its offset, the bad
/// padding or the bad length. Thread-safe.
Result<std::string> base64_decode(std::string_view text);

} // namespace vorlith
