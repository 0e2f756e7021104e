// SPDX-License-Identifier: MIT
#include "utils/base64.hpp"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>

namespace vorlith {

namespace {

// Whole groups of three bytes, so that only the last chunk carries padding.
constexpr std::size_t chunk_bytes = 3 * 1024 * 1024;

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int symbol_value(char c) {
    const std::size_t found = alphabet.find(c);
    return found == std::string_view::npos ? -1 : static_cast<int>(found);
}

/// A symbol as a message shows it: printable ASCII quoted, anything else as its byte.
std::string shown_symbol(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return std::isprint(byte) != 0 ? fmt::format("\"{}\"", c) : fmt::format("byte 0x{:02X}", byte);
}

/// Refuses what a strict decoder cannot read before decoding: a foreign symbol, "=" anywhere but at the
/// end of the last group, a length that no padding explains.
Result<void> check_shape(std::string_view text) {
    const std::size_t padding_start = std::min(text.find('='), text.size());
    for (std::size_t i = 0; i < padding_start; ++i) {
        if (symbol_value(text[i]) < 0) {
            return fail(fmt::format("invalid symbol {} at offset {}", shown_symbol(text[i]), i));
        }
    }
    const std::size_t padding = text.size() - padding_start;
    for (std::size_t i = padding_start; i < text.size(); ++i) {
        if (text[i] != '=') {
            return symbol_value(text[i]) < 0
                       ? fail(fmt::format("invalid symbol {} at offset {}", shown_symbol(text[i]), i))
                       : fail(fmt::format("invalid padding at offset {}", padding_start));
        }
    }
    if (padding == 0) {
        if (text.size() % 4 == 1) {
            return fail(fmt::format("invalid length {}", text.size()));
        }
        return text.size() % 4 == 0 ? Result<void>() : fail("missing padding");
    }
    if (padding > 2 || text.size() % 4 != 0 || padding_start % 4 < 2) {
        return fail(fmt::format("invalid padding at offset {}", padding_start));
    }
    return {};
}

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

Result<std::string> base64_decode(std::string_view text) {
    if (Result<void> checked = check_shape(text); !checked) {
        return checked.error();
    }
    const std::string_view symbols = text.substr(0, std::min(text.find('='), text.size()));
    std::string bytes;
    bytes.reserve(symbols.size() / 4 * 3 + 2);
    std::uint32_t bits = 0;
    int bit_count = 0;
    for (const char c : symbols) {
        bits = (bits << 6) | static_cast<std::uint32_t>(symbol_value(c));
        bit_count += 6;
        if (bit_count >= 8) {
            bit_count -= 8;
            bytes += static_cast<char>((bits >> bit_count) & 0xff);
        }
    }
    // The bits left over after the last byte must be zero, or two texts would give one content.
    if ((bits & ((1u << bit_count) - 1)) != 0) {
        const std::size_t last = symbols.size() - 1;
        return fail(fmt::format("invalid last symbol {} at offset {}", shown_symbol(symbols[last]), last));
    }
    return bytes;
}

} // namespace vorlith
