// SPDX-License-Identifier: MIT
#include "utils/http_client.hpp"

#include "support/fake_service.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <future>
#include <netinet/in.h>

namespace vorlith {
namespace {

using namespace std::chrono_literals;
using testing::FakeService;
using testing::Script;
using testing::ScriptedChunk;

// Exercises HttpClient against a FakeService on this computer. A test scripts an answer for a
// path, posts to it through the client and examines the result, and where it matters also the
// requests the service received. The tests separate two kinds of failure: no usable answer makes
// the Result an error, while trouble after the status has arrived leaves a response with
// body_error set. Others cover streaming to a sink, refusals before sending, the body limit and
// the address policy.
HttpClient new_client() {
    Result<HttpClient> client = HttpClient::create();
    if (!client) {
        throw std::runtime_error(client.error().message);
    }
    return std::move(client).value();
}

// The default of five seconds keeps a test from hanging when an answer fails to come. Passing
// std::nullopt removes the limit.
HttpRequest request_to(const std::string& url, std::optional<std::chrono::milliseconds> timeout = 5s) {
    return HttpRequest{.url = url, .headers = {}, .body = "{}", .timeout = timeout};
}

/// The socket lines `ss` prints for connections to a local port, with their timers.
std::string sockets_to(int port) {
    // Filtering on the destination port selects the client's end of the connection, not the
    // service's. The option -o adds the timer column that the keep-alive test looks for.
    const std::string command = "ss -tno state established '( dport = :" + std::to_string(port) + " )'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    // A line longer than the buffer arrives in several reads, which the appending joins again.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    ::pclose(pipe);
    return output;
}

// Gives each test a fresh service and client, so scripts and received requests do not carry over.
// Members are destroyed in reverse order, so the client goes before the service it talks to.
class HttpClientTest : public ::testing::Test {
protected:
    int port() const { return std::stoi(service.url().substr(service.url().rfind(':') + 1)); }

    FakeService service;
    HttpClient client = new_client();
};

TEST_F(HttpClientTest, PostsTheBodyWithItsHeadersAndReadsStatusHeadersAndBody) {
    service.script("/x", Script{.status = 201,
                                .content_type = "text/plain; charset=utf-8",
                                .headers = {{"X-Reply", "yes"}},
                                .body = "hello"});
    HttpRequest request = request_to(service.url() + "/x");
    request.headers = {{"Authorization", "Bearer t 1"}, {"Content-Type", "application/json"}};
    // The "é" takes two bytes in UTF-8, so this body has 13 characters but 14 bytes. The
    // Content-Length check below therefore fails if characters are counted.
    request.body = R"({"a":[1,"é"]})";
    const Result<HttpResponse> answer = client.post(request);
    ASSERT_TRUE(answer) << answer.error().message;
    EXPECT_EQ(answer->status, 201);
    EXPECT_TRUE(answer->succeeded());
    EXPECT_EQ(answer->body, "hello");
    EXPECT_FALSE(answer->body_error);
    // The service sent "X-Reply", so this and the next lookup show that header names match
    // regardless of case.
    EXPECT_EQ(answer->header("x-reply"), "yes");
    EXPECT_EQ(answer->header("CONTENT-TYPE"), "text/plain; charset=utf-8");
    EXPECT_FALSE(answer->header("X-Missing"));

    ASSERT_EQ(service.requests().size(), 1u);
    const testing::ReceivedRequest received = service.requests()[0];
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.body, request.body);
    EXPECT_EQ(received.header("Authorization"), "Bearer t 1");
    EXPECT_EQ(received.header("Content-Type"), "application/json");
    EXPECT_EQ(received.header("Content-Length"), std::to_string(request.body.size()));
    EXPECT_FALSE(received.header("Expect")) << "no wait for 100 Continue";
}

TEST_F(HttpClientTest, SilenceBeforeTheStatusIsATransportFailureAndAStallInTheBodyABodyError) {
    service.script("/silent", Script{.delay = 10s});
    // The first chunk goes out at once and the second after ten seconds, so the status and part of
    // the body arrive before the client's 300 ms run out.
    service.script("/stall", Script{.chunks = {{0ms, R"({"message":)"}, {10s, R"("late"})"}}});

    const Result<HttpResponse> silent = client.post(request_to(service.url() + "/silent", 300ms));
    ASSERT_FALSE(silent);
    EXPECT_NE(silent.error().message.find("timed out"), std::string::npos) << silent.error().message;

    const Result<HttpResponse> stalled = client.post(request_to(service.url() + "/stall", 300ms));
    // With the status received, the time-out no longer fails the whole call. The status and the
    // partial body are kept, and the reason goes to body_error.
    ASSERT_TRUE(stalled) << stalled.error().message;
    EXPECT_EQ(stalled->status, 200);
    EXPECT_EQ(stalled->body, R"({"message":)");
    ASSERT_TRUE(stalled->body_error);
    EXPECT_NE(stalled->body_error->find("timed out"), std::string::npos) << *stalled->body_error;
}

TEST_F(HttpClientTest, WithoutATimeOutAnAnswerMayComeLate) {
    service.script("/late", Script{.body = "late", .delay = 1500ms});
    // The std::nullopt replaces the default limit of request_to, so no time-out is set while the
    // answer is held back for 1.5 seconds.
    const Result<HttpResponse> answer = client.post(request_to(service.url() + "/late", std::nullopt));
    ASSERT_TRUE(answer) << answer.error().message;
    EXPECT_EQ(answer->body, "late");
}

TEST_F(HttpClientTest, StreamsA2xxBodyPieceByPieceAndKeepsOtherBodiesWhole) {
    service.script("/events",
                   Script{.content_type = "text/event-stream",
                          .chunks = {{0ms, "data: a\n\n"}, {100ms, "data: b\n\n"}, {100ms, "data: c\n\n"}}});
    std::string streamed;
    const Result<HttpResponse> whole =
        client.post(request_to(service.url() + "/events"), [&](std::string_view piece) {
            // The pieces are joined before comparing, so the test does not depend on how the
            // network splits or merges the chunks.
            streamed += piece;
            return true;
        });
    ASSERT_TRUE(whole) << whole.error().message;
    EXPECT_EQ(streamed, "data: a\n\ndata: b\n\ndata: c\n\n");
    // Bytes handed to the sink are not stored a second time in the response.
    EXPECT_EQ(whole->body, "");
    EXPECT_FALSE(whole->body_error);

    // The sink sees the first piece while the rest is still to come, and ends the transfer there.
    service.script("/slow-events", Script{.chunks = {{0ms, "data: first\n\n"}, {10s, "data: never\n\n"}}});
    std::vector<std::string> pieces;
    // This request has no time-out, so only the sink's false can end it early. If that were
    // ignored, the call would go on to the chunk ten seconds later and a second piece would be
    // recorded.
    const Result<HttpResponse> stopped =
        client.post(request_to(service.url() + "/slow-events", std::nullopt), [&](std::string_view piece) {
            pieces.emplace_back(piece);
            return false;
        });
    ASSERT_TRUE(stopped) << stopped.error().message;
    EXPECT_EQ(pieces, std::vector<std::string>{"data: first\n\n"});
    // Stopping by the sink's own choice does not count as a failed body.
    EXPECT_FALSE(stopped->body_error);

    service.script("/refused", Script{.status = 401, .body = R"({"error":"expired"})"});
    bool sink_called = false;
    // A body with a status outside 2xx bypasses the sink and lands in the response, so a reader of
    // events never has to deal with an error document.
    const Result<HttpResponse> refused =
        client.post(request_to(service.url() + "/refused"), [&](std::string_view) {
            sink_called = true;
            return true;
        });
    ASSERT_TRUE(refused) << refused.error().message;
    EXPECT_EQ(refused->status, 401);
    EXPECT_EQ(refused->body, R"({"error":"expired"})");
    EXPECT_FALSE(sink_called);
}

TEST_F(HttpClientTest, AnAbruptCloseAfterSomePiecesIsABodyError) {
    // With close_after = 2 the service drops the connection after the second of three chunks. What
    // the sink has received by then stays delivered, and body_error is the only sign that the
    // stream was incomplete.
    service.script("/cut",
                   Script{.chunks = {{0ms, "data: 1\n\n"}, {50ms, "data: 2\n\n"}, {50ms, "data: 3\n\n"}},
                          .close_after = 2});
    std::string streamed;
    const Result<HttpResponse> answer =
        client.post(request_to(service.url() + "/cut"), [&](std::string_view piece) {
            streamed += piece;
            return true;
        });
    ASSERT_TRUE(answer) << answer.error().message;
    EXPECT_EQ(streamed, "data: 1\n\ndata: 2\n\n");
    EXPECT_TRUE(answer->body_error);
}

TEST_F(HttpClientTest, RefusesBeforeSendingWhatMustNotBeSent) {
    // Rows that use the fake's own address would be received there if they were sent, which the
    // last check of this test would notice.
    const std::string fake = service.url() + "/x";
    const std::string port_text = std::to_string(port());
    const struct {
        const char* name;
        std::string url;
        std::vector<HttpHeader> headers;
        std::string error;
        std::vector<std::string> resolve = {};
    } cases[] = {
        {"plain http to a name that leads to the fake",
         "http://api.example.test:" + port_text + "/x",
         {},
         "refusing plain http to api.example.test: only https leaves this computer",
         {"api.example.test:" + port_text + ":127.0.0.1"}},
        {"CR LF in a header value",
         fake,
         {{"Authorization", "Bearer a\r\nX-Injected: 1"}},
         "the value of header Authorization is not a valid header value"},
        {"NUL in a header value",
         fake,
         {{"X-Token", std::string("a\0b", 3)}},
         "the value of header X-Token is not a valid header value"},
        {"plain http to a public address",
         "http://192.0.2.1:9/x",
         {},
         "refusing plain http to 192.0.2.1: only https leaves this computer"},
        {"plain http to a name",
         "http://example.com/api",
         {},
         "refusing plain http to example.com: only https leaves this computer"},
        {"a name that starts like loopback",
         "http://127.0.0.1.example.com/",
         {},
         "refusing plain http to 127.0.0.1.example.com: only https leaves this computer"},
        {"IPv4 mapped into IPv6",
         "http://[::ffff:127.0.0.1]:9/",
         {},
         "refusing plain http to [::ffff:127.0.0.1]: only https leaves this computer"},
        {"another scheme",
         "file:///etc/passwd",
         {},
         "unsupported scheme \"file\": only http and https are sent"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        HttpRequest request = request_to(row.url);
        request.headers = row.headers;
        request.resolve = row.resolve;
        const Result<HttpResponse> answer = client.post(request);
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error().message, row.error);
    }
    // These lack a scheme, a host or both. Only the start of the message is compared, so the
    // wording of the detail may change.
    for (const char* url : {"", "/api/ai/chat", "http://"}) {
        SCOPED_TRACE(url);
        const Result<HttpResponse> answer = client.post(request_to(url));
        ASSERT_FALSE(answer);
        EXPECT_TRUE(answer.error().message.starts_with("invalid address: ")) << answer.error().message;
    }
    // An error alone would not prove that nothing was sent, so the service's own record is checked
    // as well.
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(HttpClientTest, CapsTheBodyAnswersRedirectsAndAsksTheAddressPolicy) {
    service.script("/big", Script{.body = std::string(1000, 'b')});
    service.script("/moved", Script{.status = 302, .headers = {{"Location", service.url() + "/big"}}});
    HttpRequest capped = request_to(service.url() + "/big");
    // The limit is inclusive: a body of 1000 bytes passes with 1000 and fails with 999.
    capped.max_body_bytes = 1000;
    const Result<HttpResponse> fits = client.post(capped);
    ASSERT_TRUE(fits) << fits.error().message;
    EXPECT_EQ(fits->body.size(), 1000u);
    EXPECT_FALSE(fits->body_error);
    capped.max_body_bytes = 999;
    const Result<HttpResponse> too_big = client.post(capped);
    // Going over the limit is reported like other body trouble: the call still yields a response,
    // and the reason is in body_error.
    ASSERT_TRUE(too_big) << too_big.error().message;
    EXPECT_EQ(too_big->body_error, "the answer's body is larger than 999 bytes");

    const Result<HttpResponse> moved = client.post(request_to(service.url() + "/moved"));
    ASSERT_TRUE(moved) << moved.error().message;
    EXPECT_EQ(moved->status, 302);
    // The two requests are the capped posts above. Following the redirect would have made a third.
    EXPECT_EQ(service.requests_to("/big").size(), 2u) << "the redirect is not followed";

    // The policy sees the address a resolve entry gives, not the name.
    const std::string port_text = std::to_string(port());
    HttpRequest judged = request_to("http://localhost:" + port_text + "/big");
    // The entry has the form name:port:address and pins localhost to IPv4, whatever the system's
    // own lookup would give.
    judged.resolve = {"localhost:" + port_text + ":127.0.0.1"};
    std::vector<std::string> asked;
    for (const bool allowed : {false, true}) {
        judged.allow_address = [&](const sockaddr& address) {
            // The text stays empty for another address family, so an IPv6 address would show up as
            // an empty entry in the list.
            char text[INET_ADDRSTRLEN] = "";
            if (address.sa_family == AF_INET) {
                ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text,
                            sizeof text);
            }
            asked.emplace_back(text);
            return allowed;
        };
        const Result<HttpResponse> answer = client.post(judged);
        // Both passes share one check: the refused one must give the exact message, the allowed
        // one must succeed.
        EXPECT_EQ(answer ? "ok" : answer.error().message,
                  allowed ? "ok" : "refusing to connect to an address that is not allowed");
    }
    // One entry for each pass: the policy is asked once for each connection attempt, and again for
    // the second post.
    EXPECT_EQ(asked, (std::vector<std::string>{"127.0.0.1", "127.0.0.1"}));
    // Two capped posts and the allowed one make three. The refused post did not reach the service.
    EXPECT_EQ(service.requests_to("/big").size(), 3u);
}

TEST_F(HttpClientTest, PlainHttpGoesToEveryLoopbackForm) {
    const std::string port_text = std::to_string(port());
    // The mixed-case spelling shows that the host name is compared without regard to case.
    for (const std::string host : {"127.0.0.1", "localhost", "LocalHost"}) {
        SCOPED_TRACE(host);
        const Result<HttpResponse> answer =
            client.post(request_to("http://" + host + ":" + port_text + "/x"));
        ASSERT_TRUE(answer) << answer.error().message;
        EXPECT_EQ(answer->status, 200);
    }
    // Nothing listens there, so the connection fails, but the address is not refused.
    for (const char* url : {"http://127.0.0.2:9/", "http://[::1]:9/"}) {
        SCOPED_TRACE(url);
        const Result<HttpResponse> answer = client.post(request_to(url));
        ASSERT_FALSE(answer);
        // The text of a failed connection depends on the system, so only the absence of a refusal
        // is checked.
        EXPECT_EQ(answer.error().message.find("refusing"), std::string::npos) << answer.error().message;
    }
}

TEST_F(HttpClientTest, KeepsTheConnectionUnderTcpKeepAlive) {
    // The delay holds the connection open and idle long enough for it to be listed.
    service.script("/slow", Script{.delay = 1500ms});
    // The post blocks until the answer comes, so it runs on another thread while this one looks at
    // the sockets. The future's destructor waits for that thread, so even a failing ASSERT does
    // not destroy the client while it is in use.
    auto pending =
        std::async(std::launch::async, [this] { return client.post(request_to(service.url() + "/slow")); });
    // Listing before the request has arrived could find no established connection at all.
    ASSERT_TRUE(service.wait_for(1));
    const std::string sockets = sockets_to(port());
    // The timer column names keepalive only when the option is set on the socket and no
    // retransmission is pending.
    EXPECT_NE(sockets.find("timer:(keepalive"), std::string::npos) << sockets;
    EXPECT_TRUE(pending.get());
}

TEST(ConnectAddresses, LoopbackAndUnspecifiedInEveryFamilyAndMappedForm) {
    const struct {
        const char* address;
        bool local;
    } cases[] = {
        {"127.0.0.1", true},    {"127.200.0.9", true},      {"0.0.0.0", true},        {"::1", true},
        {"::", true},           {"::ffff:127.0.0.1", true}, {"::ffff:0.0.0.0", true}, {"10.0.0.1", false},
        {"169.254.1.1", false}, {"::ffff:10.0.0.1", false}, {"fe80::1", false},       {"2001:db8::1", false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.address);
        sockaddr_storage storage{};
        // inet_pton returns 1 only for a valid dotted IPv4 address, so the remaining rows, mapped
        // forms included, are parsed as IPv6.
        if (inet_pton(AF_INET, row.address, &reinterpret_cast<sockaddr_in&>(storage).sin_addr) == 1) {
            // The function receives a plain sockaddr, so the family has to be set for it to know
            // which layout the address has.
            storage.ss_family = AF_INET;
        } else {
            ASSERT_EQ(inet_pton(AF_INET6, row.address, &reinterpret_cast<sockaddr_in6&>(storage).sin6_addr),
                      1);
            storage.ss_family = AF_INET6;
        }
        EXPECT_EQ(is_loopback_or_unspecified(reinterpret_cast<const sockaddr&>(storage)), row.local);
    }
}

} // namespace
} // namespace vorlith
