// SPDX-License-Identifier: MIT
#pragma once

#include "core/json.hpp"
#include "support/process.hpp"
#include "support/wait.hpp"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace httplib {
class Client;
} // namespace httplib

namespace vorlith::testing {

/// The page both desktop programs open first.
inline constexpr const char* start_page = "vorlith://localhost/index.html";

/// A WebKitWebDriver process with one session driving `binary`, torn down at the end of the test together
/// with every program it started (which would otherwise outlive the test's display).
class WebDriverSession {
public:
    /// Starts the driver and a session of `binary`, with `environment` added to the application's own;
    /// throws with the driver's message on failure.
    explicit WebDriverSession(const std::string& binary, const std::vector<std::string>& environment = {});
    WebDriverSession(const WebDriverSession&) = delete;
    WebDriverSession& operator=(const WebDriverSession&) = delete;
    ~WebDriverSession();

    /// Waits until the page at `url` has finished loading.
    void wait_for_page(const std::string& url);

    /// Runs `script` in the page and returns its value (`return …`).
    json execute(const std::string& script, const json& args = json::array());

    /// Runs `script` with a completion callback as its last argument and returns what it passes to it.
    json execute_async(const std::string& script, const json& args = json::array());

    /// Waits until the JavaScript expression `condition` is true in the page; false once `limit` has passed.
    bool wait_until(const std::string& condition, std::chrono::milliseconds limit = wait_limit);

    std::string title();
    std::string url();
    json window_rect();
    json set_window_rect(int width, int height);

    /// The WebDriver id of the first element matching `css`; throws when none does.
    std::string find_element(const std::string& css);
    /// As `find_element` for the XPath expression `xpath` (elements chosen by their text).
    std::string find_element_by_xpath(const std::string& xpath);
    /// Makes the element look-ups wait up to `limit` for a matching element to appear.
    void set_implicit_wait(std::chrono::milliseconds limit);
    bool is_displayed(const std::string& element);
    /// Clicks the element as a user would (a real user gesture for the page).
    void click(const std::string& element);
    /// Presses and releases the right mouse button at the point (`x`, `y`) of the page's viewport, in CSS
    /// pixels, as a user would.
    void context_click_at(int x, int y);
    std::string text_of(const std::string& element);
    /// Types `text` into the element as a user's key presses would; WebDriver key codes ("\uE007" Enter)
    /// press the named keys.
    void send_keys(const std::string& element, const std::string& text);

    /// The application process the driver started, found below the driver in the process tree.
    pid_t application_pid() const;

    /// The folder used as HOME by the application.
    const std::filesystem::path& home() const { return m_home.path(); }

private:
    std::string find(const std::string& strategy, const std::string& selector);
    json command(const std::string& method, const std::string& path, const json& body = json::object());

    TempFolder m_home;
    std::string m_binary;
    pid_t m_driver = -1;
    std::unique_ptr<httplib::Client> m_client;
    std::string m_session;
};

} // namespace vorlith::testing
