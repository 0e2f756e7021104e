// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorlith::testing {

/// The title of the application's main window.
inline constexpr const char* main_window_title = "Vorlith — Novel Writing Software";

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

/// A picture as red, green and blue bytes per pixel, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

/// What the X server shows of the mapped top-level window titled `title`; an empty picture when there is
/// no such window.
Picture capture_window(const std::string& title);

} // namespace vorlith::testing
