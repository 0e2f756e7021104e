// SPDX-License-Identifier: MIT
#include "support/gui/interface_steps.hpp"

#include <chrono>
#include <stdexcept>

namespace vorlith::testing {

void continue_as_guest(WebDriverSession& driver) {
    driver.set_implicit_wait(std::chrono::seconds(15));
    // The boot splash covers the page until it has faded out.
    if (!driver.wait_until("document.getElementById('vorlith-boot-splash') === null")) {
        throw std::runtime_error("the boot splash did not go away");
    }
    driver.click(driver.find_element_by_xpath("//button[contains(., 'Continue as Guest')]"));
}

std::string open_guest_chapter(WebDriverSession& driver, const std::string& project,
                               const std::string& chapter) {
    continue_as_guest(driver);
    driver.click(driver.find_element_by_xpath("//button[contains(., 'Create New Project')]"));
    driver.send_keys(driver.find_element("input[placeholder='My Novel']"), project + "\uE007");
    driver.click(driver.find_element("button[aria-label='New Chapter']"));
    driver.send_keys(driver.find_element("input[placeholder='Chapter title...']"), chapter + "\uE007");
    driver.click(driver.find_element_by_xpath("//*[@data-chapter-title][.='" + chapter + "']"));
    // Typing starts once the chapter's stored text is in the editor, which would otherwise replace it.
    return driver.find_element_by_xpath("//*[contains(@class, 'editor-input')][contains(., '" + chapter +
                                        "')]");
}

} // namespace vorlith::testing
