// SPDX-License-Identifier: MIT
#include "commands/crash.hpp"

#include "app/command_families.hpp"
#include "core/dispatch.hpp"
#include "core/runtime.hpp"
#include "diagnostics/crash_report.hpp"
#include "diagnostics/report_sink.hpp"
#include "support/fake_service.hpp"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

using testing::FakeService;

// Runs report_crash through a real dispatcher and checks both ends of it: the reply the caller
// gets and the HTTP requests the fake service has recorded. The tests cover how the payload is
// completed and ordered, which malformed arguments are refused before sending, and when the token
// becomes an Authorization header. Recorded requests add up within one test, so checks work with
// their total or their position.
class ReportCrashTest : public ::testing::Test {
protected:
    Reply call(const std::string& args) { return dispatcher.call("report_crash", json::parse(args)); }

    // Members are built in this order and destroyed in reverse. The service is therefore up before
    // a command can run, and the runtime outlives the dispatcher that is given it.
    FakeService service;
    Runtime runtime{2, 1};
    Dispatcher dispatcher{command_families(), runtime, diagnostics_sink()};
};

TEST_F(ReportCrashTest, FillsNativeDefaultsAndSendsWithoutToken) {
    const Reply reply = call(R"({"payload": {"source": "frontend", "message": "render failed"}})");
    ASSERT_TRUE(reply.ok) << reply.value();
    EXPECT_EQ(reply.value(), json(nullptr));
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/api/crash-report");
    EXPECT_EQ(requests[0].content_type, "application/json");
    // Without authToken the header is missing altogether, not sent empty.
    EXPECT_FALSE(requests[0].authorization.has_value());
    // The body is compared as text, so key order counts. Version, platform, system version and
    // architecture are filled in when not given, the other optional fields are sent as null, and
    // context is left out entirely.
    const std::string expected = json{
        {"source", "frontend"}, {"message", "render failed"},
        {"stack", nullptr},     {"appVersion", "0.1.2"},
        {"platform", "linux"},  {"osVersion", os_version_string()},
        {"arch", "x86_64"},     {"locale", nullptr},
        {"userId", nullptr},    {"userEmail", nullptr},
        {"logs", nullptr}}.dump();
    EXPECT_EQ(requests[0].body, expected);
}

TEST_F(ReportCrashTest, KeepsGivenValuesAndSendsTheBearerToken) {
    // An empty appVersion counts as given and is not replaced by the default. The unknown key is
    // dropped, and the body uses its own field order even though the first payload puts message
    // before source, while the keys inside context keep theirs. In the array form position decides
    // the field; the twelfth is context, whose null leaves it out of the body.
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
        ASSERT_TRUE(reply.ok) << reply.value();
        // The service keeps the requests of earlier rows, so row 0 waits for one request and row 1
        // for two, and the row's own request is at its index. Stopping here on failure keeps at()
        // from throwing.
        ASSERT_TRUE(service.wait_for(index + 1));
        const testing::ReceivedRequest received = service.requests().at(index);
        EXPECT_EQ(received.body, cases[index].body);
        EXPECT_EQ(received.authorization, "Bearer tok-1");
    }
}

TEST_F(ReportCrashTest, MalformedPayloadIsAnArgumentErrorAndNothingIsSent) {
    // Errors in the payload share this prefix; the token row spells out its own because it names a
    // different argument.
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
    // The array form needs all twelve elements, even when the last would be null. A token of the
    // wrong type fails the call although its payload is valid.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Reply reply = call(row.args);
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.value(), json(row.error));
    }
    // Checked once after the loop, this covers all the rows: refused arguments never lead to a
    // request.
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(ReportCrashTest, TokenWithControlCharactersIsNeverSent) {
    for (const char* token : {"abc\r\nX-Injected: 1", "abc\n", "a\x01z", "a\x7fz"}) {
        SCOPED_TRACE(token);
        // The arguments are built as json because JSON text, which call() parses, may not contain
        // raw control characters inside a string.
        const Reply reply =
            dispatcher.call("report_crash", json{{"payload", {{"source", "s"}, {"message", "refused"}}},
                                                 {"authToken", token}});
        // The caller still gets a success, so a refused token shows only in the missing request.
        EXPECT_TRUE(reply.ok);
    }
    // Space and tab are accepted in a token. This last report also serves as a marker: exactly one
    // request, with "sent" in its body, means that none of the refused ones arrived.
    ASSERT_TRUE(call(R"({"payload": {"source": "s", "message": "sent"}, "authToken": "a b\tc"})").ok);
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].body.find("\"sent\""), std::string::npos);
    EXPECT_EQ(requests[0].authorization, "Bearer a b\tc");
    EXPECT_EQ(requests[0].body.find("a b"), std::string::npos) << "the token never enters the body";
}

} // namespace
} // namespace vorlith
