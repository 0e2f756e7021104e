// SPDX-License-Identifier: MIT
// A test build takes a loopback service origin at start-up; the shipped program ignores the same setting.
#include "support/gui/webdriver.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

namespace vorlith::testing {
namespace {

/// A service on 127.0.0.1 that answers every GET with "pong", readable by pages of any origin.
class PingService {
public:
    PingService() {
        m_server.Get(".*", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Access-Control-Allow-Origin", "*");
            response.set_content("pong", "text/plain");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    PingService(const PingService&) = delete;
    PingService& operator=(const PingService&) = delete;
    ~PingService() {
        m_server.stop();
        m_thread.join();
    }

    std::string origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

/// What the page of `binary`, started with the service origin set, sees: the handed base URL, whether its
/// policy names the origin, and the answer of a request to the service.
json seen_by_page(const std::string& binary, const PingService& service) {
    WebDriverSession driver(binary, {"VORLITH_TEST_SERVICE_ORIGIN=" + service.origin()});
    driver.wait_for_page("vorlith://localhost/index.html");
    return driver.execute_async(R"js(
        const [origin, done] = [arguments[0], arguments[arguments.length - 1]];
        (async () => {
            const policy = (await fetch('/index.html')).headers.get('content-security-policy');
            const named = ['connect-src', 'img-src', 'media-src'].filter((directive) =>
                policy.split('; ').some((part) => part.startsWith(directive + ' ') && part.includes(origin)));
            const answer = await fetch(origin + '/ping').then((response) => response.text(),
                                                               (error) => 'refused: ' + error.name);
            done({handed: window.__VORLITH_SERVICE_URL__ ?? null, named, answer});
        })();
    )js",
                                json::array({service.origin()}));
}

TEST(ServiceOrigin, ATestBuildTalksToTheLoopbackServiceItIsGiven) {
#ifdef VORLITH_TEST_BUILD_BINARY
    const PingService service;
    const json seen = seen_by_page(VORLITH_TEST_BUILD_BINARY, service);
    EXPECT_EQ(seen["handed"], service.origin());
    EXPECT_EQ(seen["named"], json::parse(R"(["connect-src", "img-src", "media-src"])"));
    EXPECT_EQ(seen["answer"], "pong");
#else
    GTEST_SKIP() << "configured without VORLITH_TEST_BUILD";
#endif
}

TEST(ServiceOrigin, TheShippedProgramIgnoresIt) {
    const PingService service;
    const json seen = seen_by_page(VORLITH_BINARY, service);
    EXPECT_EQ(seen["handed"], nullptr);
    EXPECT_EQ(seen["named"], json::array());
    EXPECT_EQ(seen["answer"], "refused: TypeError");
}

} // namespace
} // namespace vorlith::testing
