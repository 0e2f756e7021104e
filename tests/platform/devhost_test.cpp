// SPDX-License-Identifier: MIT
#include "platform/devhost/devhost.hpp"

#include "core/dispatch.hpp"
#include "core/runtime.hpp"
#include "diagnostics/report_sink.hpp"
#include "platform/plugins/framework_plugins.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cctype>
#include <future>
#include <thread>

namespace vorlith::platform {
namespace {

constexpr const char* token = "f00dfeedf00dfeedf00dfeedf00dfeed";

// Counts the runs of `count_calls`. It is atomic because the handler runs outside the test's
// thread, which reads it, and SetUp resets it because it outlives each fixture.
std::atomic<int> calls{0};

// Answers the count after adding one, so the first run in a test gives 1.
Result<json> count_calls(const Args&, const CommandContext&) {
    return json(++calls);
}

// Puts `text` before `kept`, against alphabetical order, so that the expected answer also shows
// that keys keep their insertion order.
Result<json> async_upper_text(const Args& args, const CommandContext&) {
    std::string text = args.text(0);
    for (char& c : text) {
        // The cast to unsigned char is needed because `std::toupper` is undefined for negative
        // values other than EOF, which a plain char can hold.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return json{{"text", text}, {"kept", "order"}};
}

// Emits through the app in its context, which its row asks for with `ContextItem::App`, and then
// answers null. The event travels on the stream, apart from the answer.
Result<json> emit_from_command(const Args&, const CommandContext& context) {
    context.app->emit("ai-stream-chunk", json("piece"));
    return json(nullptr);
}

Result<json> failing_command(const Args&, const CommandContext&) {
    return fail("disk full");
}

// Fields left out of a row take their defaults. The position in `args` is the index the handler
// reads, so `text` is argument 0.
const CommandRow rows[] = {
    {.name = "count_calls", .run = count_calls},
    {.name = "async_upper_text",
     .mode = CommandMode::Async,
     .args = {{"text", ArgType::Text}},
     .run = async_upper_text},
    {.name = "emit_from_command", .context = {ContextItem::App}, .run = emit_from_command},
    {.name = "failing_command", .run = failing_command},
};

// Runs a real host on its own thread and talks to it over HTTP. Members are built in the order
// they are declared, so `with_plugins` and the dispatcher must stay above `host`, which takes them
// in its initializer.
class DevhostTest : public ::testing::Test {
protected:
    DevhostTest() = default;
    /// A host that answers `plugins` besides the core groups.
    explicit DevhostTest(std::vector<Plugin> plugins) : with_plugins(std::move(plugins)) {}

    void SetUp() override {
        calls = 0;
        // Port 0 lets the system pick a free port, so tests can run side by side. The bind comes
        // before the thread starts, which gives the client its port without waiting for the
        // server.
        Result<int> bound = host.bind(0);
        ASSERT_TRUE(bound) << bound.error().message;
        port = *bound;
        server = std::thread([this] { host.serve(); });
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
    }

    // The stop has to come first, as `serve` would otherwise keep running and the join would not
    // return. The join is needed because destroying a thread that is still joinable ends the
    // program.
    void TearDown() override {
        host.stop();
        server.join();
    }

    // An empty authorization or origin leaves that header out altogether, which is a different
    // case from sending it with an empty value.
    httplib::Result post(const std::string& path, const std::string& body, const std::string& authorization,
                         const std::string& origin = "") {
        httplib::Headers headers;
        if (!authorization.empty()) {
            headers.emplace("Authorization", authorization);
        }
        if (!origin.empty()) {
            headers.emplace("Origin", origin);
        }
        return client->Post(path, headers, body, "application/json");
    }

    // Sends the right token and no Origin header, for tests that are not about the access checks.
    httplib::Result call(const std::string& command, const std::string& body = "{}") {
        return post("/ipc/" + command, body, std::string("Bearer ") + token);
    }

    Runtime runtime{2, 1};
    std::span<const CommandRow> families[1] = {rows};
    Dispatcher dispatcher{families, runtime, diagnostics_sink()};
    Result<Context> context = generate_context();
    std::vector<Plugin> with_plugins;
    Devhost host{*context, dispatcher, StateRegistry{}, token, with_plugins};
    int port = 0;
    std::thread server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(DevhostTest, RunsNothingWithoutTheToken) {
    // Each entry breaks one part of the header. The shortened token lacks just its last character,
    // so a matching prefix is not enough, and the lower-case scheme shows that case counts.
    const std::pair<const char*, const char*> refused[] = {
        {"", "no header"},
        {"Bearer wrong", "wrong token"},
        {"Bearer f00dfeedf00dfeedf00dfeedf00dfee", "token cut short"},
        {"bearer f00dfeedf00dfeedf00dfeedf00dfeed", "scheme in another case"},
        {"Basic f00dfeedf00dfeedf00dfeedf00dfeed", "other scheme"},
    };
    for (const auto& [authorization, name] : refused) {
        SCOPED_TRACE(name);
        const httplib::Result answer = post("/ipc/count_calls", "{}", authorization);
        // A result is false when no response arrived at all, so it is checked before its status is
        // read.
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 401);
        EXPECT_EQ(answer->body, R"("missing or wrong token")");
        const httplib::Result emitted = post("/emit/menu:save", "", authorization);
        ASSERT_TRUE(emitted);
        EXPECT_EQ(emitted->status, 401);
    }
    // No refused call may have reached the handler. The allowed call that follows then answers 1,
    // which shows that the counter works and that the zero means something.
    EXPECT_EQ(calls, 0);
    const httplib::Result allowed = call("count_calls");
    ASSERT_TRUE(allowed);
    EXPECT_EQ(allowed->status, 200);
    EXPECT_EQ(allowed->body, "1");
}

// Here the token is right and only the origin differs, so the refusal is 403 and not 401. Calls
// without an Origin header, as the other tests make them, still pass.
TEST_F(DevhostTest, RefusesCallsFromPagesOfAnotherOrigin) {
    const std::string bearer = std::string("Bearer ") + token;
    const httplib::Result foreign = post("/ipc/count_calls", "{}", bearer, "http://evil.example");
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->status, 403);
    EXPECT_EQ(foreign->body, R"("requests from another origin are refused")");
    // The port is part of the origin: the same address with port 1 is as foreign as another host.
    const httplib::Result other_port = post("/ipc/count_calls", "{}", bearer, "http://127.0.0.1:1");
    ASSERT_TRUE(other_port);
    EXPECT_EQ(other_port->status, 403);
    EXPECT_EQ(calls, 0);
    const httplib::Result own =
        post("/ipc/count_calls", "{}", bearer, "http://127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->status, 200);
}

TEST_F(DevhostTest, AnswersValuesAndErrorsAsJson) {
    struct Case {
        const char* command;
        const char* body;
        int status;
        const char* answer;
    };
    // An empty body counts as no arguments. The plugin command is unknown because this fixture
    // adds no plugins. The broken JSON is refused even for a command that takes no arguments, and
    // `count_calls` answers 1 because no earlier row has run it.
    const Case cases[] = {
        {"async_upper_text", R"({"text": "later"})", 200, R"({"text":"LATER","kept":"order"})"},
        {"count_calls", "", 200, "1"},
        {"no_such_command", "{}", 400, R"("Command no_such_command not found")"},
        {"plugin:fs|read_text_file", "{}", 400, R"("Command plugin:fs|read_text_file not found")"},
        {"async_upper_text", "{}", 400,
         R"("invalid args `text` for command `async_upper_text`: command async_upper_text missing required key text")"},
        {"failing_command", "{}", 400, R"("disk full")"},
        {"count_calls", "{not json", 400, R"("the request body is not valid JSON")"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.command) + " " + row.body);
        const httplib::Result answer = call(row.command, row.body);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, row.status);
        // Errors are JSON too, so a refused call carries a quoted string under the same content
        // type as a value.
        EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
        EXPECT_EQ(answer->body, row.answer);
    }
}

TEST_F(DevhostTest, StreamsEmittedEventsToEveryListener) {
    // The stream takes its token from the query and not from a header, and a wrong one gets the
    // same 401.
    const httplib::Result refused = client->Get("/events?token=wrong");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);

    std::promise<void> connected;
    std::promise<std::string> received;
    // The request blocks for as long as the stream is open, so it runs on a thread with a client
    // of its own while the test emits through the other one.
    std::thread listener([&] {
        httplib::Client stream("127.0.0.1", port);
        std::string text;
        bool greeted = false;
        stream.Get(std::string("/events?token=") + token, [&](const char* data, std::size_t length) {
            // A chunk may hold part of an event or several at once, so the text is gathered and
            // searched as a whole.
            text.append(data, length);
            // The greeting stays in the gathered text and is found again with each chunk. The flag
            // is needed because setting a promise twice throws.
            if (!greeted && text.find(": connected\n\n") != std::string::npos) {
                greeted = true;
                connected.set_value();
            }
            // The blank line ends an event, so waiting for it avoids stopping halfway through the
            // last one. Returning false then ends the request and lets the thread finish.
            if (text.find("ai-stream-chunk") != std::string::npos && text.ends_with("\n\n")) {
                received.set_value(text);
                return false;
            }
            return true;
        });
    });
    // Nothing may be emitted before the greeting has arrived, or the listener could miss the first
    // event.
    connected.get_future().wait();
    // An emit without a body reaches the stream as `data: null`.
    const httplib::Result emitted = post("/emit/menu:save", "", std::string("Bearer ") + token);
    ASSERT_TRUE(emitted);
    EXPECT_EQ(emitted->status, 204);
    // The payload is parsed and written again, so the spaces in this body are gone from the
    // expected event.
    const httplib::Result with_payload =
        post("/emit/deep-link", R"({"list": ["?a=1"], "n": 2})", std::string("Bearer ") + token);
    ASSERT_TRUE(with_payload);
    EXPECT_EQ(with_payload->status, 204);
    const httplib::Result from_command = call("emit_from_command");
    ASSERT_TRUE(from_command);
    EXPECT_EQ(from_command->status, 200);

    std::future<std::string> text = received.get_future();
    // The limit turns a lost event into a failure instead of an endless wait.
    ASSERT_EQ(text.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // The whole stream is compared, which fixes the order of the events and rules out extra ones
    // between them.
    EXPECT_EQ(text.get(), ": connected\n\n"
                          "event: menu:save\ndata: null\n\n"
                          "event: deep-link\ndata: {\"list\":[\"?a=1\"],\"n\":2}\n\n"
                          "event: ai-stream-chunk\ndata: \"piece\"\n\n");
    listener.join();
}

// The files are fetched without a token. The policy header comes with the page but not with the
// script.
TEST_F(DevhostTest, ServesTheEmbeddedFilesWithThePolicy) {
    const httplib::Result page = client->Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html");
    EXPECT_TRUE(
        page->get_header_value("Content-Security-Policy").starts_with("default-src 'self'; script-src"));
    EXPECT_NE(page->body.find("<style nonce=\""), std::string::npos);
    const httplib::Result script = client->Get("/assets/index-fixture.js");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->status, 200);
    EXPECT_EQ(script->get_header_value("Content-Type"), "text/javascript");
    EXPECT_FALSE(script->has_header("Content-Security-Policy"));
    // Paths are matched by case, so a known name with other capitals is as missing as an unknown
    // one.
    for (const char* path : {"/assets/INDEX-fixture.js", "/Index.html", "/nothing"}) {
        SCOPED_TRACE(path);
        const httplib::Result missing = client->Get(path);
        ASSERT_TRUE(missing);
        EXPECT_EQ(missing->status, 404);
    }
}

TEST_F(DevhostTest, SendsTheStoredBrotliStreamToClientsThatAcceptIt) {
    const EmbeddedFile* stored = context->assets->find("/assets/index-fixture.js");
    ASSERT_NE(stored, nullptr);
    const std::string compressed(reinterpret_cast<const char*>(stored->compressed.data()),
                                 stored->compressed.size());
    const std::string plain = *decompress(*stored);
    // Keeps the client from unpacking the answer, so the test sees the bytes as they were sent.
    client->set_decompress(false);
    // A quality of 0 refuses an encoding although it is named, so `br;q=0` gets the plain file
    // while `br;q=0.5` gets the stored stream.
    const std::pair<const char*, bool> cases[] = {
        {"gzip, deflate, br", true}, {"br;q=0.5", true}, {"br;q=0", false}, {"gzip", false}, {"", false},
    };
    for (const auto& [accepted, brotli] : cases) {
        SCOPED_TRACE(accepted);
        httplib::Headers headers;
        if (*accepted != '\0') {
            headers.emplace("Accept-Encoding", accepted);
        }
        const httplib::Result answer = client->Get("/assets/index-fixture.js", headers);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        // A header that is absent reads as an empty string, so the plain answers must not name an
        // encoding.
        EXPECT_EQ(answer->get_header_value("Content-Encoding"), brotli ? "br" : "");
        EXPECT_EQ(answer->body, brotli ? compressed : plain);
    }
}

// The same host with the opener and dialog plugins added. They go through the base constructor
// because the host takes them while the base is being built.
class DevhostPlugins : public DevhostTest {
protected:
    DevhostPlugins() : DevhostTest({opener_plugin(), dialog_plugin()}) {}

    httplib::Result get(const std::string& path, const std::string& authorization) {
        return client->Get(path, httplib::Headers{{"Authorization", authorization}});
    }
};

TEST_F(DevhostPlugins, AnswersPluginCommandsBehindTheSameChecks) {
    const std::string bearer = std::string("Bearer ") + token;
    struct Case {
        const char* command;
        const char* body;
        int status;
        const char* answer;
    };
    // The escaped name in the second row is decoded to `plugin:app|identifier` before the lookup.
    // The two fs rows differ: one command is refused for the window, the other is not found. The
    // dialog row uses the delimiter `j` because its text contains `)"`, which would end a plain
    // raw string.
    const Case cases[] = {
        {"plugin:app|name", "{}", 200, R"("Vorlith")"},
        {"plugin%3Aapp%7Cidentifier", "{}", 200, R"("app.vorlith.morvex-ai")"},
        {"plugin:fs|remove", R"({"path": "/tmp/x"})", 400,
         R"("plugin:fs|remove is not allowed for the window \"main\"")"},
        {"plugin:fs|read_text_file", R"({"path": "/tmp/x"})", 400,
         R"("Command plugin:fs|read_text_file not found")"},
        {"plugin:dialog|open", R"({"options": {}})", 400,
         R"j("no dialog answer is queued (POST one to /dialog-answers)")j"},
        {"plugin:opener|open_url", R"({"url": "https://example.com/help"})", 200, "null"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.command);
        const httplib::Result answer = call(row.command, row.body);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, row.status);
        EXPECT_EQ(answer->body, row.answer);
    }
    // The host lists the addresses it was asked to open, so the `null` answer of the last row can
    // be checked here.
    const httplib::Result opened = get("/opened", bearer);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->body, R"(["https://example.com/help"])");
    const httplib::Result refused = get("/opened", "Bearer wrong");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
}

TEST_F(DevhostPlugins, DialogsAnswerFromTheQueueInOrder) {
    const std::string bearer = std::string("Bearer ") + token;
    // Answers are taken in the order they were queued: the first three by the open dialogs, the
    // last two by the messages. The 7 is accepted here, as its type matters only to the dialog
    // that takes it.
    for (const char* answer : {R"("/home/writer/Book")", "null", R"(["/a.txt", "/b.txt"])", "true", "7"}) {
        const httplib::Result queued = post("/dialog-answers", answer, bearer);
        ASSERT_TRUE(queued);
        EXPECT_EQ(queued->status, 204);
    }
    // This local list hides the global counter of the same name. An answer is rewritten as compact
    // JSON, so the space inside the queued array is gone.
    const std::pair<const char*, const char*> calls[] = {
        {R"({"options": {"directory": true}})", R"("/home/writer/Book")"},
        {R"({"options": {}})", "null"},
        {R"({"options": {"multiple": true}})", R"(["/a.txt","/b.txt"])"},
    };
    for (const auto& [body, answer] : calls) {
        const httplib::Result picked = call("plugin:dialog|open", body);
        ASSERT_TRUE(picked);
        EXPECT_EQ(picked->body, answer);
    }
    const httplib::Result asked =
        call("plugin:dialog|message", R"({"message": "Discard?", "buttons": "YesNo"})");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->body, "true");
    // The next answer in the queue is 7, which a message dialog cannot use, so the call reports it
    // and does not turn it into true.
    const httplib::Result wrong = call("plugin:dialog|message", R"({"message": "Discard?"})");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->body, R"("the queued answer 7 is not true or false")");
    EXPECT_EQ(post("/dialog-answers", "true", "")->status, 401);
}

TEST_F(DevhostPlugins, EmittedEventsReachTheNativeListeners) {
    std::promise<std::string> received;
    // The payload arrives as JSON text and is copied into a string of its own before it goes to
    // the waiting test. The promise can be set only once, so the event is emitted once.
    host.listen("deep-link://new-url",
                [&received](std::string_view payload) { received.set_value(std::string(payload)); });
    // The event name contains slashes, so everything after `/emit/` has to be read as the name.
    const httplib::Result emitted =
        post("/emit/deep-link://new-url", R"(["dezarira://verify?token=1"])", std::string("Bearer ") + token);
    ASSERT_TRUE(emitted);
    EXPECT_EQ(emitted->status, 204);
    EXPECT_EQ(received.get_future().get(), R"(["dezarira://verify?token=1"])");
}

} // namespace
} // namespace vorlith::platform
