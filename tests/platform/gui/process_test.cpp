// SPDX-License-Identifier: MIT
// The process plugin of the production executable: a restart starts the program again in place.
#include "support/gui/page_events.hpp"
#include "support/gui/webdriver.hpp"
#include "support/gui/x11_windows.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace vorlith::testing {
namespace {

/// The program's command line, as /proc shows it.
std::string command_line(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(ProcessPlugin, RestartStartsTheProgramAgainWithItsWindow) {
    WebDriverSession driver(VORLITH_BINARY);
    driver.wait_for_page("vorlith://localhost/index.html");
    const pid_t program = driver.application_pid();
    const std::string before = command_line(program);
    post_from_page(driver, "plugin:process|restart");

    // The same process runs the executable again: its command line changes, then a new window opens.
    bool restarted = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!restarted && std::chrono::steady_clock::now() < deadline) {
        restarted = is_running(program) && command_line(program) != before &&
                    top_level_window_titles() == std::vector<std::string>{"Vorlith — Novel Writing Software"};
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(restarted);
    // The restarted program is no longer the driver's session; it ends with the test.
    kill(program, SIGTERM);
}

} // namespace
} // namespace vorlith::testing
