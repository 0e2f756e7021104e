// SPDX-License-Identifier: MIT
#pragma once

#include "support/gui/webdriver.hpp"

#include <string>

namespace vorlith::testing {

/// In the real interface: continues as a guest, creates the project `project` with the one chapter
/// `chapter` and opens it; the WebDriver id of the editor, once it shows the chapter's stored text.
std::string open_guest_chapter(WebDriverSession& driver, const std::string& project,
                               const std::string& chapter);

} // namespace vorlith::testing
