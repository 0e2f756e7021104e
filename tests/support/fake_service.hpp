// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <strings.h>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace vorlith::testing {

/// One request the fake service received.
struct ReceivedRequest {
    std::string method;
    std::string path;
    std::string body;
    std::string content_type;
    std::optional<std::string> authorization;
    /// Every header line as sent, by name (without case) in sorted order.
    std::vector<std::pair<std::string, std::string>> headers;

    /// The value of the header named `name` (compared without case), or none.
    std::optional<std::string> header(std::string_view name) const {
        for (const auto& [key, value] : headers) {
            if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) {
                return value;
            }
        }
        return std::nullopt;
    }
};

/// One piece of a scripted body, sent after its delay.
struct ScriptedChunk {
    std::chrono::milliseconds delay{0};
    std::string data;
};

/// How the fake answers the requests to one path.
struct Script {
    int status = 200;
    std::string content_type = "application/json";
    /// Headers besides Content-Type.
    std::vector<std::pair<std::string, std::string>> headers;
    /// The body, sent whole with its length when `chunks` is empty.
    std::string body = "{}";
    /// Silence before the status line.
    std::chrono::milliseconds delay{0};
    /// A body sent in timed pieces (chunked): a stall is a piece with a long delay, an event stream is
    /// pieces such as "data: {...}\n\n".
    std::vector<ScriptedChunk> chunks;
    /// Closes the connection after this many pieces, without ending the body.
    std::optional<std::size_t> close_after;
};

/// A script that sends `body` whole with `status`.
inline Script answer(std::string body, int status = 200) {
    return Script{.status = status, .body = std::move(body)};
}

/// The PEM files a fake serves TLS with.
struct TlsFiles {
    std::string certificate;
    std::string private_key;
};

/// An HTTP service on 127.0.0.1 (port chosen by the system) that records every request with all its
/// headers and answers each path by its script (200 "{}" when it has none). Points BACKEND_URL at
/// itself while it lives, so child processes started meanwhile (vorlith-devhost) reach it too; delays
/// are cut short when it goes away. The server library stays in fake_service.cpp, compiled once.
class FakeService {
public:
    FakeService();
    /// The same service over TLS, serving `tls`'s certificate.
    explicit FakeService(const TlsFiles& tls);
    ~FakeService();
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    /// The port it listens on.
    int port() const { return m_port; }

    /// "http://127.0.0.1:{port}", or "https://…" over TLS.
    std::string url() const { return m_scheme + "://127.0.0.1:" + std::to_string(m_port); }

    /// Answers the requests to `path` (exactly as received, e.g. "/api/ai/chat") by `script` from now on.
    void script(const std::string& path, Script script);

    /// The requests received so far, in order.
    std::vector<ReceivedRequest> requests() const;

    /// The requests received so far at `path`, in order.
    std::vector<ReceivedRequest> requests_to(std::string_view path) const;

    /// The body of the last request to `path`, as sent; "<none>" before any.
    std::string last_body(std::string_view path) const;

    /// Waits until at least `count` requests arrived; false when the time-out passes first.
    bool wait_for(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    FakeService(std::unique_ptr<httplib::Server> server, std::string scheme);

    void record(const httplib::Request& request);
    Script script_for(const std::string& path) const;
    /// Waits `delay`; false when the service goes away first.
    bool pause(std::chrono::milliseconds delay) const;
    void answer(const Script& script, httplib::Response& response) const;

    std::unique_ptr<httplib::Server> m_server;
    std::string m_scheme;
    int m_listening = -1;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    std::map<std::string, Script> m_scripts;
    std::vector<ReceivedRequest> m_requests;
};

} // namespace vorlith::testing
