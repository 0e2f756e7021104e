// SPDX-License-Identifier: MIT
#pragma once

#include "core/json.hpp"
#include "support/process.hpp"
#include "support/temp_folder.hpp"
#include "utils/base64.hpp"

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace vorlith::testing {

/// The updater's test key pair (the key test builds trust).
inline std::filesystem::path test_update_key(std::string_view extension) {
    return std::filesystem::path(VORLITH_FIXTURES) / "updater" / ("test." + std::string(extension));
}

// Throws where read_text would return "<missing>", so an absent key or signature stops the test
// instead of being encoded as if it were content.
inline std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string base64_of(std::string_view text) {
    return base64_encode({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

/// The Base64 text of a minisign public-key file, as the definition carries it.
inline std::string public_key_setting(const std::filesystem::path& pub) {
    // The whole file is encoded, its comment line included, not just the key line.
    return base64_of(file_text(pub));
}

/// Signs `file` with minisign's secret key `key` ("ED", or the legacy "Ed") and returns the signature
/// file's text.
inline std::string minisign(const std::filesystem::path& file, const std::filesystem::path& key, bool legacy,
                            const std::string& trusted_comment = "timestamp:1797000000\tfile:vorlith") {
    // The signature lands beside the signed file: "app.bin" gives "app.bin.minisig". The folder of
    // `file` must therefore be writable.
    const std::filesystem::path signature = file.string() + ".minisig";
    std::vector<std::string> argv{"minisign", "-S",           "-s", key.string(),
                                  "-m",       file.string(),  "-x", signature.string(),
                                  "-t",       trusted_comment};
    if (legacy) {
        argv.push_back("-l");
    }
    run_tool(argv);
    return file_text(signature);
}

/// How the package server sends the package.
enum class Delivery { WithLength, WithoutLength, CutHalfWay };

/// An update server on 127.0.0.1 (port chosen by the system): "/latest.json" answers the manifest,
/// "/package" the package bytes as `delivery` says.
class UpdateServer {
public:
    UpdateServer() {
        // The handlers capture `this` and run on the server's own threads, so they take the lock
        // before touching the manifest or package.
        m_server.Get("/latest.json", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard guard(m_lock);
            response.set_content(m_manifest, "application/json");
        });
        m_server.Get("/package", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard guard(m_lock);
            serve_package(response);
        });
        // Binding before the thread starts makes the port known here, so origin() is usable as
        // soon as the constructor returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits until the server really runs; otherwise an early request, or a stop() from a
        // short-lived object, could come before listening has begun.
        while (!m_server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~UpdateServer() {
        // stop() makes listen_after_bind return, which lets the join finish. The join has to
        // happen before the members used by the handlers are destroyed.
        m_server.stop();
        m_thread.join();
    }
    UpdateServer(const UpdateServer&) = delete;
    UpdateServer& operator=(const UpdateServer&) = delete;

    /// "http://127.0.0.1:{port}".
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    void set_manifest(std::string text) {
        std::lock_guard guard(m_lock);
        m_manifest = std::move(text);
    }

    void set_package(std::string bytes, Delivery delivery = Delivery::WithLength) {
        // Bytes and delivery change under one lock, so a request never pairs the new package with
        // the old way of sending it.
        std::lock_guard guard(m_lock);
        m_package = std::move(bytes);
        m_delivery = delivery;
    }

    /// A manifest offering `version` for linux-x86_64 at this server's "/package" with `signature_file`
    /// (the signature file's text).
    std::string manifest_for(const std::string& version, const std::string& signature_file) const {
        // Only builds the text; the test still has to pass it to set_manifest, perhaps after
        // altering it. The signature file is Base64-encoded whole, the same way as
        // public_key_setting does for the key.
        return json{
            {"version", version},
            {"notes", "Fixes"},
            {"pub_date", "2026-12-01T10:00:00Z"},
            {"platforms",
             {{"linux-x86_64", {{"url", origin() + "/package"}, {"signature", base64_of(signature_file)}}}}}}
            .dump();
    }

private:
    static constexpr std::size_t piece_bytes = 16 * 1024;

    // The caller must hold m_lock. Taking it here again would deadlock, since std::mutex is not
    // recursive.
    void serve_package(httplib::Response& response) const {
        // The providers below run after the handler has returned and released the lock, so they
        // capture a copy that a later set_package cannot change.
        const std::string bytes = m_package;
        if (m_delivery == Delivery::WithoutLength) {
            // Chunked sending carries no Content-Length; the client learns of the end only from
            // the closing chunk that done() sends.
            response.set_chunked_content_provider(
                "application/octet-stream", [bytes](std::size_t offset, httplib::DataSink& sink) {
                    if (offset >= bytes.size()) {
                        sink.done();
                        return true;
                    }
                    // A package of 40000 bytes goes out as pieces of 16384, 16384 and 7232 bytes.
                    const std::size_t length = std::min(piece_bytes, bytes.size() - offset);
                    sink.write(bytes.data() + offset, length);
                    return true;
                });
            return;
        }
        const bool cut = m_delivery == Delivery::CutHalfWay;
        response.set_content_provider(bytes.size(), "application/octet-stream",
                                      [bytes, cut](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          // Returning false drops the connection before the promised length.
                                          if (cut && offset >= bytes.size() / 2) {
                                              return false;
                                          }
                                          const std::size_t length =
                                              std::min(piece_bytes, bytes.size() - offset);
                                          sink.write(bytes.data() + offset, length);
                                          return true;
                                      });
    }

    httplib::Server m_server;
    int m_port = 0;
    // Started in the constructor's body, not here, so the lock and contents declared below exist
    // before a handler can run.
    std::thread m_thread;
    mutable std::mutex m_lock;
    // Until set_manifest is called, the server answers with valid JSON that offers nothing.
    std::string m_manifest = "{}";
    std::string m_package;
    Delivery m_delivery = Delivery::WithLength;
};

} // namespace vorlith::testing
