// SPDX-License-Identifier: MIT
#pragma once

#include "support/gui/webdriver.hpp"
#include "support/gui/x11_windows.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace vorlith::testing {

/// What the X server shows of the page's element in the window titled `window_title`: the element's box,
/// with the view taken to fill the window below the menu bar. Throws when the window is not shown.
Picture picture_of(WebDriverSession& driver, const std::string& element, const std::string& window_title);

/// The number of pixels of `picture` for which `wanted(red, green, blue)` holds.
std::size_t count_pixels(const Picture& picture,
                         const std::function<bool(std::uint8_t, std::uint8_t, std::uint8_t)>& wanted);

/// Whether a pixel is plainly red, as the marks of misspelt words are drawn.
inline bool is_red(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return red > 160 && green < 100 && blue < 100;
}

/// Writes `picture` to `path` as a binary PPM file, to be looked at after a window test.
void save_picture(const Picture& picture, const std::filesystem::path& path);

} // namespace vorlith::testing
