// SPDX-License-Identifier: MIT
#include "platform/plugins/updater/minisign.hpp"

#include "utils/base64.hpp"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <algorithm>
#include <optional>

namespace vorlith::platform {

namespace {

// Reads minisign keys and signatures and checks a file against them with OpenSSL. Both texts
// arrive inside an outer Base64 layer; once it is removed, the parsers check line count, comment
// prefixes and decoded sizes before they cut out any field. A check is started with the parsed key
// and signature, fed the file's bytes in order, and finished once. The algorithm named in the
// signature decides whether it carries a running digest or the bytes themselves.
constexpr std::string_view untrusted_prefix = "untrusted comment: ";
constexpr std::string_view trusted_prefix = "trusted comment: ";
constexpr std::size_t algorithm_bytes = 2;
// Decoded, a key line is 2 + 8 + 32 = 42 bytes: algorithm, key id, key.
constexpr std::size_t key_line_bytes = algorithm_bytes + 8 + 32;
// Decoded, a signature line is 2 + 8 + 64 = 74 bytes: algorithm, key id, signature.
constexpr std::size_t signature_line_bytes = algorithm_bytes + 8 + 64;

/// The lines of a file given as Base64 text, without their line ends; trailing empty lines dropped.
Result<std::vector<std::string>> file_lines(std::string_view base64_file, std::string_view what) {
    const Result<std::string> bytes = base64_decode(base64_file);
    if (!bytes) {
        return fail(fmt::format("the {} is not Base64 text", what));
    }
    std::vector<std::string> lines;
    std::string_view rest(*bytes);
    while (!rest.empty()) {
        // Without a line feed `find` gives npos, which is cut to the remaining length, so an
        // unended last line is kept.
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        // Steps over the line feed too, but not past the end: for "ab\ncd" the first pass removes
        // 3 characters and the second 2.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    // The parsers compare exact line counts, so blank lines at the end must not add to them.
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

/// The bytes of a Base64 line that must hold exactly `size` bytes.
std::optional<std::vector<std::uint8_t>> line_bytes(std::string_view line, std::size_t size) {
    const Result<std::string> bytes = base64_decode(line);
    if (!bytes || bytes->size() != size) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

// `copy_n` checks no bounds, so the caller must make sure that `at + N` stays within `bytes`; the
// exact sizes demanded by `line_bytes` do that.
template <std::size_t N>
std::array<std::uint8_t, N> slice(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::array<std::uint8_t, N> part{};
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), N, part.begin());
    return part;
}

// Reads two bytes unchecked, so both arguments need at least two. Case matters: "ED" and "Ed" are
// different algorithms.
bool algorithm_is(const std::vector<std::uint8_t>& bytes, std::string_view name) {
    return bytes[0] == static_cast<std::uint8_t>(name[0]) && bytes[1] == static_cast<std::uint8_t>(name[1]);
}

struct PkeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct DigestDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestDeleter>;

/// True when `signature` is the Ed25519 signature of `message` by `key`.
bool ed25519_verifies(const std::array<std::uint8_t, 32>& key, std::span<const std::uint8_t> signature,
                      std::span<const std::uint8_t> message) {
    const std::unique_ptr<EVP_PKEY, PkeyDeleter> public_key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
    const DigestContext context(EVP_MD_CTX_new());
    // Ed25519 does its own hashing, so OpenSSL takes no digest type here and needs the whole
    // message in a single call.
    if (!public_key || !context ||
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, public_key.get()) != 1) {
        return false;
    }
    // Only 1 means a match; OpenSSL uses other values for a mismatch or an error, and both count
    // as not verified.
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(),
                            message.size()) == 1;
}

} // namespace

Result<MinisignKey> parse_minisign_key(std::string_view base64_file) {
    Result<std::vector<std::string>> lines = file_lines(base64_file, "update public key");
    if (!lines) {
        return lines.error();
    }
    if (lines->size() != 2 || !(*lines)[0].starts_with(untrusted_prefix)) {
        return fail(
            "the update public key is not a minisign public-key file (a comment line and a key line)");
    }
    const std::optional<std::vector<std::uint8_t>> bytes = line_bytes((*lines)[1], key_line_bytes);
    if (!bytes || !algorithm_is(*bytes, "Ed")) {
        return fail("the update public key's key line is not a minisign Ed25519 key");
    }
    // Bytes 2 to 9 are the id and bytes 10 to 41 the key.
    return MinisignKey{slice<8>(*bytes, algorithm_bytes), slice<32>(*bytes, algorithm_bytes + 8)};
}

Result<MinisignSignature> parse_minisign_signature(std::string_view base64_file) {
    Result<std::vector<std::string>> lines = file_lines(base64_file, "update signature");
    if (!lines) {
        return lines.error();
    }
    // The first line is checked for its prefix and then dropped, as neither signature covers it.
    if (lines->size() != 4 || !(*lines)[0].starts_with(untrusted_prefix) ||
        !(*lines)[2].starts_with(trusted_prefix)) {
        return fail("the update signature is not a minisign signature file");
    }
    const std::optional<std::vector<std::uint8_t>> bytes = line_bytes((*lines)[1], signature_line_bytes);
    if (!bytes) {
        return fail("the update signature's signature line is malformed");
    }
    MinisignSignature signature;
    if (algorithm_is(*bytes, "ED")) {
        signature.algorithm = MinisignAlgorithm::Prehashed;
    } else if (algorithm_is(*bytes, "Ed")) {
        signature.algorithm = MinisignAlgorithm::Legacy;
    } else {
        return fail("the update signature uses an unknown signature algorithm");
    }
    signature.key_id = slice<8>(*bytes, algorithm_bytes);
    signature.signature = slice<64>(*bytes, algorithm_bytes + 8);
    // The prefix is cut off because the global signature covers only the text after it.
    signature.trusted_comment = (*lines)[2].substr(trusted_prefix.size());
    // This line holds the bare 64 bytes, with no algorithm or key id in front.
    const std::optional<std::vector<std::uint8_t>> global = line_bytes((*lines)[3], 64);
    if (!global) {
        return fail("the update signature's trusted-comment signature is malformed");
    }
    signature.global_signature = slice<64>(*global, 0);
    return signature;
}

// Goes from the last byte to the first and keeps leading zeros: the bytes 01 02 03 04 05 06 07 08
// print as 0807060504030201.
std::string key_id_text(const MinisignKeyId& id) {
    std::string text;
    for (auto byte = id.rbegin(); byte != id.rend(); ++byte) {
        text += fmt::format("{:02X}", *byte);
    }
    return text;
}

// Defined here so that the header needs no OpenSSL. A non-null `digest` is what marks the
// prehashed mode in `update` and `finish`.
struct SignatureCheck::State {
    MinisignKey key;
    MinisignSignature signature;
    /// "ED": the running BLAKE2b-512 digest.
    DigestContext digest;
    /// "Ed": the file's bytes.
    std::vector<std::uint8_t> bytes;
    bool digest_failed = false;
};

Result<SignatureCheck> SignatureCheck::start(const MinisignKey& key, MinisignSignature signature) {
    // The id only tells which key was used and gives a clearer error early; the proof is left to
    // `finish`.
    if (signature.key_id != key.id) {
        return fail(fmt::format("the update is signed with another key ({}) than this program trusts ({})",
                                key_id_text(signature.key_id), key_id_text(key.id)));
    }
    auto state = std::make_unique<State>(State{key, std::move(signature), nullptr, {}, false});
    if (state->signature.algorithm == MinisignAlgorithm::Prehashed) {
        state->digest.reset(EVP_MD_CTX_new());
        if (!state->digest || EVP_DigestInit_ex(state->digest.get(), EVP_blake2b512(), nullptr) != 1) {
            return fail("OpenSSL cannot compute BLAKE2b-512 digests");
        }
    }
    return SignatureCheck(std::move(state));
}

SignatureCheck::SignatureCheck(std::unique_ptr<State> state) : m_state(std::move(state)) {}
// The moves and the destructor are defaulted here, where `State` is complete, because `unique_ptr`
// cannot delete an incomplete type.
SignatureCheck::SignatureCheck(SignatureCheck&&) noexcept = default;
SignatureCheck& SignatureCheck::operator=(SignatureCheck&&) noexcept = default;
SignatureCheck::~SignatureCheck() = default;

void SignatureCheck::update(std::span<const std::uint8_t> bytes) {
    if (m_state->digest) {
        // `update` reports nothing itself, so a failure is remembered, and later successes do not
        // clear it, until `finish` reads it.
        m_state->digest_failed |= EVP_DigestUpdate(m_state->digest.get(), bytes.data(), bytes.size()) != 1;
    } else {
        m_state->bytes.insert(m_state->bytes.end(), bytes.begin(), bytes.end());
    }
}

// Call it once, after the last `update`: finalising ends the digest, which then takes no more
// bytes.
Result<void> SignatureCheck::finish() {
    const MinisignSignature& signature = m_state->signature;
    std::span<const std::uint8_t> message = m_state->bytes;
    // Declared outside the branch because `message` points into it until the signature has been
    // verified.
    std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
    if (m_state->digest) {
        unsigned int length = 0;
        if (m_state->digest_failed ||
            EVP_DigestFinal_ex(m_state->digest.get(), digest.data(), &length) != 1) {
            return fail("OpenSSL could not finish the BLAKE2b-512 digest of the update");
        }
        message = std::span<const std::uint8_t>(digest.data(), length);
    }
    if (!ed25519_verifies(m_state->key.key, signature.signature, message)) {
        return fail("the update's signature does not match the downloaded file");
    }
    // The global signature covers the 64 signature bytes followed by the comment, so an
    // 8-character comment makes a message of 72 bytes.
    std::vector<std::uint8_t> signed_comment(signature.signature.begin(), signature.signature.end());
    signed_comment.insert(signed_comment.end(), signature.trusted_comment.begin(),
                          signature.trusted_comment.end());
    if (!ed25519_verifies(m_state->key.key, signature.global_signature, signed_comment)) {
        return fail("the update signature's trusted comment does not match its signature");
    }
    return {};
}

} // namespace vorlith::platform
