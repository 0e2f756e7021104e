// SPDX-License-Identifier: MIT
#include "utils/base64.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>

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

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    const std::size_t body = text.find_last_not_of('=') + 1;
    const std::size_t padding = text.size() - body;
    const auto in_alphabet = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '/';
    };
    if (padding > 2 ||
        !std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(body), in_alphabet)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3);
    const int decoded = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (decoded < 0) {
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(decoded) - padding);
    return bytes;
}

} // namespace vorlith
