// SPDX-License-Identifier: MIT
// The manuscript report in the production executable: opened from the problems panel, it checks the
// chapter with the built spelling worker, and its finding opens the chapter with the find bar on the word.
// A picture of the window with the report open is written to "manuscript-report.ppm" in the working
// folder, to be looked at.
#include "support/gui/interface_steps.hpp"
#include "support/gui/screenshot.hpp"
#include "support/gui/webdriver.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vorlith::testing {
namespace {

constexpr const char* typed_chapter = "\uE010\uE007The boat left. Thiss tide came in.";
constexpr int repaint_tries = 50;
constexpr std::chrono::milliseconds repaint_pause{100};

/// Whether the X server comes to show red in `element`: the window repaints some time after the page.
bool shows_red(WebDriverSession& driver, const std::string& element) {
    for (int attempt = 0; attempt < repaint_tries; ++attempt) {
        if (count_pixels(picture_of(driver, element, main_window_title), is_red) > 0) {
            return true;
        }
        std::this_thread::sleep_for(repaint_pause);
    }
    return false;
}

TEST(ManuscriptReport, ChecksTheManuscriptAndOpensAFindingInTheFindBar) {
    WebDriverSession driver(VORLITH_BINARY);
    driver.wait_for_page("vorlith://localhost/index.html");
    const std::string editor = open_guest_chapter(driver, "Estuary", "Ebb");
    driver.send_keys(editor, typed_chapter);
    ASSERT_TRUE(driver.wait_until("(CSS.highlights.get('spelling')?.size ?? 0) > 0"));

    driver.click(driver.find_element("[data-testid=problems-toggle]"));
    driver.click(driver.find_element_by_xpath("//button[text()='Whole manuscript…']"));
    ASSERT_TRUE(driver.wait_until("document.querySelector('[data-testid=report-summary]') !== null"));
    const std::string finding = driver.find_element("[data-testid=report-finding]");
    EXPECT_NE(driver.text_of(finding).find("Thiss tide came in."), std::string::npos);
    EXPECT_TRUE(shows_red(driver, finding)) << "the misspelt word is marked in red";
    save_picture(capture_window(main_window_title), "manuscript-report.ppm");

    driver.click(finding);
    ASSERT_TRUE(driver.wait_until("document.querySelector('[data-dialog=manuscript-report]') === null && "
                                  "document.querySelector('[data-testid=find-counter]')?.textContent === "
                                  "'1 of 1'"));
    EXPECT_EQ(driver.execute("return document.querySelector('[data-testid=find-bar] input').value;"),
              "Thiss");
}

} // namespace
} // namespace vorlith::testing
