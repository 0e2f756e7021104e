// SPDX-License-Identifier: MIT
// The aiosmtpd peer of tests/support/smtp_peer.py, started for one test.
#pragma once

#include "support/process.hpp"
#include "support/self_signed.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::testing {

/// The password the peer accepts, for the user "writer".
inline constexpr std::string_view smtp_peer_password = "s3cret-pass";

/// A local SMTP peer (aiosmtpd) started for one test, recording what it receives.
class SmtpPeer {
public:
    // Starts the script and blocks until it has printed its port, so a constructed peer can be
    // connected to through port() at once.
    SmtpPeer(const std::filesystem::path& folder, const std::string& mode, const TlsFiles& tls,
             const std::vector<std::string>& options = {})
        : m_record(folder / fmt::format("peer-{}.jsonl", next_number())) {
        std::vector<std::string> argv{"/usr/bin/python3",
                                      VORLITH_FIXTURES "/../support/smtp_peer.py",
                                      "--mode",
                                      mode,
                                      "--cert",
                                      tls.certificate,
                                      "--key",
                                      tls.private_key,
                                      "--record",
                                      m_record.string(),
                                      "--password",
                                      std::string(smtp_peer_password)};
        // The caller's options follow the fixed ones, so they can add to the command line but not
        // displace the mode or the files.
        argv.insert(argv.end(), options.begin(), options.end());
        m_process = spawn_with_output(argv, environment());
        // The first line of the child's standard output is the port. An empty result after up to
        // 20 seconds counts as a failed start.
        const std::string port = read_line(m_process.stdout_fd, 20000);
        if (port.empty()) {
            // A constructor that throws gets no destructor call, so the child has to be ended
            // here.
            terminate(m_process.pid);
            throw std::runtime_error("the SMTP peer did not start");
        }
        m_port = static_cast<std::uint16_t>(std::stoi(port));
    }
    ~SmtpPeer() {
        terminate(m_process.pid);
        ::close(m_process.stdout_fd);
    }
    SmtpPeer(const SmtpPeer&) = delete;
    SmtpPeer& operator=(const SmtpPeer&) = delete;

    std::uint16_t port() const { return m_port; }

    /// The messages received, in order.
    std::vector<nlohmann::ordered_json> messages() const {
        // The record is read afresh on each call, one JSON document per line, so a later call also
        // sees messages that came in since. A record that cannot be opened gives an empty list,
        // and a line that is not JSON throws.
        std::vector<nlohmann::ordered_json> received;
        std::ifstream file(m_record);
        for (std::string line; std::getline(file, line);) {
            received.push_back(nlohmann::ordered_json::parse(line));
        }
        return received;
    }

private:
    // Counts through the whole process, so several peers sharing a folder write to separate
    // records: peer-1.jsonl, then peer-2.jsonl.
    static int next_number() {
        static int number = 0;
        return ++number;
    }
    static std::vector<std::string> environment() {
        std::vector<std::string> entries;
        // The environ array has no length; a null pointer marks its end.
        for (char** entry = environ; *entry != nullptr; ++entry) {
            entries.emplace_back(*entry);
        }
        return entries;
    }

    std::filesystem::path m_record;
    ChildProcess m_process;
    std::uint16_t m_port = 0;
};

/// The bytes of a base64 text, skipping any character outside the alphabet.
inline std::string decoded_base64(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Each character adds six bits to the buffer, and `bits` counts those not yet written out. For
    // "TWFu", T (19) and W (22) give 1238 with 12 bits; shifting by 4 yields 77, the letter M, and
    // 4 bits stay for the next byte.
    unsigned int buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const std::size_t value = alphabet.find(c);
        if (value == std::string::npos) {
            continue;
        }
        buffer = (buffer << 6) | static_cast<unsigned int>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // The mask drops higher bits that already went out in earlier bytes. Bits left over at
            // the end, fewer than eight, are discarded.
            out += static_cast<char>((buffer >> bits) & 0xff);
        }
    }
    return out;
}

} // namespace vorlith::testing
