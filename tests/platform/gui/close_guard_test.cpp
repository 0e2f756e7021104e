// SPDX-License-Identifier: MIT
// The close guard of the production executable: the window's close requests, the interface's answer and
// a page that can no longer answer.
#include "gui/page_events.hpp"
#include "gui/webdriver.hpp"
#include "gui/x11_windows.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

namespace vorlith::testing {
namespace {

constexpr const char* title = "Vorlith — Novel Writing Software";
constexpr auto close_limit = std::chrono::seconds(15);
constexpr auto retry_pause = std::chrono::milliseconds(50);

const json close_requested = {{"name", "app:close-requested"}, {"payload", nullptr}};

/// Waits until the window is gone and the program has ended; `ask` runs before each look (for example a
/// close request).
bool window_and_program_end(
    pid_t program, const std::function<void()>& ask = [] {}) {
    const auto deadline = std::chrono::steady_clock::now() + close_limit;
    while (std::chrono::steady_clock::now() < deadline) {
        ask();
        if (top_level_window_titles().empty() && !is_running(program)) {
            return true;
        }
        std::this_thread::sleep_for(retry_pause);
    }
    return false;
}

class WindowCloseGuard : public ::testing::Test {
protected:
    void SetUp() override {
        driver.wait_for_page("vorlith://localhost/index.html");
        record_page_events(driver);
        program = driver.application_pid();
    }

    WebDriverSession driver{VORLITH_BINARY};
    pid_t program = -1;
};

TEST_F(WindowCloseGuard, AClosedWindowAsksTheInterfaceAndClosesWhenItForcesTheClose) {
    ASSERT_EQ(request_close(title), 1);
    EXPECT_EQ(recorded_events(driver, 1), json::array({close_requested}));
    ASSERT_EQ(request_close(title), 1);
    EXPECT_EQ(recorded_events(driver, 2), json::array({close_requested, close_requested}));
    EXPECT_EQ(top_level_window_titles(), std::vector<std::string>{title});
    EXPECT_TRUE(is_running(program));

    post_from_page(driver, "force_close_window");
    EXPECT_TRUE(window_and_program_end(program));
}

TEST_F(WindowCloseGuard, AWindowWhosePageHasCrashedClosesAtOnce) {
    ASSERT_EQ(request_close(title), 1);
    ASSERT_EQ(recorded_events(driver, 1), json::array({close_requested}));
    int killed = 0;
    for (const pid_t pid : descendants(program)) {
        if (process_name(pid).starts_with("WebKitWebProces")) {
            killed += kill(pid, SIGKILL) == 0 ? 1 : 0;
        }
    }
    ASSERT_GT(killed, 0);
    // Close requests go on being refused until WebKit reports the crash; then one goes through.
    EXPECT_TRUE(window_and_program_end(program, [] { request_close(title); }));
}

} // namespace
} // namespace vorlith::testing
