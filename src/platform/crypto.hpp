// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::platform {

/// Standard Base64 (with padding) of `bytes`.
std::string base64(std::span<const std::uint8_t> bytes);

/// The content-security-policy source naming the SHA-256 digest of `content`: "'sha256-" + Base64 + "'".
std::string sha256_source(std::string_view content);

/// `count` bytes from the system's cryptographic random source. Thread-safe.
std::vector<std::uint8_t> random_bytes(std::size_t count);

/// Lower-case hexadecimal text of `count` random bytes. Thread-safe.
std::string random_hex(std::size_t count);

/// Compares two secrets in time that does not depend on where they differ.
bool same_secret(std::string_view given, std::string_view expected);

} // namespace vorlith::platform
