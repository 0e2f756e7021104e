// SPDX-License-Identifier: MIT
#include "diagnostics/crash_report.hpp"

#include "support/fake_service.hpp"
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
    // fgets stops after 511 characters or at a newline, so longer output arrives in pieces and is
    // joined until the pipe ends.
    while (std::fgets(chunk.data(), chunk.size(), pipe) != nullptr) {
        output += chunk.data();
    }
    ::pclose(pipe);
    return trim_white_space(output);
}

// Only an unset variable or one that is not valid UTF-8 gives the default; the byte 0xff cannot
// occur in UTF-8. An empty or space-padded value is used untouched.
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
    // The URL already ends in a slash and the path begins with one, so the request arrives with
    // two.
    send_blocking(CrashReportPayload{.source = "s", .message = "m"});
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests()[0].path, "//api/crash-report");

    // Port 9 on loopback: nothing listens, the connection is refused and the call simply returns.
    ::setenv("BACKEND_URL", "http://127.0.0.1:9", 1);
    send_blocking(CrashReportPayload{.source = "s", .message = "m"}, "token");
    ::setenv("BACKEND_URL", "file:///etc/passwd#", 1);
    send_blocking(CrashReportPayload{.source = "s", .message = "m"});
    // Still the one request from the first send: the later calls returned without reaching the
    // service.
    EXPECT_EQ(service.requests().size(), 1u);
}

TEST(OsVersion, MatchesUnameOrUnknownWithoutIt) {
    EXPECT_EQ(os_version_string(), expected_os_version());
    // Copied into a string because the pointer from getenv may not survive the setenv below. With
    // a PATH that leads nowhere, uname cannot be found.
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(os_version_string(), "unknown");
    ::setenv("PATH", path.c_str(), 1);
}

} // namespace
} // namespace vorlith
