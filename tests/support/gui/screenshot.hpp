// SPDX-License-Identifier: MIT
#pragma once

#include "support/gui/webdriver.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorlith::testing {

/// A picture as red, green and blue bytes per pixel, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

/// What the element looks like on screen now, as WebDriver captures it; throws when it cannot be read.
Picture screenshot_of(WebDriverSession& driver, const std::string& element);

/// The number of pixels of `picture` for which `wanted(red, green, blue)` holds.
std::size_t count_pixels(const Picture& picture,
                         const std::function<bool(std::uint8_t, std::uint8_t, std::uint8_t)>& wanted);

} // namespace vorlith::testing
