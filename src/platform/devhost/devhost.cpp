// SPDX-License-Identifier: MIT
#include "platform/devhost/devhost.hpp"

#include "core/dispatch.hpp"
#include "core/runtime.hpp"
#include "platform/asset_server.hpp"
#include "platform/bridge_message.hpp"
#include "platform/crypto.hpp"
#include "platform/plugins/plugin_host.hpp"
#include "platform/plugins/router.hpp"
#include "utils/folders.hpp"

#include <fmt/format.h>
#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <sys/socket.h>
#include <vector>

namespace vorlith::platform {

namespace {

constexpr int http_no_content = 204;
constexpr int http_bad_request = 400;
constexpr int http_unauthorized = 401;
constexpr int http_forbidden = 403;
constexpr int http_not_found = 404;
constexpr int http_server_error = 500;
// An open event stream keeps one of these threads until it ends, and an `ipc` call keeps one until
// its reply arrives, so the pool must be larger than the streams expected at once.
constexpr std::size_t server_threads = 32;
// The longest a quiet stream waits before it checks again whether its client is still there.
constexpr auto stream_poll = std::chrono::milliseconds(500);
constexpr std::string_view json_type = "application/json";

/// One open event stream: the events not yet written to it.
struct Subscriber {
    // Guarded, like `closed`, by the mutex of the `EventHub` that made the subscriber, not by a
    // lock of its own.
    std::deque<std::string> pending;
    bool closed = false;
};

/// Fans events out to every open stream.
class EventHub {
public:
    // A stream opened after `close_all` starts out closed, so its first `next` ends it instead of
    // waiting for events.
    std::shared_ptr<Subscriber> subscribe() {
        std::lock_guard lock(m_mutex);
        auto subscriber = std::make_shared<Subscriber>();
        subscriber->closed = m_closed;
        m_subscribers.push_back(subscriber);
        return subscriber;
    }

    // Removes by pointer identity, and does nothing if the subscriber is already gone. The
    // stream's own callbacks still share ownership, so the object outlives its place in the list.
    void unsubscribe(const std::shared_ptr<Subscriber>& subscriber) {
        std::lock_guard lock(m_mutex);
        std::erase(m_subscribers, subscriber);
    }

    /// Queues one event for every stream. Thread-safe.
    void publish(std::string_view name, const json& payload) {
        // Built once, before the lock, and copied to each stream. The blank line ends an event:
        // "ping" with null is sent as "event: ping", then "data: null", then an empty line. The
        // payload must serialise to a single line, since a raw line break would end the data field
        // early.
        const std::string frame = fmt::format("event: {}\ndata: {}\n\n", name, serialize(payload));
        std::lock_guard lock(m_mutex);
        for (const auto& subscriber : m_subscribers) {
            subscriber->pending.push_back(frame);
        }
        // All streams wait on one condition variable, each for its own subscriber, so every one of
        // them must be woken.
        m_changed.notify_all();
    }

    /// The next frame for `subscriber`, empty after a short wait without one; nullopt once closed.
    std::optional<std::string> next(Subscriber& subscriber) {
        std::unique_lock lock(m_mutex);
        // The condition is tested under the lock before waiting, so a frame queued since the last
        // call is taken at once.
        m_changed.wait_for(lock, stream_poll,
                           [&] { return subscriber.closed || !subscriber.pending.empty(); });
        // Closing wins over pending frames: whatever is still queued at that point is not sent.
        if (subscriber.closed) {
            return std::nullopt;
        }
        if (subscriber.pending.empty()) {
            return std::string();
        }
        std::string frame = std::move(subscriber.pending.front());
        subscriber.pending.pop_front();
        return frame;
    }

    // Sets the flag for later subscribers as well as the present ones, and wakes waiting streams
    // so that they need not sit out `stream_poll`. Calling it again changes nothing.
    void close_all() {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        for (const auto& subscriber : m_subscribers) {
            subscriber->closed = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::shared_ptr<Subscriber>> m_subscribers;
    bool m_closed = false;
};

/// The devhost has no window: a command that closes, maximises or focuses its window is accepted and
/// nothing happens.
class DevhostWindow final : public WindowHandle {
public:
    explicit DevhostWindow(AppHandle& app) : m_app(app) {}

    std::string_view label() const override { return "main"; }
    AppHandle& app() override { return m_app; }
    Result<void> close() override { return {}; }
    void maximize() override {}
    void focus() override {}

private:
    AppHandle& m_app;
};

/// Dialogs answered from a queue that tests fill, in order.
class QueuedDialogs final : public DialogHost {
public:
    // Takes any JSON value; whether it fits is decided only when a dialog uses it up.
    void push(json answer) {
        std::lock_guard lock(m_mutex);
        m_answers.push_back(std::move(answer));
    }

    // The request plays no part in the answer. Null gives an empty list, a string a list of one
    // path, and an array of strings is passed on as it is. An answer of another kind is reported
    // as an error, and is used up all the same.
    void pick(const FileDialogRequest&, std::function<void(Result<std::vector<std::string>>)> done) override {
        Result<json> answer = next();
        if (!answer) {
            done(answer.error());
            return;
        }
        if (answer->is_null()) {
            done(std::vector<std::string>());
        } else if (answer->is_string()) {
            done(std::vector<std::string>{answer->get<std::string>()});
        } else if (answer->is_array() && std::all_of(answer->begin(), answer->end(),
                                                     [](const json& path) { return path.is_string(); })) {
            done(answer->get<std::vector<std::string>>());
        } else {
            done(fail(
                fmt::format("the queued answer {} is not a path, a list of paths or null", answer->dump())));
        }
    }

    // Shares the queue with `pick`, so tests must queue answers in the order the dialogs appear.
    // Only true and false are accepted here; null is an error.
    void ask(const MessageRequest&, std::function<void(Result<bool>)> done) override {
        Result<json> answer = next();
        if (!answer) {
            done(answer.error());
        } else if (!answer->is_boolean()) {
            done(fail(fmt::format("the queued answer {} is not true or false", answer->dump())));
        } else {
            done(answer->get<bool>());
        }
    }

private:
    // Takes the front answer and releases the lock on return, so `done` runs without it and may
    // push an answer or open another dialog. An empty queue fails at once rather than waiting.
    Result<json> next() {
        std::lock_guard lock(m_mutex);
        if (m_answers.empty()) {
            return fail("no dialog answer is queued (POST one to /dialog-answers)");
        }
        json answer = std::move(m_answers.front());
        m_answers.pop_front();
        return answer;
    }

    std::mutex m_mutex;
    std::deque<json> m_answers;
};

/// URLs the opener was asked to open, kept instead of opened.
class OpenedUrls {
public:
    // Has the opener's result type but never reports a failure; repeated URLs are kept, in the
    // order they were asked for.
    Result<void> record(const std::string& url) {
        std::lock_guard lock(m_mutex);
        m_urls.push_back(url);
        return {};
    }

    json list() const {
        std::lock_guard lock(m_mutex);
        return json(m_urls);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_urls;
};

/// True when an Accept-Encoding header lists "br" without refusing it (q=0).
bool accepts_brotli(std::string_view header) {
    // Each round cuts one item off at the comma. "gzip, br;q=0.5" first gives "gzip", then
    // "br;q=0.5", whose weight of 0.5 accepts Brotli; "br;q=0" refuses it.
    while (!header.empty()) {
        const std::size_t comma = header.find(',');
        std::string_view item = header.substr(0, comma);
        header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
        while (!item.empty() && item.front() == ' ') {
            item.remove_prefix(1);
        }
        const std::size_t semicolon = item.find(';');
        std::string_view coding = item.substr(0, semicolon);
        while (!coding.empty() && coding.back() == ' ') {
            coding.remove_suffix(1);
        }
        if (coding == "br") {
            // The search starts at the semicolon. Without one it starts at the end of the item,
            // finds nothing and leaves the weight at 1.
            const std::size_t weight_at =
                item.find("q=", semicolon == std::string_view::npos ? item.size() : semicolon);
            double weight = 1.0;
            if (weight_at != std::string_view::npos) {
                // When the text after "q=" is no number, `from_chars` leaves `weight` at 1, which
                // counts as accepted.
                std::from_chars(item.data() + weight_at + 2, item.data() + item.size(), weight);
            }
            return weight > 0.0;
        }
    }
    return false;
}

/// Sends `body`, kept alive by `owner`, through a sized provider, which the server leaves as it is instead
/// of compressing it: on the loopback a compressed answer only costs time (a fresh deflate state each).
void send_as_is(httplib::Response& response, std::string content_type,
                std::shared_ptr<const std::string> owner, std::string_view body) {
    // The provider runs after the handler has returned, so it holds `owner` to keep the bytes
    // behind `body` alive. `owner` may be null when `body` views storage that outlives the
    // response, as the embedded Brotli streams do.
    response.set_content_provider(
        body.size(), std::move(content_type),
        [owner = std::move(owner), body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            return sink.write(body.data() + offset, std::min(length, body.size() - offset));
        });
}

/// Answers JSON text as it is.
void answer_text(httplib::Response& response, int status, std::string text) {
    response.status = status;
    // The text moves into its shared place before the view is taken; a view of the earlier string
    // could be left dangling.
    auto body = std::make_shared<const std::string>(std::move(text));
    send_as_is(response, std::string(json_type), body, *body);
}

// Error messages pass through here as JSON strings, so a client can parse the body whatever the
// status.
void answer_json(httplib::Response& response, int status, const json& value) {
    answer_text(response, status, serialize(value));
}

} // namespace

// Holds the whole state of the host and is also the `AppHandle` that commands and plugins see.
// Requests come in through the handlers set up in `routes`, pass `admit` where they need a token,
// and reach the dispatcher or the plugin host. What the application does in return is kept for the
// client: events in `events`, opened URLs in `opened`, dialog answers in `dialogs`.
struct Devhost::Impl final : AppHandle {
    Impl(const Context& context_in, Dispatcher& dispatcher_in, StateRegistry state_in, std::string token_in,
         const std::vector<Plugin>& plugin_list)
        : context(context_in), dispatcher(dispatcher_in), state(std::move(state_in)),
          token(std::move(token_in)),
          assets(*context.assets, context.definition.csp, "/" + context.definition.window("main")->url),
          window(*this) {
        // The plugin host gets pointers and callbacks into this object, so it can only be made
        // once the members they use exist.
        PluginHostSetup setup{
            .definition = context.definition,
            .app = *this,
            .dialogs = &dialogs,
            .opener = [this](const std::string& url) { return opened.record(url); },
            .spawn = [this](std::function<void()> task) { dispatcher.runtime().spawn(std::move(task)); },
        };
        Result<std::unique_ptr<PluginHost>> host = PluginHost::create(std::move(setup), plugin_list);
        if (host) {
            plugins = std::move(host).value();
        } else {
            // A constructor has no result to return, so the message waits here until
            // `Devhost::bind` reports it.
            plugin_error = host.error().message;
        }
    }

    // Reaches both audiences: the open streams of outside clients, then the handlers registered in
    // this process through `Devhost::listen`. The latter get the payload as JSON text.
    void emit(std::string_view name, const json& payload) override {
        events.publish(name, payload);
        listeners.deliver(name, serialize(payload));
    }
    std::filesystem::path app_data_dir() const override {
        // Qualified because the member function of the same name would otherwise hide the free
        // one.
        return vorlith::app_data_dir(context.definition.identifier);
    }
    std::filesystem::path app_local_data_dir() const override { return app_data_dir(); }
    // Any label other than "main" gives null, even if the definition has a window of that name.
    WindowHandle* get_window(std::string_view label) override {
        return label == window.label() ? &window : nullptr;
    }
    /// The devhost ends when the application asks to exit.
    void exit(int) override { stop(); }
    void* find_state(std::type_index type) const override { return state.find(type); }

    // Streams are closed first, so that threads waiting in `EventHub::next` come free at once
    // while the server winds down.
    void stop() {
        events.close_all();
        server.stop();
    }

    bool has_token(const httplib::Request& request) const {
        constexpr std::string_view scheme = "Bearer ";
        const std::string header = request.get_header_value("Authorization");
        // The scheme must match exactly, with its case and single space. Only what follows it is
        // compared with the token.
        return header.starts_with(scheme) &&
               same_secret(std::string_view(header).substr(scheme.size()), token);
    }

    /// Requests from a page of another origin are refused; tools that send no Origin are let through.
    bool from_own_origin(const httplib::Request& request) const {
        return !request.has_header("Origin") || request.get_header_value("Origin") == origin;
    }

    /// The gate of every call: 403 for another origin, 401 without the token; true when the call may run.
    bool admit(const httplib::Request& request, httplib::Response& response, bool token_ok) const {
        // The origin is judged before the token, so a foreign page gets 403 even when it sends the
        // right token. The caller finds `token_ok` itself, because `stream` takes the token from
        // the query and the others from a header.
        if (!from_own_origin(request)) {
            answer_json(response, http_forbidden, json("requests from another origin are refused"));
            return false;
        }
        if (!token_ok) {
            answer_json(response, http_unauthorized, json("missing or wrong token"));
            return false;
        }
        return true;
    }

    void ipc(const httplib::Request& request, httplib::Response& response) {
        if (!admit(request, response, has_token(request))) {
            return;
        }
        const std::string name = request.matches[1];
        Result<JsonText> args = parse_json_body(request.body);
        if (!args) {
            answer_json(response, http_bad_request, json(args.error().message));
            return;
        }
        // The callback shares ownership of the promise and fulfils it from whichever thread
        // answers. A promise takes one value only, so a command must reply exactly once.
        auto answer = std::make_shared<std::promise<Reply>>();
        std::future<Reply> done = answer->get_future();
        Invocation invocation{name, std::move(args).value(),
                              [answer](Reply reply) { answer->set_value(std::move(reply)); }, this, &window};
        bool matched = true;
        {
            // Synchronous rows run one at a time, as they do on the window's main thread.
            std::lock_guard lock(main_thread);
            // `route` gives no sign here of whether the command exists, so `matched` stays true
            // and the outcome is whatever reply arrives.
            if (is_plugin_command(name) && plugins) {
                // The gate let only the token holder on our own page through.
                plugins->route(std::move(invocation), true);
            } else {
                matched = dispatcher.dispatch_command(std::move(invocation));
            }
        }
        // Must be tested before waiting on `done`: an unmatched command gives no reply to wait
        // for.
        if (!matched) {
            answer_json(response, http_bad_request, json(command_not_found_message(name)));
            return;
        }
        // Waits outside the `main_thread` block, so a command that answers later from a worker
        // does not hold up the others.
        Reply reply = done.get();
        answer_text(response, reply.ok ? 200 : http_bad_request, std::move(reply.text));
    }

    void emit_request(const httplib::Request& request, httplib::Response& response) {
        if (!admit(request, response, has_token(request))) {
            return;
        }
        // An empty body stands for a null payload; otherwise the body must be valid JSON.
        const json payload = request.body.empty() ? json(nullptr) : json::parse(request.body, nullptr, false);
        if (payload.is_discarded()) {
            answer_json(response, http_bad_request, json("the request body is not valid JSON"));
            return;
        }
        // Takes the same path as an event the application emits itself, so streams and in-process
        // handlers both receive it.
        emit(std::string(request.matches[1]), payload);
        response.status = http_no_content;
    }

    void queue_dialog_answer(const httplib::Request& request, httplib::Response& response) {
        if (!admit(request, response, has_token(request))) {
            return;
        }
        // An empty body queues null, which `pick` turns into an empty list and `ask` refuses.
        json answer = request.body.empty() ? json(nullptr) : json::parse(request.body, nullptr, false);
        if (answer.is_discarded()) {
            answer_json(response, http_bad_request, json("the request body is not valid JSON"));
            return;
        }
        dialogs.push(std::move(answer));
        response.status = http_no_content;
    }

    void opened_urls(const httplib::Request& request, httplib::Response& response) {
        if (!admit(request, response, has_token(request))) {
            return;
        }
        answer_json(response, 200, opened.list());
    }

    void stream(const httplib::Request& request, httplib::Response& response) {
        // The token comes as a query parameter because a browser's `EventSource` cannot set an
        // Authorization header.
        const bool token_ok =
            request.has_param("token") && same_secret(request.get_param_value("token"), token);
        if (!admit(request, response, token_ok)) {
            return;
        }
        // Subscribing before the greeting is sent means that events published once the client has
        // seen it are already queued for this stream.
        auto subscriber = events.subscribe();
        response.set_header("Cache-Control", "no-store");
        response.set_chunked_content_provider(
            "text/event-stream",
            [this, subscriber, greeted = false](std::size_t, httplib::DataSink& sink) mutable {
                if (!greeted) {
                    // A comment line tells the client the stream is open before any event arrives.
                    greeted = true;
                    constexpr std::string_view hello = ": connected\n\n";
                    return sink.write(hello.data(), hello.size());
                }
                // Three outcomes: no value means the hub has closed, so the stream ends in order;
                // an empty frame means the wait ran out; anything else is sent.
                const std::optional<std::string> frame = events.next(*subscriber);
                if (!frame) {
                    sink.done();
                    return true;
                }
                // Returning false makes the server drop the connection. On an empty frame only the
                // client's presence is checked, so a client that left is noticed even when no
                // events come.
                return frame->empty() ? sink.is_writable() : sink.write(frame->data(), frame->size());
            },
            [this, subscriber](bool) { events.unsubscribe(subscriber); });
    }

    /// Files other than pages go out as their stored Brotli stream to clients that accept it, and never
    /// compressed again.
    bool send_stored(const httplib::Request& request, httplib::Response& response) {
        const EmbeddedFile* file = assets.file(request.path);
        // Pages go through `file` instead, where `serve` supplies their content-security policy
        // along with the body.
        if (file == nullptr || file->content_type == "text/html") {
            return false;
        }
        std::shared_ptr<const std::string> bytes;
        std::string_view body;
        if (accepts_brotli(request.get_header_value("Accept-Encoding"))) {
            response.set_header("Content-Encoding", "br");
            // Views the embedded bytes directly, so `bytes` stays null and nothing is copied.
            body = std::string_view(reinterpret_cast<const char*>(file->compressed.data()),
                                    file->compressed.size());
        } else {
            Result<std::string> decompressed = decompress(*file);
            if (!decompressed) {
                // No header has been set on this path yet, so `file` can still answer from scratch
                // through `serve`.
                return false;
            }
            bytes = std::make_shared<const std::string>(std::move(decompressed).value());
            body = *bytes;
        }
        // Set for both forms, since the same path gives different bytes depending on the request's
        // Accept-Encoding; a cache must keep them apart.
        response.set_header("Vary", "Accept-Encoding");
        send_as_is(response, std::string(file->content_type), std::move(bytes), body);
        return true;
    }

    void file(const httplib::Request& request, httplib::Response& response) {
        if (send_stored(request, response)) {
            return;
        }
        // Reached for pages, for unknown paths and for files that could not be decompressed.
        AssetAnswer answer = assets.serve(request.path);
        switch (answer.status) {
        case AssetStatus::Found:
            response.status = 200;
            break;
        case AssetStatus::NotFound:
            response.status = http_not_found;
            break;
        case AssetStatus::Damaged:
            response.status = http_server_error;
            break;
        }
        if (!answer.content_security_policy.empty()) {
            response.set_header("Content-Security-Policy", answer.content_security_policy);
        }
        response.set_content(std::move(answer.body), answer.content_type.c_str());
    }

    // Must run before `bind`, because the socket options apply when the socket is created.
    void routes() {
        server.new_task_queue = [] {
            return new httplib::ThreadPool(server_threads);
        };
        // Without SO_REUSEPORT (httplib's default sets it) a second host cannot share a port that is taken.
        server.set_socket_options([this](socket_t socket) {
            const int yes = 1;
            // Lets a new host take the port again soon after an earlier one ended, while old
            // connections still linger in the system.
            setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
            bound_socket = socket;
        });
        // A reply goes out at once: Nagle's wait for the client's delayed ACK would add tens of milliseconds.
        server.set_tcp_nodelay(true);
        // The group takes the whole rest of the path, slashes included, as the command name.
        server.Post(R"(/ipc/(.+))", [this](const auto& request, auto& response) { ipc(request, response); });
        server.Post(R"(/emit/(.+))",
                    [this](const auto& request, auto& response) { emit_request(request, response); });
        server.Post("/dialog-answers",
                    [this](const auto& request, auto& response) { queue_dialog_answer(request, response); });
        server.Get("/opened",
                   [this](const auto& request, auto& response) { opened_urls(request, response); });
        server.Get("/events", [this](const auto& request, auto& response) { stream(request, response); });
        // Handlers are tried in the order they were added, and this pattern matches every path, so
        // it must come after the other GET routes.
        server.Get(".*", [this](const auto& request, auto& response) { file(request, response); });
    }

    // Only references: the context and the dispatcher must outlive the host.
    const Context& context;
    Dispatcher& dispatcher;
    StateRegistry state;
    std::string token;
    AssetServer assets;
    // Empty until `bind` knows the port.
    std::string origin;
    DevhostWindow window;
    EventHub events;
    EventListeners listeners;
    QueuedDialogs dialogs;
    OpenedUrls opened;
    // Declared after `dialogs` and `opened`, which it uses, so it is destroyed before them.
    std::unique_ptr<PluginHost> plugins;
    std::string plugin_error;
    // Stands in for the window's main thread; `ipc` holds it only while a command is being
    // started.
    std::mutex main_thread;
    httplib::Server server;
    /// The socket the last bind made, until it listens.
    socket_t bound_socket = INVALID_SOCKET;
};

Devhost::Devhost(const Context& context, Dispatcher& dispatcher, StateRegistry state, std::string token,
                 const std::vector<Plugin>& plugins)
    : m_impl(std::make_unique<Impl>(context, dispatcher, std::move(state), std::move(token), plugins)) {
    m_impl->routes();
}

Devhost::~Devhost() {
    stop();
}

// Comes before `serve`. Port 0 lets the system choose a free port, and the returned number is the
// one really bound; another port is taken as given or fails. The address is the loopback one, so
// other computers cannot connect.
Result<int> Devhost::bind(int port) {
    if (!m_impl->plugin_error.empty()) {
        return fail(m_impl->plugin_error);
    }
    const int bound = port == 0 ? m_impl->server.bind_to_any_port("127.0.0.1")
                                : (m_impl->server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound < 0) {
        return fail(fmt::format("cannot listen on 127.0.0.1:{}", port));
    }
    // The library listens with a queue of 5 connections: callers that connect at once beyond that lose
    // their handshake and wait a second or more to retry, long enough for the request to time out. Listening
    // again widens the queue.
    ::listen(m_impl->bound_socket, SOMAXCONN);
    m_impl->origin = fmt::format("http://127.0.0.1:{}", bound);
    return bound;
}

// Blocks the calling thread until `stop` is called, from another thread or through the
// application's `exit`.
void Devhost::serve() {
    m_impl->server.listen_after_bind();
}

void Devhost::stop() {
    m_impl->stop();
}

// For code in this process; clients outside follow the same events at "/events".
void Devhost::listen(std::string_view event, EventHandler handler) {
    m_impl->listeners.listen(event, std::move(handler));
}

// The reference is valid only while this `Devhost` lives.
AppHandle& Devhost::handle() {
    return *m_impl;
}

const std::string& Devhost::token() const {
    return m_impl->token;
}

} // namespace vorlith::platform
