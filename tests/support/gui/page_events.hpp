// SPDX-License-Identifier: MIT
#pragma once

#include "support/gui/webdriver.hpp"

namespace vorlith::testing {

/// Replaces the page's event dispatcher by a recorder: every native event is kept, in order, and none
/// reaches the interface (which would otherwise answer a close request or open a dialog itself).
void record_page_events(WebDriverSession& driver);

/// Has the page post the command `cmd` (no arguments) in a later task, without waiting for its answer: the
/// command may end the window or the program before the driver hears back, which is no failure here.
void post_from_page(WebDriverSession& driver, const std::string& cmd);

/// The recorded events ({name, payload} objects) once there are at least `count`; throws after 10 s.
json recorded_events(WebDriverSession& driver, std::size_t count);

} // namespace vorlith::testing
