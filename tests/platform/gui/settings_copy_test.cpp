// SPDX-License-Identifier: MIT
// "Copy Debug Info" in the settings window of the production executable puts the debug report on the X
// clipboard, where another program reads it.
#include "support/gui/interface_steps.hpp"
#include "support/gui/webdriver.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace vorlith::testing {
namespace {

constexpr std::string_view report_heading = "=== Vorlith debug info ===\n";

TEST(SettingsCopy, CopyDebugInfoPutsTheReportOnTheXClipboard) {
    WebDriverSession driver(VORLITH_BINARY);
    driver.wait_for_page("vorlith://localhost/index.html");
    // The tour's prompt would come up over the window's lower rows some seconds after the project opens.
    driver.execute("window.localStorage.setItem('vorlith-tour-completed', 'true');");
    open_guest_chapter(driver, "Harbour Lights", "Arrival");
    driver.click(driver.find_element("[data-screen=workspace] > header button[title='Settings']"));
    driver.click(driver.find_element("[data-copy-debug-info]"));

    // The page writes the clipboard asynchronously; until then xclip finds nothing to read and fails.
    std::string copied;
    eventually([&] {
        try {
            copied = run_tool({"xclip", "-selection", "clipboard", "-o"});
        } catch (const std::runtime_error&) {
        }
        return copied.starts_with(report_heading);
    });
    ASSERT_TRUE(copied.starts_with(report_heading)) << copied;
    const std::size_t facts_end = copied.find("\n}\n");
    ASSERT_NE(facts_end, std::string::npos) << copied;
    // The facts run from the heading to the closing brace of their indented JSON object.
    const std::size_t facts_start = report_heading.size();
    const json facts = json::parse(copied.substr(facts_start, facts_end + 2 - facts_start));
    EXPECT_EQ(facts["appVersion"], "0.1.2");
    EXPECT_EQ(facts["prod"], true);
    EXPECT_EQ(facts["isAuthenticated"], false);
    EXPECT_TRUE(facts["userEmail"].is_null());
    EXPECT_NE(copied.find("\n\nCaptured network errors (most recent "), std::string::npos) << copied;
}

} // namespace
} // namespace vorlith::testing
