// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::platform {

using MinisignKeyId = std::array<std::uint8_t, 8>;

/// A minisign public key: the id every signature made with it names, and the Ed25519 key.
struct MinisignKey {
    MinisignKeyId id{};
    std::array<std::uint8_t, 32> key{};
};

/// How the file was signed: "ED" signs the BLAKE2b-512 digest of the file, the legacy "Ed" the file itself.
enum class MinisignAlgorithm { Prehashed, Legacy };

/// A minisign signature: the file's signature, and the global signature that binds the trusted comment to
/// it.
struct MinisignSignature {
    MinisignAlgorithm algorithm = MinisignAlgorithm::Prehashed;
    MinisignKeyId key_id{};
    std::array<std::uint8_t, 64> signature{};
    std::string trusted_comment;
    std::array<std::uint8_t, 64> global_signature{};
};

/// The key of a minisign public-key file given as one Base64 text (the comment line and the key line).
Result<MinisignKey> parse_minisign_key(std::string_view base64_file);

/// The signature of a minisign signature file given as one Base64 text (the untrusted comment, the
/// signature line, the trusted comment and the global signature line).
Result<MinisignSignature> parse_minisign_signature(std::string_view base64_file);

/// The key id as minisign prints it: 16 upper-case hexadecimal digits of the little-endian number.
std::string key_id_text(const MinisignKeyId& id);

/// Checks a file against its signature while its bytes go by, in one pass: "ED" digests them as they
/// come, the legacy "Ed" keeps them until `finish`.
class SignatureCheck {
public:
    /// A check of a file signed with `signature`; refused when the signature names another key than `key`.
    static Result<SignatureCheck> start(const MinisignKey& key, MinisignSignature signature);

    SignatureCheck(SignatureCheck&&) noexcept;
    SignatureCheck& operator=(SignatureCheck&&) noexcept;
    ~SignatureCheck();

    /// Adds the next bytes of the file.
    void update(std::span<const std::uint8_t> bytes);

    /// Verifies the file's signature over the bytes given, then the trusted comment's. The error says
    /// which one does not match.
    Result<void> finish();

private:
    struct State;
    explicit SignatureCheck(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
};

} // namespace vorlith::platform
