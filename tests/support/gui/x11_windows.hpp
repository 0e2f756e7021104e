// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace vorlith::testing {

/// The titles (_NET_WM_NAME, UTF-8) of the mapped top-level windows on the test's X display.
std::vector<std::string> top_level_window_titles();

/// Asks every mapped top-level window titled `title` to close, as a window manager's close button does
/// (a WM_DELETE_WINDOW message); the number of windows asked.
int request_close(const std::string& title);

/// Modifier keys held during `press_key`.
enum class KeyModifier { Control, Shift, Alt };

/// Presses and releases the key `keysym` ("b", "F1", "plus") on the window titled `title` with
/// `modifiers` held, as the X server delivers a user's key press; the number of windows that got it.
int press_key(const std::string& title, const std::string& keysym, const std::vector<KeyModifier>& modifiers);

} // namespace vorlith::testing
