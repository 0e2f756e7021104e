// SPDX-License-Identifier: MIT
// Checking marks in the production executable: typed misspellings and grammar findings get our marks, a
// real right click on one opens our menu and no menu of the engine's own, and with both checks switched off
// the engine's own spelling marks appear instead. A picture of the window with the menu open is written to
// "check-marks.ppm" in the working folder, to be looked at.
#include "support/gui/interface_steps.hpp"
#include "support/gui/screenshot.hpp"
#include "support/gui/webdriver.hpp"
#include "support/gui/x11_windows.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace vorlith::testing {
namespace {

constexpr const char* window_title = "Vorlith — Novel Writing Software";
constexpr const char* typed = "\uE010\uE007She ate a apple. Thiss sentense is odd.";

bool is_red(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return red > 160 && green < 100 && blue < 100;
}

void save_picture(const Picture& picture, const std::filesystem::path& path) {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
    file.write(reinterpret_cast<const char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
}

/// Red pixels in the editor, polled for a while: the engine checks typed words outside the page's work.
std::size_t red_in_editor(WebDriverSession& driver) {
    std::size_t red = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (red == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        red = count_pixels(picture_of(driver, driver.find_element(".editor-input p:last-child"), window_title),
                           is_red);
    }
    return red;
}

TEST(CheckMarks, MarkFindingsAndOpenOurMenuNotTheEngines) {
    WebDriverSession driver(VORLITH_BINARY);
    driver.wait_for_page("vorlith://localhost/index.html");
    const std::string editor = open_guest_chapter(driver, "Marsh", "Fen");
    driver.send_keys(editor, typed);
    ASSERT_TRUE(driver.wait_until("document.querySelector('.editor-input .spelling-error') !== null && "
                                  "document.querySelector('.editor-input .grammar-error') !== null"));
    EXPECT_EQ(driver.execute("return document.querySelector('.editor-input').spellcheck;"), false);

    const std::size_t windows = mapped_window_count();
    driver.context_click(driver.find_element(".editor-input .spelling-error"));
    ASSERT_TRUE(driver.wait_until("document.querySelector('[data-testid=check-mark-menu]') !== null"));
    // An engine menu would map a pop-up window of its own by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(mapped_window_count(), windows);
    const std::string menu = driver.find_element("[data-testid=check-mark-menu]");
    EXPECT_NE(driver.text_of(menu).find("Ignore all in this session"), std::string::npos);
    EXPECT_GT(count_pixels(picture_of(driver, menu, window_title), is_red), 0U);
    save_picture(capture_window(window_title), "check-marks.ppm");
}

TEST(CheckMarks, WithBothChecksOffTheEnginesOwnMarksShow) {
    WebDriverSession driver(VORLITH_BINARY);
    driver.wait_for_page("vorlith://localhost/index.html");
    open_guest_chapter(driver, "Marsh", "Fen");
    // Both checks off for the project through the page's own bridge, then the project opened again so that
    // its preferences load.
    const json stored = driver.execute_async(R"js(
        const done = arguments[arguments.length - 1];
        const project = JSON.parse(localStorage.getItem('last_project'));
        const off = (key) => window.webkit.messageHandlers.vorlith.postMessage({
            cmd: 'set_preference',
            args: {projectId: project.id, projectPath: project.path, key, value: 'false'}});
        Promise.all([off('spellCheckEnabled'), off('grammarCheckEnabled')]).then(() => done('stored'),
                                                                                 (error) => done(String(error)));
    )js");
    ASSERT_EQ(stored, "stored");
    driver.execute("location.reload();");
    driver.click(driver.find_element_by_xpath("//button[contains(., 'Continue as Guest')]"));
    driver.click(driver.find_element_by_xpath("//button[contains(., 'Resume Writing')]"));
    driver.click(driver.find_element_by_xpath("//*[@data-chapter-title][.='Fen']"));
    const std::string editor =
        driver.find_element_by_xpath("//*[contains(@class, 'editor-input')][contains(., 'Fen')]");
    ASSERT_TRUE(driver.wait_until("document.querySelector('.editor-input').spellcheck === true"));
    driver.click(editor);
    driver.send_keys(editor, typed);
    EXPECT_GT(red_in_editor(driver), 0U);
    EXPECT_EQ(driver.execute("return document.querySelectorAll('.spelling-error, .grammar-error').length;"), 0);
}

} // namespace
} // namespace vorlith::testing
