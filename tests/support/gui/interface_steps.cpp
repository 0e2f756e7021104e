// SPDX-License-Identifier: MIT
#include "support/gui/interface_steps.hpp"

#include <chrono>
#include <stdexcept>

namespace vorlith::testing {

namespace {

// Takes the page through WebDriver to the states that window tests start from. The guest and
// sign-in steps begin with the splash wait, which also sets the session's implicit wait, so their
// later look-ups may run before the elements exist. Opening a chapter already includes continuing
// as a guest, so it starts from the screen that offers that button. Adding a recent project talks
// to the page's bridge instead and sets no wait of its own.
void wait_for_boot_splash(WebDriverSession& driver) {
    driver.set_implicit_wait(wait_limit);
    // The boot splash covers the page until it has faded out.
    if (!driver.wait_until("document.getElementById('vorlith-boot-splash') === null")) {
        throw std::runtime_error("the boot splash did not go away");
    }
}

} // namespace

void continue_as_guest(WebDriverSession& driver) {
    wait_for_boot_splash(driver);
    driver.click(driver.find_element_by_xpath("//button[contains(., 'Continue as Guest')]"));
}

void sign_in(WebDriverSession& driver, const std::string& email, const std::string& password) {
    wait_for_boot_splash(driver);
    driver.click(driver.find_element_by_xpath("//button[contains(., 'Get Started')]"));
    driver.send_keys(driver.find_element("#auth-email"), email);
    // U+E007 is WebDriver's Enter key, so the form is submitted from the password field without a
    // button click.
    driver.send_keys(driver.find_element("#auth-password"), password + "\uE007");
    // The page's own session marker decides success, so a refused sign-in shows up here as a
    // time-out.
    if (!driver.wait_until("document.querySelector('[data-session=signed-in]') !== null")) {
        throw std::runtime_error("signing in as " + email + " did not succeed");
    }
}

void add_guest_recent_project(WebDriverSession& driver, const std::string& name, const std::string& path) {
    // WebDriver appends its callback after the given arguments, so the script sees three: name,
    // path and `done`. The call ends when `done` runs: with null once the command resolves, with
    // the error's text when it is rejected.
    const json failure = driver.execute_async(R"js(
        const [name, path, done] = [arguments[0], arguments[1], arguments[arguments.length - 1]];
        window.webkit.messageHandlers.vorlith
          .postMessage({cmd: 'add_recent_project', args: {userId: 'guest', name, path}})
          .then(() => done(null), (error) => done(String(error)));
    )js",
                                              json::array({name, path}));
    if (!failure.is_null()) {
        throw std::runtime_error("add_recent_project failed: " + failure.dump());
    }
}

std::string open_guest_chapter(WebDriverSession& driver, const std::string& project,
                               const std::string& chapter) {
    continue_as_guest(driver);
    driver.click(driver.find_element_by_xpath("//button[contains(., 'Create New Project')]"));
    driver.send_keys(driver.find_element("input[placeholder='My Novel']"), project + "\uE007");
    driver.click(driver.find_element("button[aria-label='New Chapter']"));
    driver.send_keys(driver.find_element("input[placeholder='Chapter title...']"), chapter + "\uE007");
    // `.=` compares the whole text, so "Chapter 1" does not pick the entry "Chapter 10".
    driver.click(driver.find_element_by_xpath("//*[@data-chapter-title][.='" + chapter + "']"));
    // Typing starts once the chapter's stored text is in the editor, which would otherwise replace it.
    return driver.find_element_by_xpath("//*[contains(@class, 'editor-input')][contains(., '" + chapter +
                                        "')]");
}

} // namespace vorlith::testing
