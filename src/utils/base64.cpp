// SPDX-License-Identifier: MIT
#include "utils/base64.hpp"

#include <openssl/evp.h>

#include <algorithm>

namespace vorlith {

namespace {

// Whole groups of three bytes, so that only the last chunk carries padding.
constexpr std::size_t chunk_bytes = 3 * 1024 * 1024;

} // namespace

std::string base64_encode(std::span<const std::uint8_t> bytes) {
    std::string text((bytes.size() + 2) / 3 * 4, '\0');
    auto* out = reinterpret_cast<unsigned char*>(text.data());
    for (std::size_t offset = 0; offset < bytes.size(); offset += chunk_bytes) {
        const std::size_t length = std::min(chunk_bytes, bytes.size() - offset);
        out += EVP_EncodeBlock(out, bytes.data() + offset, static_cast<int>(length));
    }
    return text;
}

} // namespace vorlith
