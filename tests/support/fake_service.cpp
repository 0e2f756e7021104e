// SPDX-License-Identifier: MIT
#include "support/fake_service.hpp"

#include <httplib.h>

#include <cstdlib>

#include <sys/socket.h>

namespace vorlith::testing {

namespace {

// Enough workers that every request of a test can wait in its script at once.
constexpr std::size_t worker_count = 64;
constexpr int listen_backlog = 128;

} // namespace

// Both public constructors only choose the server type and the URL scheme; the private one does
// the setup, so plain and TLS services behave alike.
FakeService::FakeService() : FakeService(std::make_unique<httplib::Server>(), "http") {}

FakeService::FakeService(const TlsFiles& tls)
    : FakeService(std::make_unique<httplib::SSLServer>(tls.certificate.c_str(), tls.private_key.c_str()),
                  "https") {}

FakeService::FakeService(std::unique_ptr<httplib::Server> server, std::string scheme)
    : m_server(std::move(server)), m_scheme(std::move(scheme)) {
    // The server takes ownership of the pool this factory returns. A delayed answer occupies its
    // worker for the whole wait, so the pool's size limits how many requests can be held at once.
    m_server->new_task_queue = [] {
        return new httplib::ThreadPool(worker_count);
    };
    m_server->set_error_handler([](const httplib::Request&, httplib::Response&) {});
    // The request is recorded before its answer starts, so `wait_for` can report it while the
    // scripted delay is still holding the reply back.
    const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        record(request);
        answer(script_for(request.path), response);
    };
    m_server->Post(".*", handle);
    m_server->Get(".*", handle);
    // Setting this callback replaces the library's default options, hence the explicit call to
    // them. It runs while the port is being bound and keeps the descriptor that the second
    // `listen` below needs.
    m_server->set_socket_options([this](socket_t socket) {
        httplib::default_socket_options(socket);
        m_listening = socket;
    });
    m_port = m_server->bind_to_any_port("127.0.0.1");
    // The library listens with a backlog of 5: the many requests of one test connecting at once
    // would have their connections dropped and retried a second later.
    ::listen(m_listening, listen_backlog);
    // The port is already bound here, so `m_port` is known before the thread starts.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // A stop before the loop runs would be lost, and the loop would never end.
    while (!m_server->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::setenv("BACKEND_URL", url().c_str(), 1);
}

// The order matters: the flag is set under the lock so that no `pause` can miss it, the
// notification cuts short the waits in progress, and only then is the server stopped and its
// thread joined. Without the wake-up, the join would have to sit out each remaining scripted
// delay. Handlers use `this`, so the thread must end before the members go.
FakeService::~FakeService() {
    ::unsetenv("BACKEND_URL");
    {
        std::lock_guard guard(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_server->stop();
    m_thread.join();
}

// A second script for the same path replaces the first. Requests already being answered keep the
// copy they took in `script_for`.
void FakeService::script(const std::string& path, Script script) {
    std::lock_guard guard(m_lock);
    m_scripts[path] = std::move(script);
}

std::vector<ReceivedRequest> FakeService::requests() const {
    std::lock_guard guard(m_lock);
    return m_requests;
}

// `requests()` returns a copy made under the lock, so moving entries out of it leaves the recorded
// list intact and needs no lock here.
std::vector<ReceivedRequest> FakeService::requests_to(std::string_view path) const {
    std::vector<ReceivedRequest> found;
    for (ReceivedRequest& request : requests()) {
        if (request.path == path) {
            found.push_back(std::move(request));
        }
    }
    return found;
}

std::string FakeService::last_body(std::string_view path) const {
    const std::vector<ReceivedRequest> found = requests_to(path);
    return found.empty() ? "<none>" : found.back().body;
}

// `count` is the total over all paths since the service was built, not the number arriving after
// this call. It returns at once when enough are already recorded, and false when the timeout
// passes first.
bool FakeService::wait_for(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock guard(m_lock);
    return m_changed.wait_for(guard, timeout, [&] { return m_requests.size() >= count; });
}

void FakeService::record(const httplib::Request& request) {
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

// Returns a copy, so the lock is not held during the answer's delays and a test can change the
// script meanwhile. A path without a script gets a default-constructed one.
Script FakeService::script_for(const std::string& path) const {
    std::lock_guard guard(m_lock);
    const auto found = m_scripts.find(path);
    return found == m_scripts.end() ? Script{} : found->second;
}

// True when the full delay has passed, false as soon as the service is stopping. `record` notifies
// the same condition variable, but the predicate sends those wake-ups back to waiting without
// extending the deadline.
bool FakeService::pause(std::chrono::milliseconds delay) const {
    std::unique_lock guard(m_lock);
    return !m_changed.wait_for(guard, delay, [&] { return m_stopping; });
}

void FakeService::answer(const Script& script, httplib::Response& response) const {
    if (!pause(script.delay)) {
        return;
    }
    response.status = script.status;
    for (const auto& [name, value] : script.headers) {
        response.set_header(name, value);
    }
    // Without chunks the body goes out whole; with chunks, `body` is ignored.
    if (script.chunks.empty()) {
        response.set_content(script.body, script.content_type);
        return;
    }
    // The library calls the provider repeatedly after `answer` has returned, so it owns a copy of
    // the script and counts the chunks sent in `sent`. With three chunks and `close_after` 2, the
    // first two calls send a chunk each and the third drops the connection.
    response.set_chunked_content_provider(
        script.content_type,
        [this, script, sent = std::size_t(0)](std::size_t, httplib::DataSink& sink) mutable {
            // Returning false drops the connection without the closing chunk.
            if (script.close_after && sent == *script.close_after) {
                return false;
            }
            // Tested after `close_after`, so a `close_after` equal to the number of chunks sends
            // them all and still ends without the closing chunk.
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

} // namespace vorlith::testing
