// SPDX-License-Identifier: MIT
// The update road in the real window of a test build: a newer version signed with the test key is
// offered, downloaded with progress, installed over the program, and started once the pending edit is saved.
#include "support/gui/interface_steps.hpp"
#include "support/gui/restart.hpp"
#include "support/gui/webdriver.hpp"
#include "support/update_server.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace vorlith::testing {
namespace {

namespace fs = std::filesystem;

/// The Markdown files below `folder` that contain `text`.
std::vector<fs::path> files_containing(const fs::path& folder, const std::string& text) {
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".md" &&
            file_text(entry.path()).find(text) != std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

/// Keeps every width the download's progress bar takes, in order, in `window.__progressSeen`.
constexpr const char* record_progress = R"js(
    window.__progressSeen = [];
    new MutationObserver(() => {
        const bar = document.querySelector('[data-update-progress]');
        const seen = window.__progressSeen;
        if (bar && seen[seen.length - 1] !== bar.style.width) seen.push(bar.style.width);
    }).observe(document.body, {subtree: true, childList: true, attributes: true});
)js";

TEST(Update, ASignedNewerBuildIsInstalledAndStartedAfterThePendingEditIsSaved) {
#ifdef VORLITH_TEST_BUILD_BINARY
    TempFolder install;
    TempFolder signing;
    const fs::path program = install.path() / "vorlith";
    const fs::path package = signing.path() / "vorlith";
    copy_program(VORLITH_TEST_BUILD_BINARY, program);
    fs::copy_file(program, package);
    UpdateServer server;
    server.set_manifest(server.manifest_for("0.1.3", minisign(package, test_update_key("key"), false)));
    server.set_package(file_text(package));

    WebDriverSession driver(program.string(), {"VORLITH_TEST_UPDATE_ORIGIN=" + server.origin()});
    driver.wait_for_page("vorlith://localhost/index.html");
    const pid_t pid = driver.application_pid();
    const std::string editor = open_guest_chapter(driver, "Harbour Lights", "Arrival");

    const std::string card = "//*[@data-update-status='available']";
    EXPECT_EQ(driver.text_of(driver.find_element_by_xpath(card + "//p")),
              "A new version of Vorlith is available (0.1.3)");
    // The card sits at the bottom right, 20rem wide, above the workspace.
    const json box = driver.execute(
        "const box = document.querySelector('[data-update-status]').getBoundingClientRect();"
        "return [Math.round(innerWidth - box.right), Math.round(innerHeight - box.bottom), box.width];");
    EXPECT_EQ(box, json::parse("[16, 16, 320]"));
    driver.execute(record_progress);
    driver.click(driver.find_element_by_xpath(card + "//button[.='Downloading update...']"));
    ASSERT_TRUE(driver.wait_until("document.querySelector('[data-update-status=ready]') !== null"));
    // The bar shows while the download runs; its last width may not be drawn before the card says the
    // package is ready, so the widths seen must only grow.
    const json seen = driver.execute("return window.__progressSeen.map((width) => parseFloat(width));");
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << seen.dump();
    EXPECT_NE(inode_of("/proc/" + std::to_string(pid) + "/exe"), inode_of(program));
    EXPECT_EQ(file_text(program), file_text(package));

    // An edit typed just before the restart, not yet saved by autosave.
    driver.send_keys(editor, "\uE010 The tide turned.");
    const std::string restart = driver.find_element_by_xpath("//button[.='Restart now']");
    try {
        driver.click(restart);
    } catch (const std::runtime_error&) {
        // The program may end before the driver has answered the click; the restart below shows it landed.
    }

    // It opens its window again on the test's display, from the installed file; it ends with the driver.
    EXPECT_TRUE(wait_for_restart(pid, program)) << "the program did not start again from the installed file";
    EXPECT_EQ(files_containing(driver.home(), "The tide turned.").size(), 1U);
#else
    GTEST_SKIP() << "configured without VORLITH_TEST_BUILD";
#endif
}

} // namespace
} // namespace vorlith::testing
