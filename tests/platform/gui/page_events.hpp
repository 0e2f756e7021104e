// SPDX-License-Identifier: MIT
#pragma once

#include "gui/webdriver.hpp"

namespace vorlith::testing {

/// Replaces the page's event dispatcher by a recorder: every native event is kept, in order, and none
/// reaches the interface (which would otherwise answer a close request or open a dialog itself).
void record_page_events(WebDriverSession& driver);

/// The recorded events ({name, payload} objects) once there are at least `count`; throws after 10 s.
json recorded_events(WebDriverSession& driver, std::size_t count);

} // namespace vorlith::testing
