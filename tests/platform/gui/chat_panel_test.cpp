// SPDX-License-Identifier: MIT
// The AI chat panel in the production executable's window: it stands beside the open chapter, folds to
// its strip and opens again from it.
#include "support/gui/interface_steps.hpp"
#include "support/gui/webdriver.hpp"

#include <gtest/gtest.h>

namespace vorlith::testing {
namespace {

TEST(ChatPanel, StandsBesideTheChapterAndFoldsToItsStrip) {
    WebDriverSession driver(VORLITH_BINARY);
    driver.wait_for_page("vorlith://localhost/index.html");
    open_guest_chapter(driver, "Harbour Lights", "Arrival");

    EXPECT_TRUE(driver.is_displayed(driver.find_element("[data-tour='right-sidebar']")));
    EXPECT_TRUE(driver.is_displayed(
        driver.find_element_by_xpath("//*[.='Start a conversation with your AI writing assistant']")));
    driver.click(driver.find_element("[data-tour='right-sidebar'] button[aria-label='Collapse sidebar']"));
    ASSERT_TRUE(driver.wait_until("document.querySelector('[data-right-sidebar=collapsed]') !== null"));
    driver.click(driver.find_element("button[aria-label='Expand Vorlith']"));
    EXPECT_TRUE(driver.wait_until("document.querySelector('[data-right-sidebar=open]') !== null"));
}

} // namespace
} // namespace vorlith::testing
