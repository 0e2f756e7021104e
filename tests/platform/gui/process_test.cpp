// SPDX-License-Identifier: MIT
// The process plugin of the production executable: a restart starts the installed program again in place,
// also after an update has replaced its file.
#include "support/gui/page_events.hpp"
#include "support/gui/restart.hpp"
#include "support/gui/webdriver.hpp"

#include <gtest/gtest.h>

namespace vorlith::testing {
namespace {

namespace fs = std::filesystem;

TEST(ProcessPlugin, RestartRunsTheFileNowAtTheProgramsPath) {
    TempFolder install;
    const fs::path program = install.path() / "vorlith";
    copy_program(VORLITH_BINARY, program);
    WebDriverSession driver(program.string());
    driver.wait_for_page("vorlith://localhost/index.html");
    const pid_t pid = driver.application_pid();
    const fs::path running = "/proc/" + std::to_string(pid) + "/exe";

    // An update writes the new program beside the old one and renames it over it.
    const fs::path update = install.path() / "vorlith.new";
    copy_program(VORLITH_BINARY, update);
    fs::rename(update, program);
    ASSERT_NE(inode_of(running), inode_of(program)) << "the old program still runs the replaced file";
    post_from_page(driver, "plugin:process|restart");

    // The same process starts again from the new file and opens its window; it ends with the driver.
    EXPECT_TRUE(wait_for_restart(pid, program));
}

} // namespace
} // namespace vorlith::testing
