// SPDX-License-Identifier: MIT
#include "commands/ai/service.hpp"

#include "support/fake_service.hpp"
#include "support/secret_check.hpp"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <sstream>

namespace vorlith::ai {
namespace {

using namespace std::chrono_literals;
using testing::FakeService;
using testing::Script;

/// The endpoint table as the service defines it, written out independently of the code under test.
struct ExpectedRoute {
    Route route;
    const char* path;
    // Empty means the route waits without any time-out, which the route test probes differently
    // from a timed route.
    std::optional<int> timeout_seconds;
    // How the error text begins when no answer arrives, as opposed to an answer with a failed
    // status.
    const char* transport_failure;
};

// These two openings cover all rows below; scaffold and the two autocomplete routes use the
// second, the rest the first.
constexpr const char* backend = "Backend request failed: ";
constexpr const char* request = "Request failed: ";

// A path does not identify a route. Chat and its follow-up share one path but differ in time-out,
// none against 600 seconds, and the autocomplete pair differs as 120 against 30.
const ExpectedRoute expected_routes[] = {
    {Route::Chat, "/api/ai/chat", std::nullopt, backend},
    {Route::DevEditFollowUp, "/api/ai/chat", 600, backend},
    {Route::Scaffold, "/api/ai/scaffold", std::nullopt, request},
    {Route::DevelopmentalEdit, "/api/ai/developmental-edit", std::nullopt, backend},
    {Route::CopyEdit, "/api/ai/copy-edit", std::nullopt, backend},
    {Route::LineEdit, "/api/ai/line-edit", std::nullopt, backend},
    {Route::AiSuggestion, "/api/ai/ai-suggestion", 300, backend},
    {Route::GrammarCheck, "/api/ai/grammar-check", 300, backend},
    {Route::AutocompleteDraft, "/api/ai/autocomplete", 120, request},
    {Route::Autocomplete, "/api/ai/autocomplete", 30, request},
    {Route::StoryBible, "/api/ai/story-bible", std::nullopt, backend},
    {Route::AuthorBlueprint, "/api/ai/author-blueprint", std::nullopt, backend},
    {Route::GeneratePitch, "/api/ai/generate-pitch", 120, backend},
    {Route::GenerateSynopsis, "/api/ai/generate-synopsis", 300, backend},
    {Route::GenerateQueryLetter, "/api/ai/generate-query-letter", 300, backend},
    {Route::FindCompTitles, "/api/ai/find-comp-titles", 120, backend},
    {Route::AnalyzeQueryResponse, "/api/ai/analyze-query-response", 60, backend},
    {Route::GenerateCover, "/api/ai/generate-image", 300, backend},
    {Route::GeneratePortrait, "/api/ai/generate-image", 300, backend},
};

// Receives progress in calls whose progress text is not checked.
std::ostringstream unused_progress;

// Makes a successful response by hand, so the reading of answers can be tested without a server.
HttpResponse ok_answer(std::string body) {
    return HttpResponse{.status = 200, .headers = {}, .body = std::move(body)};
}

// Records a failure if the body does not parse, but returns a null value instead of stopping, so
// the calling test continues with its other checks.
sorted_json parsed(const std::string& body) {
    Result<sorted_json> value = parse_answer(ok_answer(body));
    EXPECT_TRUE(value) << value.error().message;
    return value ? std::move(value).value() : sorted_json();
}

/// One request on `route` through the layer; its outcome as the error text or "ok".
std::string outcome(Route route, double scale) {
    // The scale multiplies the route's own time-out, which lets a wait of minutes be tested in
    // seconds.
    const CallSettings settings{.progress = unused_progress, .timeout_scale = scale};
    const Result<HttpResponse> answer = post(route, sorted_json{{"model", "m"}}, "token", settings);
    return answer ? "ok" : answer.error().message;
}

// Each route is reached at its path and cut off by its own time-out: scaled to two seconds, an answer after
// 1.2 s arrives and one after 3.2 s does not, so half or twice the time-out would fail; the margins leave
// room for a loaded machine. A route without a
// time-out waits out 1.7 s of silence at a scale under which any time-out up to 1700 s would have cut it.
// Paths run in parallel; the routes sharing a path run one after another, so each request meets the
// script set for it.
TEST(ServiceRoutes, EachRouteReachesItsPathUnderItsOwnTimeOut) {
    FakeService service;
    std::map<std::string, std::vector<const ExpectedRoute*>> by_path;
    for (const ExpectedRoute& expected : expected_routes) {
        // Stores pointers into the constant table, which outlives the threads that use them.
        by_path[expected.path].push_back(&expected);
    }
    // Catches a route added to the real table without a row here, which the loops below would
    // otherwise never try.
    ASSERT_EQ(route_table().size(), std::size(expected_routes));
    std::vector<std::future<void>> runs;
    for (const auto& [path, routes] : by_path) {
        // The path and its list are copied into each thread because the loop variables change with
        // each round. The service is shared by reference and outlives the threads, as they are
        // waited for below.
        runs.push_back(std::async(std::launch::async, [&service, path, routes] {
            for (const ExpectedRoute* expected : routes) {
                if (!expected->timeout_seconds) {
                    service.script(path, Script{.delay = 1700ms});
                    EXPECT_EQ(outcome(expected->route, 0.001), "ok") << path;
                    continue;
                }
                // For a 30 second route the scale is 2/30, giving 2 seconds. Were the real
                // time-out 15, the wait would be 1 second and the answer after 1.2 would be lost;
                // were it 60, the wait would be 4 and the one after 3.2 would still arrive.
                const double scale = 2.0 / *expected->timeout_seconds;
                service.script(path, Script{.delay = 1200ms});
                EXPECT_EQ(outcome(expected->route, scale), "ok") << path << " " << *expected->timeout_seconds;
                service.script(path, Script{.delay = 3200ms});
                const std::string late = outcome(expected->route, scale);
                EXPECT_TRUE(late.starts_with(expected->transport_failure)) << path << ": " << late;
                // Other transport failures share the same opening, so the cause is checked as
                // well.
                EXPECT_NE(late.find("timed out"), std::string::npos) << path << ": " << late;
            }
        }));
    }
    // Waits for each thread and passes on any exception it threw. The request counts below are
    // complete only after this.
    for (std::future<void>& run : runs) {
        run.get();
    }
    std::map<std::string, std::size_t> received;
    for (const testing::ReceivedRequest& request : service.requests()) {
        EXPECT_EQ(request.method, "POST");
        ++received[request.path];
    }
    for (const auto& [path, routes] : by_path) {
        std::size_t probes = 0;
        for (const ExpectedRoute* expected : routes) {
            // A timed route is called twice, once in time and once too late, and an untimed one
            // once. The chat path therefore expects 1 + 2 = 3 requests and the autocomplete path 2
            // + 2 = 4.
            probes += expected->timeout_seconds ? 2 : 1;
        }
        // A request that timed out still counts as received, so a silent retry or a call to a
        // wrong path would show up here.
        EXPECT_EQ(received[path], probes) << path;
    }
}

TEST(ServiceRequestForm, SendsCompactSortedBodyWithBearerAndJsonHeaders) {
    FakeService service;
    // Keys are given out of order at several depths. A braced list becomes an object only when
    // each of its elements is a pair starting with a string, so the value of messages is an array
    // of two objects.
    const sorted_json body = {
        {"responseText", "Dear author: \"no\"\n\tthanks, é"},
        {"model", "gpt-x"},
        {"manuscriptContext", nullptr},
        {"messages", {{{"role", "user"}, {"content", "hi"}}, {{"role", "assistant"}, {"content", "yo"}}}},
        {"B", {{"z", 1}, {"a", {{"y", true}, {"x", 2.5}}}}},
    };
    const Result<HttpResponse> answer = post(Route::AnalyzeQueryResponse, body, "tok en\t1");
    ASSERT_TRUE(answer) << answer.error().message;
    ASSERT_EQ(service.requests().size(), 1u);
    const testing::ReceivedRequest received = service.requests()[0];
    EXPECT_EQ(received.path, "/api/ai/analyze-query-response");
    // Sorting goes by byte value, which puts the capital B ahead of the lower-case keys. Quotes,
    // line breaks and tabs are escaped, while é is sent as it is and not as a numeric escape.
    EXPECT_EQ(received.body,
              R"({"B":{"a":{"x":2.5,"y":true},"z":1},"manuscriptContext":null,)"
              R"("messages":[{"content":"hi","role":"user"},{"content":"yo","role":"assistant"}],)"
              R"("model":"gpt-x","responseText":"Dear author: \"no\"\n\tthanks, é"})");
    // Spaces and tabs inside a token are allowed in a header value and arrive unchanged; line
    // breaks are not, as a later test shows.
    EXPECT_EQ(received.header("Authorization"), "Bearer tok en\t1");
    EXPECT_EQ(received.header("Content-Type"), "application/json");
}

TEST(ServiceRequestForm, BaseUrlIsJoinedAsItStands) {
    FakeService service;
    ::setenv("BACKEND_URL", (service.url() + "/").c_str(), 1);
    ASSERT_TRUE(post(Route::CopyEdit, sorted_json::object(), "t"));
    ASSERT_EQ(service.requests().size(), 1u);
    // The base ends in a slash and the path begins with one. Neither is trimmed, so the service
    // sees both.
    EXPECT_EQ(service.requests()[0].path, "//api/ai/copy-edit");

    const struct {
        const char* name;
        const char* base;
        Route route;
        const char* error_start;
    } cases[] = {
        {"empty base", "", Route::CopyEdit, "Backend request failed: invalid address: "},
        {"empty base, scaffold", "", Route::Scaffold, "Request failed: invalid address: "},
        {"plain http to a public host", "http://api.example.com", Route::Chat,
         "Backend request failed: refusing plain http to api.example.com: only https leaves this computer"},
        {"plain http to a public host, autocomplete", "http://api.example.com", Route::Autocomplete,
         "Request failed: refusing plain http to api.example.com"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ::setenv("BACKEND_URL", row.base, 1);
        // The address is taken from the environment for each request, so the value set just before
        // applies at once. Each row is refused with its route's own transport opening.
        const Result<HttpResponse> answer = post(row.route, sorted_json::object(), "t");
        ASSERT_FALSE(answer);
        EXPECT_TRUE(answer.error().message.starts_with(row.error_start)) << answer.error().message;
    }
    // Still the one request from the start of the test, so none of the refused rows reached the
    // service.
    EXPECT_EQ(service.requests().size(), 1u);
}

TEST(ServiceRequestForm, ATokenThatIsNoHeaderValueIsRefusedAndNeverLeaks) {
    FakeService service;
    testing::StderrCapture standard_error;
    std::ostringstream progress;
    // In a raw request the line break would end the authorization header and start a second one.
    const std::string token = "sk-123\r\nX-Injected: 1";
    const Result<HttpResponse> answer =
        post(Route::Chat, sorted_json{{"model", "m"}}, token, CallSettings{.progress = progress});
    ASSERT_FALSE(answer);
    // The message names the header but must not quote its value, which holds the token.
    EXPECT_EQ(answer.error().message,
              "Backend request failed: the value of header Authorization is not a valid header value");
    EXPECT_TRUE(service.requests().empty());
    // Searches for the part before the line break, so an output that shows only the first line of
    // the token is caught too.
    EXPECT_TRUE(testing::secret_absent(
        "sk-123",
        {{"error", answer.error().message}, standard_error.output(), {"progress", progress.str()}}));
}

TEST(ServiceRequestForm, FailedStatusesGiveTheStructuredStringOrTheRoutesOwnText) {
    FakeService service;
    service.script("/api/ai/copy-edit", Script{.status = 401, .body = R"({"error":"expired"})"});
    service.script("/api/ai/ai-suggestion",
                   Script{.status = 500, .content_type = "text/plain", .body = "boom"});
    // The body is Latin-1, where the bytes E9 and E0 stand for é and à. The error text below
    // expects them converted to UTF-8 according to the declared charset.
    service.script("/api/ai/grammar-check",
                   Script{.status = 422, .content_type = "text/plain; charset=latin1", .body = "d\xe9j\xe0"});
    service.script("/api/ai/analyze-query-response", Script{.status = 503, .body = ""});
    const struct {
        Route route;
        // A JSON error body gives the structured string with status, code, message and the raw
        // body. The plain-text bodies are put after a sentence that belongs to the route, and an
        // empty one leaves just that sentence.
        const char* error;
    } cases[] = {
        {Route::CopyEdit, R"(VORLITH_ERR::401::AUTH_EXPIRED::expired::{"error":"expired"})"},
        {Route::AiSuggestion, "AI suggestion failed: boom"},
        {Route::GrammarCheck, "Grammar check failed: déjà"},
        {Route::AnalyzeQueryResponse, "Response analysis failed: "},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(route_row(row.route).endpoint.data());
        const Result<HttpResponse> answer = post(row.route, sorted_json::object(), "t");
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error().message, row.error);
    }
}

TEST(ServiceRequestForm, SilenceBeforeTheStatusIsTheTransportTextAStallInTheBodyAParseFailure) {
    FakeService service;
    // Shrinks 30 seconds to 0.3 and 120 seconds to 1.2, so each 10 second stall below lasts far
    // longer than the route waits.
    const CallSettings settings{.progress = unused_progress, .timeout_scale = 0.01};
    service.script("/api/ai/autocomplete", Script{.delay = 10s});
    const Result<HttpResponse> silent = post(Route::Autocomplete, sorted_json::object(), "t", settings);
    ASSERT_FALSE(silent);
    EXPECT_TRUE(silent.error().message.starts_with("Request failed: ")) << silent.error().message;
    EXPECT_NE(silent.error().message.find("timed out"), std::string::npos) << silent.error().message;

    service.script("/api/ai/generate-pitch",
                   Script{.chunks = {{0ms, R"({"message":"a pi)"}, {10s, R"(tch"})"}}});
    const Result<HttpResponse> stalled = post(Route::GeneratePitch, sorted_json::object(), "t", settings);
    // Once a good status has arrived the call counts as a success, even though the body was cut
    // off. The failure is kept with the response and appears only when the answer is parsed, so
    // callers have to check both results.
    ASSERT_TRUE(stalled) << stalled.error().message;
    const Result<sorted_json> read = parse_answer(*stalled);
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().message.starts_with("Failed to parse response: ")) << read.error().message;
    EXPECT_NE(read.error().message.find("timed out"), std::string::npos) << read.error().message;
    // The same response can be parsed again, and the caller may choose the opening of the error.
    const Result<sorted_json> worded = parse_answer(*stalled, "Failed to parse backend response: ");
    ASSERT_FALSE(worded);
    EXPECT_TRUE(worded.error().message.starts_with("Failed to parse backend response: "));

    // A failed status whose body stalls is built from an empty body.
    service.script("/api/ai/find-comp-titles",
                   Script{.status = 500, .chunks = {{0ms, R"({"error":)"}, {10s, R"("late"})"}}});
    const Result<HttpResponse> failed = post(Route::FindCompTitles, sorted_json::object(), "t", settings);
    ASSERT_FALSE(failed);
    // The partial body is dropped, so the message falls back to the standard phrase for status 500
    // and no raw body follows it.
    EXPECT_EQ(failed.error().message, "VORLITH_ERR::500::BACKEND_ERROR::Internal Server Error");
}

TEST(ServiceRequestForm, StreamsA2xxAnswerAndBuildsTheErrorOfAFailedOne) {
    FakeService service;
    service.script("/api/ai/chat", Script{.content_type = "text/event-stream",
                                          .chunks = {{0ms, "data: {\"content\":\"Hel\"}\n\n"},
                                                     {30ms, "data: {\"content\":\"lo\"}\n\n"},
                                                     {30ms, "data: {\"done\":true}\n\n"}}});
    // Created once and then used for both sends, which shows that a request object can be used
    // again.
    Result<ServiceRequest> request = ServiceRequest::create(Route::Chat);
    ASSERT_TRUE(request) << request.error().message;
    // Pieces are joined before comparing, because the text as a whole matters and not where it was
    // divided.
    std::string streamed;
    const Result<HttpResponse> answer =
        request->send(sorted_json::object(), "t", [&](std::string_view piece) {
            streamed += piece;
            return true;
        });
    ASSERT_TRUE(answer) << answer.error().message;
    EXPECT_EQ(streamed,
              "data: {\"content\":\"Hel\"}\n\ndata: {\"content\":\"lo\"}\n\ndata: {\"done\":true}\n\n");

    service.script("/api/ai/chat", Script{.status = 429, .body = R"({"error":"busy"})"});
    // Tells whether the callback ran at all. The body of a failed answer must end up in the error
    // and never reach the code that handles streamed text.
    bool called = false;
    const Result<HttpResponse> refused = request->send(sorted_json::object(), "t", [&](std::string_view) {
        called = true;
        return true;
    });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, R"(VORLITH_ERR::429::RATE_LIMITED::busy::{"error":"busy"})");
    EXPECT_FALSE(called);
}

TEST(AnswerReading, TokensCostAndMessageAsTheCommonReadingTakesThem) {
    const struct {
        const char* body;
        // Only a JSON integer that fits 64 signed bits counts. 12.0 and 1e3 are floating-point
        // values in JSON, and 9223372036854775808 is one too large, so all three read as 0.
        std::int64_t tokens;
        // What remains in the response's 32-bit field, which keeps the low 32 bits: 4294967297 is
        // 2^32 + 1 and becomes 1, the largest 64-bit value becomes -1 and the smallest 0.
        std::int32_t kept;
        // Unlike the token count, any JSON number is accepted, integer or not; strings, null and a
        // missing member give 0.
        double cost;
    } cases[] = {
        {R"({"tokensUsed":-3,"cost":3})", -3, -3, 3.0},
        {R"({"tokensUsed":12.0,"cost":"3"})", 0, 0, 0},
        {R"({"tokensUsed":1e3,"cost":0.0031})", 0, 0, 0.0031},
        {R"({"tokensUsed":4294967297})", 4294967297, 1, 0},
        {R"({"tokensUsed":9223372036854775807})", 9223372036854775807, -1, 0},
        {R"({"tokensUsed":9223372036854775808})", 0, 0, 0},
        {R"({"tokensUsed":-9223372036854775808})", INT64_MIN, 0, 0},
        {R"({"tokensUsed":"12","cost":null})", 0, 0, 0},
        {R"({"cost":18446744073709551615})", 0, 0, 18446744073709551615.0},
        {R"([{"tokensUsed":5,"cost":1}])", 0, 0, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.body);
        const sorted_json value = parsed(row.body);
        EXPECT_EQ(tokens_used_of(value), row.tokens);
        EXPECT_EQ(cost_of(value), row.cost);
        const ChatResponse response = chat_response(value, "text", "m", "");
        EXPECT_EQ(response.tokens_used, row.kept);
        EXPECT_EQ(response.cost_usd, row.cost);
    }
    // An empty message is still a message. A null pointer is kept for a missing or non-string
    // member, so callers can tell the two apart.
    ASSERT_NE(message_of(parsed(R"({"message":""})")), nullptr);
    // The pointer is used within the same expression because the parsed value is a temporary that
    // ends with it.
    EXPECT_EQ(*message_of(parsed(R"({"message":"hi"})")), "hi");
    for (const char* body :
         {R"({"message":1})", R"({"message":null})", R"({})", R"(["message"])", R"("message")"}) {
        EXPECT_EQ(message_of(parsed(body)), nullptr) << body;
    }
}

TEST(AnswerReading, AnEmptyOrBrokenBodyFailsToParse) {
    // Besides empty and unfinished bodies, a complete object followed by more text is rejected as
    // well.
    for (const char* body : {"", "not json", R"({"message":"x")", "{} {}"}) {
        SCOPED_TRACE(body);
        const Result<sorted_json> value = parse_answer(ok_answer(body));
        ASSERT_FALSE(value);
        EXPECT_TRUE(value.error().message.starts_with("Failed to parse response: ")) << value.error().message;
    }
}

TEST(ChatResponseJson, KeysInFieldOrderAndANonFiniteCostAsNull) {
    const ChatResponse response = chat_response(parsed(R"({"tokensUsed":7,"cost":0.5})"), "Hi", "gpt", "c1");
    // The keys keep the order of the fields, unlike request bodies, whose keys are sorted.
    EXPECT_EQ(json(response).dump(),
              R"({"message":"Hi","tokens_used":7,"cost_usd":0.5,"model":"gpt","chat_id":"c1"})");
    // JSON has no notation for infinity or NaN, so such a cost is written as null and the output
    // stays valid.
    for (const double cost :
         {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(
            json(ChatResponse{.message = "", .tokens_used = 0, .cost_usd = cost, .model = "", .chat_id = ""})
                .dump(),
            R"({"message":"","tokens_used":0,"cost_usd":null,"model":"","chat_id":""})");
    }
}

// A json fence wins even when a bare pair stands before it, and a fence that is never closed runs
// to the end of the text. The marker is case-sensitive: with JSON in capitals the fence counts as
// bare, and the word stays in the result.
TEST(ExtractJsonText, TakesTheFencedPartByTheFirstRuleThatApplies) {
    const struct {
        const char* name;
        const char* text;
        // Surrounding white space is removed in every case, including the no-break space and the
        // em space in the unfenced row.
        const char* expected;
    } cases[] = {
        {"json fence", "```json\n[1, 2]\n```", "[1, 2]"},
        {"text around", "Here you go:\n```json\n{\"a\": 1}\n```\nEnjoy!", "{\"a\": 1}"},
        {"json fence mid-line", "see ```json{\"a\":1}``` there", "{\"a\":1}"},
        {"json fence after a bare one", "```\nx\n```\n```json\n[3]\n```", "[3]"},
        {"bare pair", "```\n[\"x\"]\n```", "[\"x\"]"},
        {"unclosed json fence", "```json\n{\"a\": 1}\n", "{\"a\": 1}"},
        {"unclosed bare fence", "intro ```\n[1]  ", "[1]"},
        {"capital JSON is no json marker", "```JSON\n{}\n```", "JSON\n{}"},
        {"prose without fences", "  \u00a0[1, 2]\u2003\n", "[1, 2]"},
        {"only prose", "No findings.", "No findings."},
        {"empty", "", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(extract_json_text(row.text), row.expected);
    }
}

TEST(SecretAbsent, NamesEveryOutputHoldingTheSecret) {
    const ::testing::AssertionResult found =
        testing::secret_absent("sk-1", {{"progress", "ok"}, {"stderr", "token sk-1"}, {"log file", "sk-1!"}});
    ASSERT_FALSE(found);
    // All outputs that hold the secret are named in the order given, also when it is only part of
    // a longer text; the clean one is left out.
    EXPECT_STREQ(found.message(), "the secret appears in stderr, log file");
    // A mere beginning of the secret is not a match.
    EXPECT_TRUE(testing::secret_absent("sk-1", {{"progress", "sk-"}}));
    EXPECT_FALSE(testing::secret_absent("", {{"progress", ""}}));
}

} // namespace
} // namespace vorlith::ai
