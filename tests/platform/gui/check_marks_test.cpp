// SPDX-License-Identifier: MIT
// Checking marks in the production executable: typed misspellings and grammar findings get our marks, drawn
// over the text as the page's highlights (no element of the text changes), and a real right click on one
// opens our menu in place of the engine's own. A picture of the window with the menu open is written to
// "check-marks.ppm" in the working folder, to be looked at.
#include "support/gui/interface_steps.hpp"
#include "support/gui/screenshot.hpp"
#include "support/gui/webdriver.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vorlith::testing {
namespace {

constexpr const char* typed = "\uE010\uE007She ate a apple. Thiss sentense is odd.";

TEST(CheckMarks, MarkFindingsAndOpenOurMenuNotTheEngines) {
    WebDriverSession driver(VORLITH_BINARY);
    driver.wait_for_page("vorlith://localhost/index.html");
    const std::string editor = open_guest_chapter(driver, "Marsh", "Fen");
    driver.send_keys(editor, typed);
    ASSERT_TRUE(driver.wait_until("[...(CSS.highlights.get('spelling') ?? [])].some((range) => "
                                  "range.toString() === 'Thiss') && "
                                  "(CSS.highlights.get('grammar')?.size ?? 0) + "
                                  "(CSS.highlights.get('style')?.size ?? 0) > 0"));
    EXPECT_EQ(driver.execute("return document.querySelector('.editor-input').spellcheck;"), false);
    EXPECT_EQ(driver.execute("return document.querySelectorAll('.editor-input p:last-child span').length;"),
              1)
        << "the typed paragraph stays one run of text";
    EXPECT_GT(
        count_pixels(picture_of(driver, driver.find_element(".editor-input p:last-child"), main_window_title),
                     is_red),
        0U)
        << "the spelling marks are drawn in red";

    // The engine shows its own menu unless the page prevents the event's default.
    driver.execute("window.addEventListener('contextmenu', (event) => { window.__prevented = "
                   "event.defaultPrevented; });");
    const json point = driver.execute(
        "const range = [...CSS.highlights.get('spelling')].find((candidate) => candidate.toString() === "
        "'Thiss');"
        "const box = range.getClientRects()[0];"
        "return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];");
    driver.context_click_at(point[0].get<int>(), point[1].get<int>());
    ASSERT_TRUE(driver.wait_until("document.querySelector('[data-testid=check-mark-menu]') !== null"));
    EXPECT_EQ(driver.execute("return window.__prevented;"), true);
    const std::string menu = driver.find_element("[data-testid=check-mark-menu]");
    EXPECT_NE(driver.text_of(menu).find("Ignore all in this session"), std::string::npos);
    EXPECT_GT(count_pixels(picture_of(driver, menu, main_window_title), is_red), 0U);
    save_picture(capture_window(main_window_title), "check-marks.ppm");
}

/// With both of the program's checks switched off in the settings, the editor's text gets the engine's own
/// red marks in place of ours.
TEST(CheckMarks, TheEnginesOwnMarksWhileBothChecksAreOff) {
    WebDriverSession driver(VORLITH_BINARY);
    driver.wait_for_page("vorlith://localhost/index.html");
    driver.execute("window.localStorage.setItem('vorlith-tour-completed', 'true');");
    const std::string editor = open_guest_chapter(driver, "Marsh", "Fen");
    driver.click(driver.find_element("[data-screen=workspace] > header button[title='Settings']"));
    for (const char* check : {"Spell check", "Grammar check"}) {
        driver.click(driver.find_element(fmt::format("[data-settings-tab] input[aria-label='{}']", check)));
    }
    driver.click(driver.find_element("[data-settings-dismiss]"));
    ASSERT_TRUE(driver.wait_until("document.querySelector('.editor-input').spellcheck === true"));

    driver.send_keys(editor, typed);
    std::size_t marked = 0;
    eventually([&] {
        marked = count_pixels(
            picture_of(driver, driver.find_element(".editor-input p:last-child"), main_window_title), is_red);
        return marked > 0;
    });
    EXPECT_GT(marked, 0U);
    EXPECT_EQ(driver.execute("return CSS.highlights.get('spelling')?.size ?? 0;"), 0);
}

} // namespace
} // namespace vorlith::testing
