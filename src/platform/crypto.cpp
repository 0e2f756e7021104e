// SPDX-License-Identifier: MIT
#include "platform/crypto.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <stdexcept>

namespace vorlith::platform {

// Sizes the text up front: four characters for each group of three bytes begun, so 4 bytes give 8
// characters and no bytes give an empty text. `EVP_EncodeBlock` also writes a closing zero, which
// lands on the string's own terminator.
std::string base64(std::span<const std::uint8_t> bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::string sha256_source(std::string_view content) {
    std::array<std::uint8_t, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(content.data()), content.size(), digest.data());
    // The single quotes belong to the policy syntax. A digest of 32 bytes becomes 44 Base64
    // characters.
    return "'sha256-" + base64(digest) + "'";
}

std::vector<std::uint8_t> random_bytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    // Without a working random source no nonce or token can be trusted, so this is fatal to the caller.
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
        throw std::runtime_error("the system's random source failed");
    }
    return bytes;
}

// `count` counts bytes, not characters: 16 gives 32 digits. The high half of a byte comes first,
// so 0x3f becomes "3f".
std::string random_hex(std::size_t count) {
    constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (const std::uint8_t byte : random_bytes(count)) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0f]);
    }
    return text;
}

bool same_secret(std::string_view given, std::string_view expected) {
    // `CRYPTO_memcmp` reads the same number of bytes from both sides, so the lengths must be
    // compared first.
    return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

} // namespace vorlith::platform
