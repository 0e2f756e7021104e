// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace vorlith::testing {

/// The titles (_NET_WM_NAME, UTF-8) of the mapped top-level windows on the test's X display.
std::vector<std::string> top_level_window_titles();

} // namespace vorlith::testing
