// SPDX-License-Identifier: MIT
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vorlith::testing {

/// One request the fake service received.
struct ReceivedRequest {
    std::string method;
    std::string path;
    std::string body;
    std::string content_type;
    std::optional<std::string> authorization;
};

/// An HTTP service on 127.0.0.1 (port chosen by the system) that records every request and answers 200.
/// Points BACKEND_URL at itself while it lives.
class FakeService {
public:
    FakeService() {
        m_server.set_error_handler([](const httplib::Request&, httplib::Response&) {});
        m_server.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            record(request);
            response.set_content("{}", "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        ::setenv("BACKEND_URL", url().c_str(), 1);
    }
    ~FakeService() {
        ::unsetenv("BACKEND_URL");
        m_server.stop();
        m_thread.join();
    }
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    /// "http://127.0.0.1:{port}".
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    /// The requests received so far, in order.
    std::vector<ReceivedRequest> requests() const {
        std::lock_guard guard(m_lock);
        return m_requests;
    }

    /// Waits until at least `count` requests arrived; false when the time-out passes first.
    bool wait_for(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        std::unique_lock guard(m_lock);
        return m_arrived.wait_for(guard, timeout, [&] { return m_requests.size() >= count; });
    }

private:
    void record(const httplib::Request& request) {
        ReceivedRequest received{request.method, request.path, request.body,
                                 request.get_header_value("Content-Type"), std::nullopt};
        if (request.has_header("Authorization")) {
            received.authorization = request.get_header_value("Authorization");
        }
        {
            std::lock_guard guard(m_lock);
            m_requests.push_back(std::move(received));
        }
        m_arrived.notify_all();
    }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_arrived;
    std::vector<ReceivedRequest> m_requests;
};

} // namespace vorlith::testing
