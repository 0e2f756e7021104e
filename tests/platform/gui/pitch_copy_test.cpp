// SPDX-License-Identifier: MIT
// Copying a saved pitch in the production executable puts its text on the X clipboard, where another
// program reads it.
#include "support/gui/interface_steps.hpp"
#include "support/gui/webdriver.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace vorlith::testing {
namespace {

TEST(PitchCopy, CopyPutsThePitchOnTheXClipboard) {
    WebDriverSession driver(VORLITH_BINARY);
    driver.wait_for_page("vorlith://localhost/index.html");
    open_guest_chapter(driver, "Harbour Lights", "Arrival");
    // The pitch is stored through the bridge, so no message box of a save stands in the way.
    const std::string pitch = "A keeper reads a map drawn in light \u2014 before the storm.";
    const json stored = driver.execute_async(R"js(
        const done = arguments[arguments.length - 1];
        const project = JSON.parse(window.localStorage.getItem('last_project'));
        window.webkit.messageHandlers.vorlith.postMessage({cmd: 'create_pitch', args: {
            projectId: project.id, projectPath: project.path, pitchType: 'logline', content: arguments[0]}})
          .then(() => done('stored'), (error) => done(error.message));
    )js",
                                             json::array({pitch}));
    ASSERT_EQ(stored, "stored");
    driver.click(driver.find_element("[data-testid=sidebar] button[data-tab=query]"));
    driver.click(driver.find_element("[data-testid=sidebar] button[data-tool-id=pitch]"));
    driver.click(driver.find_element("[data-pitch-section=logline] button[aria-label='Copy pitch']"));

    // The page writes the clipboard asynchronously; until then xclip finds nothing to read and fails.
    std::string copied;
    eventually([&] {
        try {
            copied = run_tool({"xclip", "-selection", "clipboard", "-o"});
        } catch (const std::runtime_error&) {
        }
        return copied == pitch;
    });
    EXPECT_EQ(copied, pitch);
}

} // namespace
} // namespace vorlith::testing
