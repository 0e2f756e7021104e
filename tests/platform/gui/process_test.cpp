// SPDX-License-Identifier: MIT
// The process plugin of the production executable: a restart starts the installed program again in place,
// also after an update has replaced its file.
#include "support/gui/page_events.hpp"
#include "support/gui/webdriver.hpp"
#include "support/gui/x11_windows.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace vorlith::testing {
namespace {

namespace fs = std::filesystem;

/// The inode of the file `path` names (for /proc/{pid}/exe: the file the process runs); 0 when unknown.
ino_t inode_of(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

TEST(ProcessPlugin, RestartRunsTheFileNowAtTheProgramsPath) {
    TempFolder install;
    const fs::path program = install.path() / "vorlith";
    fs::copy_file(VORLITH_BINARY, program);
    WebDriverSession driver(program.string());
    driver.wait_for_page("vorlith://localhost/index.html");
    const pid_t pid = driver.application_pid();
    const fs::path running = "/proc/" + std::to_string(pid) + "/exe";

    // An update writes the new program beside the old one and renames it over it.
    const fs::path update = install.path() / "vorlith.new";
    fs::copy_file(VORLITH_BINARY, update);
    fs::rename(update, program);
    const ino_t updated = inode_of(program);
    ASSERT_NE(inode_of(running), updated) << "the old program still runs the replaced file";
    post_from_page(driver, "plugin:process|restart");

    // The same process starts again from the new file and opens its window.
    bool restarted = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!restarted && std::chrono::steady_clock::now() < deadline) {
        restarted = is_running(pid) && inode_of(running) == updated &&
                    top_level_window_titles() == std::vector<std::string>{"Vorlith — Novel Writing Software"};
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(restarted);
    // The restarted program is no longer the driver's session; it ends with the test.
    kill(pid, SIGTERM);
}

} // namespace
} // namespace vorlith::testing
