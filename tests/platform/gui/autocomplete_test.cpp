// SPDX-License-Identifier: MIT
// The writing agent in a test build's window: signed in against a loopback service, the draft streams
// from the service into the ghost text, across a preflight for the bearer token and a write that ends
// inside a character.
#include "support/gui/interface_steps.hpp"
#include "support/gui/page_service.hpp"
#include "support/gui/webdriver.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace vorlith::testing {
namespace {

constexpr const char* draft = "Mara found the café letter.";

/// The maker's service on 127.0.0.1 as the sign-in and the agent's stream reach it, readable by pages of
/// any origin: preflights answered, the draft streamed in pieces cut every five bytes.
class DraftService {
public:
    DraftService() {
        serve_any_origin(m_server);
        answer_sign_in(m_server, R"({"id":"u1","email":"w@example.com","name":"Wren","isAdmin":false})",
                       "tok-gui");
        m_server.Post("/api/ai/autocomplete", [this](const httplib::Request& request,
                                                     httplib::Response& response) {
            {
                std::lock_guard guard(m_lock);
                m_authorization = request.get_header_value("Authorization");
            }
            const std::string body = std::string("data: {\"content\":\"Mara found the caf\\u00e9\"}\n\n") +
                                     "data: {\"content\":\" letter.\"}\n\ndata: {\"done\":true}\n\n";
            // The escaped é is sent as its two bytes, so that a piece ends between them.
            const std::string bytes = replace_escape(body);
            response.set_chunked_content_provider(
                "text/event-stream",
                [bytes, sent = std::size_t(0)](std::size_t, httplib::DataSink& sink) mutable {
                    if (sent >= bytes.size()) {
                        sink.done();
                        return true;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                    const std::string piece = bytes.substr(sent, 5);
                    sent += piece.size();
                    sink.write(piece.data(), piece.size());
                    return true;
                });
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    DraftService(const DraftService&) = delete;
    DraftService& operator=(const DraftService&) = delete;
    ~DraftService() {
        m_server.stop();
        m_thread.join();
    }

    std::string origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::string authorization() const {
        std::lock_guard guard(m_lock);
        return m_authorization;
    }

private:
    static std::string replace_escape(std::string text) {
        const std::string escape = "\\u00e9";
        text.replace(text.find(escape), escape.size(), "é");
        return text;
    }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::string m_authorization;
};

TEST(Autocomplete, TheAgentsDraftStreamsFromTheServiceIntoTheGhostText) {
#ifdef VORLITH_TEST_BUILD_BINARY
    DraftService service;
    WebDriverSession driver(VORLITH_TEST_BUILD_BINARY, {"VORLITH_TEST_SERVICE_ORIGIN=" + service.origin()});
    driver.wait_for_page("vorlith://localhost/index.html");
    sign_in(driver, "w@example.com", "secret words");

    driver.click(driver.find_element_by_xpath("//button[contains(., 'Create New Project')]"));
    driver.send_keys(driver.find_element("input[placeholder='My Novel']"), "Letters\uE007");
    driver.click(driver.find_element("button[aria-label='New Chapter']"));
    driver.send_keys(driver.find_element("input[placeholder='Chapter title...']"), "Quay\uE007");
    driver.click(driver.find_element_by_xpath("//*[@data-chapter-title][.='Quay']"));
    const std::string editor =
        driver.find_element_by_xpath("//*[contains(@class, 'editor-input')][contains(., 'Quay')]");

    driver.click(driver.find_element("[data-testid=editor-toolbar] button[title^='AI Autocomplete']"));
    driver.click(driver.find_element_by_xpath("//label[contains(., 'Agent Mode')]"));
    driver.click(driver.find_element("button[aria-label='Close']"));

    driver.send_keys(editor, "\uE010\uE007The ferry left at dawn. Nobody waved.");
    driver.send_keys(editor, "\uE009l\uE000");
    driver.send_keys(driver.find_element("[data-agent-draft-dialog] textarea"), "Mara finds the letter");
    driver.click(driver.find_element_by_xpath("//button[.='Generate']"));

    EXPECT_TRUE(driver.wait_until("document.querySelector('[data-inline-suggestion]')?.textContent === '" +
                                  std::string(draft) + "'"));
    EXPECT_EQ(service.authorization(), "Bearer tok-gui");
#else
    GTEST_SKIP() << "configured without VORLITH_TEST_BUILD";
#endif
}

} // namespace
} // namespace vorlith::testing
