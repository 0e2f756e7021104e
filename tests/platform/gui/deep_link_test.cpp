// SPDX-License-Identifier: MIT
// Deep links of the production executable: the scheme registered with the desktop, and a second launch
// handing its link to the running instance.
#include "support/gui/page_events.hpp"
#include "support/gui/session_bus.hpp"
#include "support/gui/webdriver.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>

namespace vorlith::testing {
namespace {

// Runs the real executable to check both ends of link handling. The first test starts two
// instances with the same bus and home folder: the first one's page records events, the second
// gets the link as an argument, prints its version line and exits, and the link must then show up
// in the first. The second test asks the desktop which entry handles the scheme and then reads
// that entry from the test's home folder.
constexpr const char* link = "dezarira://oauth/callback?code=abc&state=xyz";
// Serves both as the answer expected from xdg-mime and as the name of the file read afterwards.
constexpr const char* entry_name = "app.vorlith.morvex-ai-handler.desktop";

TEST(DeepLinks, ASecondLaunchHandsItsLinkToTheRunningInstance) {
    // Declared before the driver so that it is destroyed after it and outlives the session that
    // uses it.
    SessionBus bus;
    WebDriverSession driver(VORLITH_BINARY, {bus.environment_entry()});
    driver.wait_for_page("vorlith://localhost/index.html");
    // Recording has to begin before the second launch, or its events could be missed.
    record_page_events(driver);

    std::vector<std::string> environment = application_environment(driver.home(), false);
    environment.push_back(bus.environment_entry());
    // The unknown option stands before the link to show that it neither stops the launch nor hides
    // the link.
    const ChildProcess second = spawn_with_output({VORLITH_BINARY, "--not-an-option", link}, environment);
    EXPECT_EQ(read_line(second.stdout_fd, 30'000),
              "Vorlith Desktop v0.1.2 (build 2026-11-24T11:10Z+2d9d96a)");
    EXPECT_EQ(wait_for_exit(second.pid), 0);

    // One link gives two events in this order: the full link inside a list, then only its query
    // part with the question mark.
    EXPECT_EQ(recorded_events(driver, 2), json::parse(R"([
        {"name": "deep-link://new-url", "payload": ["dezarira://oauth/callback?code=abc&state=xyz"]},
        {"name": "deep-link", "payload": "?code=abc&state=xyz"}
    ])"));
    const json current = driver.execute_async(R"js(
        const done = arguments[arguments.length - 1];
        window.webkit.messageHandlers.vorlith.postMessage({cmd: 'plugin:deep-link|get_current', args: {}})
          .then(done, (error) => done(error.message));
    )js");
    EXPECT_EQ(current, json::array({link}));
}

TEST(DeepLinks, TheSchemeIsRegisteredWithTheDesktop) {
    WebDriverSession driver(VORLITH_BINARY);
    driver.wait_for_page("vorlith://localhost/index.html");
    const std::vector<std::string> environment = application_environment(driver.home(), false);
    // xdg-mime runs after start-up; its answer settles the registration. Its shell scripts take well over a
    // minute on a loaded machine, hence the long wait.
    std::string handler;
    eventually(
        [&] {
            const ChildProcess query =
                spawn_with_output({"xdg-mime", "query", "default", "x-scheme-handler/dezarira"}, environment);
            // The answer is read before the descriptor is closed; closing it and waiting for the
            // process in each round keeps descriptors and ended processes from piling up over many
            // tries.
            handler = read_line(query.stdout_fd, 30'000);
            close(query.stdout_fd);
            wait_for_exit(query.pid);
            return handler == entry_name;
        },
        std::chrono::seconds(150), std::chrono::milliseconds(100));
    EXPECT_EQ(handler, entry_name);
    std::ifstream entry(driver.home() / ".local/share/applications" / entry_name);
    const std::string text((std::istreambuf_iterator<char>(entry)), std::istreambuf_iterator<char>());
    // The path is canonical, with symbolic links resolved, and quoted so that spaces do not split
    // it; %u is where the desktop puts the link.
    EXPECT_NE(text.find("Exec=\"" + std::filesystem::canonical(VORLITH_BINARY).string() + "\" %u\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("MimeType=x-scheme-handler/dezarira;\n"), std::string::npos) << text;
}

} // namespace
} // namespace vorlith::testing
