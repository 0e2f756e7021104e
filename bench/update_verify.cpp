// SPDX-License-Identifier: MIT
// Checking the minisign signature of a 50 MiB "ED" update package in one streamed pass, beside OpenSSL's
// BLAKE2b-512 digest of the same bytes in the same pieces, measured in the same run (target: ratio <= 1.2).
#include "platform/plugins/updater/minisign.hpp"
#include "utils/base64.hpp"

#include "support/process.hpp"
#include "support/timing.hpp"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace vorlith;

constexpr std::size_t package_bytes = 50 * 1024 * 1024;
// Both the digest and the signature check get the package through in_pieces in this size, so the
// ratio isn't affected by different chunking. 50 MiB makes exactly 800 pieces of 64 KiB.
constexpr std::size_t piece_bytes = 64 * 1024;
constexpr int rounds = 7;
constexpr double target_ratio = 1.2;

// A file that cannot be opened gives an empty string and no error here, since the stream's
// iterator then starts at its end.
std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string base64_of(const std::string& text) {
    return base64_encode({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// The last piece is cut to the bytes that are left, so a length that is no multiple of piece_bytes
// is still covered in full. Empty input never calls the sink.
template <class Sink> void in_pieces(const std::vector<std::uint8_t>& bytes, Sink&& sink) {
    for (std::size_t offset = 0; offset < bytes.size(); offset += piece_bytes) {
        sink(std::span<const std::uint8_t>(bytes).subspan(offset,
                                                          std::min(piece_bytes, bytes.size() - offset)));
    }
}

bool blake2b_digest(const std::vector<std::uint8_t>& bytes) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    bool done = EVP_DigestInit_ex(context, EVP_blake2b512(), nullptr) == 1;
    in_pieces(bytes, [&](std::span<const std::uint8_t> piece) {
        // The lambda cannot leave the loop in in_pieces, so a failed step is remembered in done.
        // The short circuit then skips the later updates and the final step, while the context is
        // still freed.
        done = done && EVP_DigestUpdate(context, piece.data(), piece.size()) == 1;
    });
    done = done && EVP_DigestFinal_ex(context, digest, &length) == 1;
    EVP_MD_CTX_free(context);
    bench::result_sink = bench::result_sink + digest[0];
    return done;
}

// Each call starts a check of its own, so a timed round covers the set-up, the streamed hashing
// and the final verdict. A false answer ends the whole benchmark in microseconds_per_call.
bool signature_check(const platform::MinisignKey& key, const platform::MinisignSignature& signature,
                     const std::vector<std::uint8_t>& bytes) {
    Result<platform::SignatureCheck> check = platform::SignatureCheck::start(key, signature);
    if (!check) {
        return false;
    }
    in_pieces(bytes, [&](std::span<const std::uint8_t> piece) { check->update(piece); });
    return check->finish().ok();
}

} // namespace

int main() {
    const std::filesystem::path folder = bench::make_temp_folder();
    std::vector<std::uint8_t> bytes(package_bytes);
    // The fixed seed gives the same package bytes on every run, while the key pair made below is
    // new each time.
    bench::Lcg random(7);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(random.next());
    }
    const std::filesystem::path package = folder / "vorlith";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file. A named stream still open here could leave minisign signing a file that is not
    // complete.
    std::ofstream(package, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::filesystem::path pub = folder / "key.pub";
    const std::filesystem::path secret = folder / "key.key";
    // With -W the secret key has no password, so neither this step nor the signing stops at a
    // prompt.
    testing::run_tool({"minisign", "-G", "-W", "-p", pub.string(), "-s", secret.string()});
    // With no signature file named, minisign writes it beside the package as the package's name
    // plus ".minisig", which is the path read below.
    testing::run_tool({"minisign", "-S", "-s", secret.string(), "-m", package.string()});
    Result<platform::MinisignKey> key = platform::parse_minisign_key(base64_of(read_all(pub)));
    Result<platform::MinisignSignature> signature =
        platform::parse_minisign_signature(base64_of(read_all(package.string() + ".minisig")));
    // The algorithm is read only once both results are known to hold a value. A prehashed
    // signature covers the BLAKE2b-512 digest of the file, which is what makes the bare digest a
    // fair reference.
    if (!key || !signature || signature->algorithm != platform::MinisignAlgorithm::Prehashed) {
        fmt::print(stderr, "minisign's key or signature could not be read\n");
        return 1;
    }

    // Rounds alternate between the two so that drift in the machine's speed touches both alike.
    std::vector<double> digest_rounds;
    std::vector<double> check_rounds;
    for (int round = 0; round < rounds; ++round) {
        // With one repeat the mean is simply the time of one whole pass in microseconds, so the
        // medians are divided by 1000 to give milliseconds.
        digest_rounds.push_back(bench::microseconds_per_call(1, [&](int) { return blake2b_digest(bytes); }));
        check_rounds.push_back(
            bench::microseconds_per_call(1, [&](int) { return signature_check(*key, *signature, bytes); }));
    }
    const double digest_ms = bench::median(digest_rounds) / 1000;
    const double check_ms = bench::median(check_rounds) / 1000;
    // The part above 1.0 is what the check costs beyond hashing: 60 ms against 50 ms gives 1.20.
    const double ratio = check_ms / digest_ms;
    fmt::print("BLAKE2b-512 of 50 MiB, OpenSSL (reference)  {:8.1f} ms\n", digest_ms);
    fmt::print(
        "minisign \"ED\" check of 50 MiB             {:8.1f} ms   ratio {:.2f}  target <= {:.1f}: {}\n",
        check_ms, ratio, target_ratio, ratio <= target_ratio ? "met" : "MISSED");
    std::filesystem::remove_all(folder);
    return 0;
}
