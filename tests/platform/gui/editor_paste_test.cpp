// SPDX-License-Identifier: MIT
// Pasting in the production executable's editor: text another program put on the X clipboard arrives as
// plain text through Ctrl+Shift+V, its line ends made LF and its curly quotes straightened.
#include "support/gui/interface_steps.hpp"
#include "support/gui/webdriver.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace vorlith::testing {
namespace {

TEST(EditorPaste, CtrlShiftVPastesTheClipboardsPlainText) {
    WebDriverSession driver(VORLITH_BINARY);
    driver.wait_for_page("vorlith://localhost/index.html");
    const std::string editor = open_guest_chapter(driver, "Harbour Lights", "Arrival");

    const std::filesystem::path text = driver.home() / "clipboard.txt";
    std::ofstream(text, std::ios::binary) << "From \u201celsewhere\u201d\r\nNext line";
    // xclip keeps serving the selection in the background until the display goes away. It offers one type:
    // the engine reads bare "text/plain" as Latin-1 and does not ask for "UTF8_STRING".
    const pid_t xclip = spawn_process(
        {"xclip", "-selection", "clipboard", "-t", "text/plain;charset=utf-8", "-i", text.string()},
        application_environment(driver.home(), false));
    ASSERT_EQ(wait_for_exit(xclip), 0);

    // End and Enter, then Ctrl+Shift+V; the last key releases the modifiers.
    driver.send_keys(editor, "\uE010\uE007\uE009\uE008v\uE000");
    const std::string pasted = "document.querySelector('.editor-input p:last-child').textContent";
    ASSERT_TRUE(driver.wait_until(pasted + ".includes('Next line')"));
    EXPECT_EQ(driver.execute("return " + pasted + ";"), "From \"elsewhere\"\nNext line");
}

} // namespace
} // namespace vorlith::testing
