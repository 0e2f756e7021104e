// SPDX-License-Identifier: MIT
// The vorlith-devhost executable as outside tools drive it.
#include "support/fake_service.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <regex>

namespace vorlith::testing {
namespace {

TEST(DevhostProcess, AnnouncesItsAddressAndTokenThenAnswersWithTheToken) {
    TempFolder home;
    const ChildProcess host =
        spawn_with_output({VORLITH_DEVHOST}, application_environment(home.path(), false));
    const std::string line = read_line(host.stdout_fd, 30'000);
    std::smatch parts;
    const bool announced = std::regex_match(
        line, parts, std::regex(R"(VORLITH_DEVHOST http://127\.0\.0\.1:(\d+) ([0-9a-f]{64}))"));
    ASSERT_TRUE(announced) << line;
    httplib::Client client("127.0.0.1", std::stoi(parts[1]));

    const httplib::Result page = client.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    const httplib::Result without = client.Post("/ipc/no_such_command", "{}", "application/json");
    ASSERT_TRUE(without);
    EXPECT_EQ(without->status, 401);
    const httplib::Result with = client.Post(
        "/ipc/no_such_command", {{"Authorization", "Bearer " + parts[2].str()}}, "{}", "application/json");
    ASSERT_TRUE(with);
    EXPECT_EQ(with->status, 400);
    EXPECT_EQ(with->body, R"("Command no_such_command not found")");
    terminate(host.pid);
}

TEST(DevhostProcess, SendsCrashReportsToTheServiceOfItsEnvironment) {
    TempFolder home;
    FakeService service;
    const ChildProcess host =
        spawn_with_output({VORLITH_DEVHOST}, application_environment(home.path(), false));
    const std::string line = read_line(host.stdout_fd, 30'000);
    std::smatch parts;
    ASSERT_TRUE(
        std::regex_match(line, parts, std::regex(R"(VORLITH_DEVHOST http://127\.0\.0\.1:(\d+) (\w+))")))
        << line;
    httplib::Client client("127.0.0.1", std::stoi(parts[1]));
    const httplib::Result reply = client.Post(
        "/ipc/report_crash", {{"Authorization", "Bearer " + parts[2].str()}},
        R"({"payload": {"source": "frontend", "message": "render failed"}, "authToken": "tok-7"})",
        "application/json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200) << reply->body;
    const std::vector<ReceivedRequest> received = service.requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, "/api/crash-report");
    EXPECT_EQ(received[0].authorization, "Bearer tok-7");
    EXPECT_NE(received[0].body.find(R"("message":"render failed")"), std::string::npos) << received[0].body;
    terminate(host.pid);
}

TEST(DevhostProcess, RefusesAnUnknownCommandLine) {
    TempFolder home;
    for (const std::vector<std::string>& argv :
         std::vector<std::vector<std::string>>{{VORLITH_DEVHOST, "--port"},
                                               {VORLITH_DEVHOST, "--port", "http"},
                                               {VORLITH_DEVHOST, "--port", "70000"},
                                               {VORLITH_DEVHOST, "--host", "0.0.0.0"}}) {
        SCOPED_TRACE(argv.back());
        const ChildProcess host =
            spawn_with_output(argv, application_environment(home.path(), false), Output::Error);
        EXPECT_EQ(read_line(host.stdout_fd, 30'000), "usage: vorlith-devhost [--port N]");
        EXPECT_EQ(wait_for_exit(host.pid), 2);
    }
}

TEST(DevhostProcess, ReportsAPortItCannotListenOn) {
    TempFolder home;
    const ChildProcess first =
        spawn_with_output({VORLITH_DEVHOST}, application_environment(home.path(), false));
    const std::string line = read_line(first.stdout_fd, 30'000);
    std::smatch parts;
    ASSERT_TRUE(std::regex_search(line, parts, std::regex(R"(:(\d+) )"))) << line;
    const ChildProcess second = spawn_with_output({VORLITH_DEVHOST, "--port", parts[1].str()},
                                                  application_environment(home.path(), false), Output::Error);
    EXPECT_EQ(read_line(second.stdout_fd, 30'000),
              "vorlith-devhost: cannot listen on 127.0.0.1:" + parts[1].str());
    EXPECT_EQ(wait_for_exit(second.pid), 1);
    terminate(first.pid);
}

} // namespace
} // namespace vorlith::testing
