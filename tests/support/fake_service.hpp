// SPDX-License-Identifier: MIT
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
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
#include <sys/socket.h>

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

/// The PEM files a fake serves TLS with.
struct TlsFiles {
    std::string certificate;
    std::string private_key;
};

/// An HTTP service on 127.0.0.1 (port chosen by the system) that records every request with all its
/// headers and answers each path by its script (200 "{}" when it has none). Points BACKEND_URL at
/// itself while it lives, so child processes started meanwhile (vorlith-devhost) reach it too; delays
/// are cut short when it goes away.
class FakeService {
public:
    FakeService() : FakeService(std::make_unique<httplib::Server>(), "http") {}
    /// The same service over TLS, serving `tls`'s certificate.
    explicit FakeService(const TlsFiles& tls)
        : FakeService(std::make_unique<httplib::SSLServer>(tls.certificate.c_str(), tls.private_key.c_str()),
                      "https") {}
    ~FakeService() {
        ::unsetenv("BACKEND_URL");
        {
            std::lock_guard guard(m_lock);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_server->stop();
        m_thread.join();
    }
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    /// The port it listens on.
    int port() const { return m_port; }

    /// "http://127.0.0.1:{port}", or "https://…" over TLS.
    std::string url() const { return m_scheme + "://127.0.0.1:" + std::to_string(m_port); }

    /// Answers the requests to `path` (exactly as received, e.g. "/api/ai/chat") by `script` from now on.
    void script(const std::string& path, Script script) {
        std::lock_guard guard(m_lock);
        m_scripts[path] = std::move(script);
    }

    /// The requests received so far, in order.
    std::vector<ReceivedRequest> requests() const {
        std::lock_guard guard(m_lock);
        return m_requests;
    }

    /// The requests received so far at `path`, in order.
    std::vector<ReceivedRequest> requests_to(std::string_view path) const {
        std::vector<ReceivedRequest> found;
        for (ReceivedRequest& request : requests()) {
            if (request.path == path) {
                found.push_back(std::move(request));
            }
        }
        return found;
    }

    /// The body of the last request to `path`, as sent; "<none>" before any.
    std::string last_body(std::string_view path) const {
        const std::vector<ReceivedRequest> found = requests_to(path);
        return found.empty() ? "<none>" : found.back().body;
    }

    /// Waits until at least `count` requests arrived; false when the time-out passes first.
    bool wait_for(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        std::unique_lock guard(m_lock);
        return m_changed.wait_for(guard, timeout, [&] { return m_requests.size() >= count; });
    }

private:
    FakeService(std::unique_ptr<httplib::Server> server, std::string scheme)
        : m_server(std::move(server)), m_scheme(std::move(scheme)) {
        m_server->new_task_queue = [] {
            return new httplib::ThreadPool(worker_count);
        };
        m_server->set_error_handler([](const httplib::Request&, httplib::Response&) {});
        const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            record(request);
            answer(script_for(request.path), response);
        };
        m_server->Post(".*", handle);
        m_server->Get(".*", handle);
        m_server->set_socket_options([this](socket_t socket) {
            httplib::default_socket_options(socket);
            m_listening = socket;
        });
        m_port = m_server->bind_to_any_port("127.0.0.1");
        // The library listens with a backlog of 5: the many requests of one test connecting at once
        // would have their connections dropped and retried a second later.
        ::listen(m_listening, listen_backlog);
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        // A stop before the loop runs would be lost, and the loop would never end.
        while (!m_server->is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::setenv("BACKEND_URL", url().c_str(), 1);
    }

    // Enough workers that every request of a test can wait in its script at once.
    static constexpr std::size_t worker_count = 64;
    static constexpr int listen_backlog = 128;

    void record(const httplib::Request& request) {
        ReceivedRequest received{request.method, request.path,
                                 request.body,   request.get_header_value("Content-Type"),
                                 std::nullopt,   {}};
        if (request.has_header("Authorization")) {
            received.authorization = request.get_header_value("Authorization");
        }
        for (const auto& [name, value] : request.headers) {
            // The server library files the peer's addresses among the headers; they were not sent.
            if (!name.starts_with("REMOTE_") && !name.starts_with("LOCAL_")) {
                received.headers.emplace_back(name, value);
            }
        }
        {
            std::lock_guard guard(m_lock);
            m_requests.push_back(std::move(received));
        }
        m_changed.notify_all();
    }

    Script script_for(const std::string& path) const {
        std::lock_guard guard(m_lock);
        const auto found = m_scripts.find(path);
        return found == m_scripts.end() ? Script{} : found->second;
    }

    /// Waits `delay`; false when the service goes away first.
    bool pause(std::chrono::milliseconds delay) const {
        std::unique_lock guard(m_lock);
        return !m_changed.wait_for(guard, delay, [&] { return m_stopping; });
    }

    void answer(const Script& script, httplib::Response& response) const {
        if (!pause(script.delay)) {
            return;
        }
        response.status = script.status;
        for (const auto& [name, value] : script.headers) {
            response.set_header(name, value);
        }
        if (script.chunks.empty()) {
            response.set_content(script.body, script.content_type);
            return;
        }
        response.set_chunked_content_provider(
            script.content_type,
            [this, script, sent = std::size_t(0)](std::size_t, httplib::DataSink& sink) mutable {
                // Returning false drops the connection without the closing chunk.
                if (script.close_after && sent == *script.close_after) {
                    return false;
                }
                if (sent == script.chunks.size()) {
                    sink.done();
                    return true;
                }
                const ScriptedChunk& chunk = script.chunks[sent++];
                if (!pause(chunk.delay)) {
                    return false;
                }
                sink.write(chunk.data.data(), chunk.data.size());
                return true;
            });
    }

    std::unique_ptr<httplib::Server> m_server;
    std::string m_scheme;
    socket_t m_listening = -1;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    std::map<std::string, Script> m_scripts;
    std::vector<ReceivedRequest> m_requests;
};

} // namespace vorlith::testing
