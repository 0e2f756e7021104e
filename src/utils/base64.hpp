// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vorlith {

/// Standard Base64 (A-Z a-z 0-9 + /, "=" padding, no line breaks) of the bytes. Thread-safe.
std::string base64_encode(std::span<const std::uint8_t> bytes);

} // namespace vorlith
