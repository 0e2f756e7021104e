// SPDX-License-Identifier: MIT
// The loopback service origin a test build takes at start-up.
#include "platform/service_origin.hpp"

#include <gtest/gtest.h>

namespace vorlith::platform {
namespace {

TEST(ServiceOrigin, OnlyLoopbackOriginsOverHttpWithAPort) {
    // Covers the three spellings of loopback and both ends of the port range, 1 and 65535. The
    // text comes back unchanged.
    for (const char* origin : {"http://127.0.0.1:8080", "http://localhost:1", "http://[::1]:65535"}) {
        Result<std::string> taken = loopback_origin(origin);
        ASSERT_TRUE(taken) << origin;
        EXPECT_EQ(*taken, origin);
    }
    // Each entry breaks one rule: a missing or empty port, one above 65535, a leading zero, a
    // path, https. Others only look like loopback: a longer host name that begins with the
    // address, and "localhost:80" as user information before the real host behind the "@".
    for (const char* text :
         {"", "http://127.0.0.1", "http://127.0.0.1:", "http://127.0.0.1:65536", "http://127.0.0.1:080",
          "http://127.0.0.1:80/api", "https://127.0.0.1:80", "http://127.0.0.1.evil.example:80",
          "http://localhost:80@evil.example", "http://api.vorlith.app:80"}) {
        Result<std::string> taken = loopback_origin(text);
        ASSERT_FALSE(taken) << text;
        EXPECT_EQ(taken.error().message,
                  std::string("VORLITH_TEST_SERVICE_ORIGIN must be a loopback origin such "
                              "as http://127.0.0.1:8080, not \"") +
                      text + "\"");
    }
}

// The origin goes behind the existing sources of images, media and connections. default-src and
// object-src must stay as they were, so the page gains no other way to load from the service.
TEST(ServiceOrigin, JoinsTheDirectivesThePageReachesTheServiceThrough) {
    ContentPolicy policy = {{"default-src", {"'self'"}},
                            {"img-src", {"'self'"}},
                            {"media-src", {"'self'", "blob:"}},
                            {"connect-src", {"'self'"}},
                            {"object-src", {"'none'"}}};
    allow_service_source(policy, "http://127.0.0.1:9000");
    const ContentPolicy expected = {{"default-src", {"'self'"}},
                                    {"img-src", {"'self'", "http://127.0.0.1:9000"}},
                                    {"media-src", {"'self'", "blob:", "http://127.0.0.1:9000"}},
                                    {"connect-src", {"'self'", "http://127.0.0.1:9000"}},
                                    {"object-src", {"'none'"}}};
    EXPECT_EQ(policy, expected);
}

} // namespace
} // namespace vorlith::platform
