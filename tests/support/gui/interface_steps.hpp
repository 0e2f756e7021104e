// SPDX-License-Identifier: MIT
#pragma once

#include "support/gui/webdriver.hpp"

#include <string>

namespace vorlith::testing {

/// In the real interface: waits for the boot splash to go and continues as a guest, which shows the project
/// screen; element look-ups wait up to `wait_limit` from here on.
void continue_as_guest(WebDriverSession& driver);

/// In the test build's interface: waits for the boot splash to go and signs in as `email` with `password`
/// against the loopback service; element look-ups wait up to `wait_limit` from here on.
void sign_in(WebDriverSession& driver, const std::string& email, const std::string& password);

/// Puts the project `name` at `path` in the guest's recent projects through the page's bridge, as the project
/// screen does; throws when the command fails.
void add_guest_recent_project(WebDriverSession& driver, const std::string& name, const std::string& path);

/// In the real interface: continues as a guest, creates the project `project` with the one chapter
/// `chapter` and opens it; the WebDriver id of the editor, once it shows the chapter's stored text.
std::string open_guest_chapter(WebDriverSession& driver, const std::string& project,
                               const std::string& chapter);

} // namespace vorlith::testing
