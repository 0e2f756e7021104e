// SPDX-License-Identifier: MIT
#include "commands/crash.hpp"

#include "commands/registry.hpp"
#include "dispatch.hpp"
#include "runtime.hpp"
#include "support/fake_service.hpp"
#include "support/secret_check.hpp"
#include "utils/unicode.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace vorlith {
namespace {

using testing::FakeService;

/// "uname -a" read independently of the code under test.
std::string expected_os_version() {
    std::FILE* pipe = ::popen("uname -a", "r");
    std::string output;
    std::array<char, 512> chunk{};
    while (std::fgets(chunk.data(), chunk.size(), pipe) != nullptr) {
        output += chunk.data();
    }
    ::pclose(pipe);
    return trim_white_space(output);
}

class ReportCrashTest : public ::testing::Test {
protected:
    Reply call(const std::string& args) { return dispatcher.call("report_crash", json::parse(args)); }

    FakeService service;
    Runtime runtime{2, 1};
    Dispatcher dispatcher{command_families(), runtime};
};

TEST_F(ReportCrashTest, FillsNativeDefaultsAndSendsWithoutToken) {
    const Reply reply = call(R"({"payload": {"source": "frontend", "message": "render failed"}})");
    ASSERT_TRUE(reply.ok) << reply.value;
    EXPECT_EQ(reply.value, json(nullptr));
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/api/crash-report");
    EXPECT_EQ(requests[0].content_type, "application/json");
    EXPECT_FALSE(requests[0].authorization.has_value());
    const std::string expected = json{
        {"source", "frontend"}, {"message", "render failed"},
        {"stack", nullptr},     {"appVersion", "0.1.2"},
        {"platform", "linux"},  {"osVersion", expected_os_version()},
        {"arch", "x86_64"},     {"locale", nullptr},
        {"userId", nullptr},    {"userEmail", nullptr},
        {"logs", nullptr}}.dump();
    EXPECT_EQ(requests[0].body, expected);
}

TEST_F(ReportCrashTest, KeepsGivenValuesAndSendsTheBearerToken) {
    const struct {
        const char* name;
        const char* args;
        const char* body;
    } cases[] = {
        {"object with empty version, context and an unknown key",
         R"({"payload": {"message": "m", "source": "s", "appVersion": "", "platform": "web", "osVersion": "x",
             "arch": "arm64", "locale": "de_DE", "userId": "u1", "userEmail": "a@b.c", "logs": "l",
             "stack": null, "extra": 1, "context": {"b": 1, "a": [2]}}, "authToken": "tok-1"})",
         R"({"source":"s","message":"m","stack":null,"appVersion":"","platform":"web","osVersion":"x",)"
         R"("arch":"arm64","locale":"de_DE","userId":"u1","userEmail":"a@b.c","logs":"l",)"
         R"("context":{"b":1,"a":[2]}})"},
        {"twelve-element array in key order",
         R"({"payload": ["s", "m", "st", "1.0", "web", "os", "arm64", null, null, null, null, null],
             "authToken": "tok-1"})",
         R"({"source":"s","message":"m","stack":"st","appVersion":"1.0","platform":"web","osVersion":"os",)"
         R"("arch":"arm64","locale":null,"userId":null,"userEmail":null,"logs":null})"},
    };
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        SCOPED_TRACE(cases[index].name);
        const Reply reply = call(cases[index].args);
        ASSERT_TRUE(reply.ok) << reply.value;
        ASSERT_TRUE(service.wait_for(index + 1));
        const testing::ReceivedRequest received = service.requests().at(index);
        EXPECT_EQ(received.body, cases[index].body);
        EXPECT_EQ(received.authorization, "Bearer tok-1");
    }
}

TEST_F(ReportCrashTest, MalformedPayloadIsAnArgumentErrorAndNothingIsSent) {
    const std::string prefix = "invalid args `payload` for command `report_crash`: ";
    const struct {
        const char* name;
        const char* args;
        std::string error;
    } cases[] = {
        {"message missing", R"({"payload": {"source": "s"}})", prefix + "missing field `message`"},
        {"message a number", R"({"payload": {"source": "s", "message": 5}})",
         prefix + "invalid type: integer `5`, expected a string"},
        {"optional text a boolean", R"({"payload": {"source": "s", "message": "m", "logs": true}})",
         prefix + "invalid type: boolean `true`, expected a string"},
        {"eleven-element array",
         R"({"payload": ["s", "m", null, null, null, null, null, null, null, null, null]})",
         prefix + "invalid length 11, expected struct CrashReportPayload with 12 elements"},
        {"payload a string", R"({"payload": "boom"})",
         prefix + "invalid type: string \"boom\", expected struct CrashReportPayload"},
        {"payload missing", R"({})", prefix + "command report_crash missing required key payload"},
        {"token a number", R"({"payload": {"source": "s", "message": "m"}, "authToken": 7})",
         "invalid args `authToken` for command `report_crash`: invalid type: integer `7`, expected a string"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Reply reply = call(row.args);
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.value, json(row.error));
    }
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(ReportCrashTest, TokenWithControlCharactersIsNeverSent) {
    for (const char* token : {"abc\r\nX-Injected: 1", "abc\n", "a\x01z", "a\x7fz"}) {
        SCOPED_TRACE(token);
        const Reply reply =
            dispatcher.call("report_crash", json{{"payload", {{"source", "s"}, {"message", "refused"}}},
                                                 {"authToken", token}});
        EXPECT_TRUE(reply.ok);
    }
    ASSERT_TRUE(call(R"({"payload": {"source": "s", "message": "sent"}, "authToken": "a b\tc"})").ok);
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].body.find("\"sent\""), std::string::npos);
    EXPECT_EQ(requests[0].authorization, "Bearer a b\tc");
    EXPECT_EQ(requests[0].body.find("a b"), std::string::npos) << "the token never enters the body";
}

TEST(BackendUrl, EnvironmentIsUsedExactlyElseTheDefault) {
    ::unsetenv("BACKEND_URL");
    EXPECT_EQ(backend_url(), VORLITH_TEST_DEFAULT_BACKEND_URL);
    ::setenv("BACKEND_URL", "", 1);
    EXPECT_EQ(backend_url(), "");
    ::setenv("BACKEND_URL", " http://x/ ", 1);
    EXPECT_EQ(backend_url(), " http://x/ ");
    ::setenv("BACKEND_URL", "http://\xff", 1);
    EXPECT_EQ(backend_url(), VORLITH_TEST_DEFAULT_BACKEND_URL);
    ::unsetenv("BACKEND_URL");
}

TEST(SendBlocking, TrailingSlashDoublesAndADeadPortIsIgnored) {
    FakeService service;
    ::setenv("BACKEND_URL", (service.url() + "/").c_str(), 1);
    send_blocking(CrashReportPayload{.source = "s", .message = "m"});
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests()[0].path, "//api/crash-report");

    // Port 9 on loopback: nothing listens, the connection is refused and the call simply returns.
    ::setenv("BACKEND_URL", "http://127.0.0.1:9", 1);
    send_blocking(CrashReportPayload{.source = "s", .message = "m"}, "token");
    ::setenv("BACKEND_URL", "file:///etc/passwd#", 1);
    send_blocking(CrashReportPayload{.source = "s", .message = "m"});
    EXPECT_EQ(service.requests().size(), 1u);
}

TEST(SendBlocking, PlainHttpNeverLeavesThisComputerNorPassesAProxy) {
    FakeService service;
    FakeService proxy;
    ::setenv("http_proxy", proxy.url().c_str(), 1);
    // Through the proxy the report and its token would cross the network in the clear: nothing is sent.
    ::setenv("BACKEND_URL", "http://crash.example.com", 1);
    testing::StderrCapture standard_error;
    send_blocking(CrashReportPayload{.source = "s", .message = "m"}, "sk-proxy-secret");
    EXPECT_TRUE(proxy.requests().empty());
    EXPECT_TRUE(testing::secret_absent("sk-proxy-secret", {standard_error.output()}));

    // Plain http to this computer goes there directly, past the proxy.
    ::setenv("BACKEND_URL", service.url().c_str(), 1);
    send_blocking(CrashReportPayload{.source = "s", .message = "m"}, "sk-proxy-secret");
    ::unsetenv("http_proxy");
    EXPECT_TRUE(proxy.requests().empty());
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests()[0].authorization, "Bearer sk-proxy-secret");
}

TEST(SendBlocking, TextsThatAreNotUtf8AreSentWithReplacementCharacters) {
    FakeService service;
    send_blocking(CrashReportPayload{.source = "native-log", .message = "cannot open \"/tmp/\xff.md\""});
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(json::parse(service.requests()[0].body).at("message"), "cannot open \"/tmp/\uFFFD.md\"");
}

TEST(OsVersion, MatchesUnameOrUnknownWithoutIt) {
    EXPECT_EQ(os_version_string(), expected_os_version());
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(os_version_string(), "unknown");
    ::setenv("PATH", path.c_str(), 1);
}

} // namespace
} // namespace vorlith
