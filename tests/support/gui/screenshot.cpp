// SPDX-License-Identifier: MIT
#include "support/gui/screenshot.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace vorlith::testing {

Picture picture_of(WebDriverSession& driver, const std::string& element, const std::string& window_title) {
    // What the X server shows lags behind the page: the frame after the next has been drawn.
    driver.execute_async(R"js(
        const done = arguments[arguments.length - 1];
        requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 100)));
    )js");
    const json box = driver.execute(R"js(
        const rect = arguments[0].getBoundingClientRect();
        return [rect.left, rect.top, rect.width, rect.height, innerWidth, innerHeight, devicePixelRatio];
    )js",
                                    json::array({{{"element-6066-11e4-a52e-4f735466cecf", element}}}));
    const Picture window = capture_window(window_title);
    if (window.width == 0) {
        throw std::runtime_error("no window \"" + window_title + "\" is shown");
    }
    const double scale = box[6].get<double>();
    // The view fills the window's width and its height below the menu bar.
    const int view_top = window.height - static_cast<int>(std::lround(box[5].get<double>() * scale));
    const auto pixels = [scale](const json& value) {
        return static_cast<int>(std::lround(value.get<double>() * scale));
    };
    const int left = std::clamp(pixels(box[0]), 0, window.width);
    const int top = std::clamp(view_top + pixels(box[1]), 0, window.height);
    const int right = std::clamp(left + pixels(box[2]), 0, window.width);
    const int bottom = std::clamp(top + pixels(box[3]), 0, window.height);
    Picture picture{right - left, bottom - top, {}};
    for (int y = top; y < bottom; ++y) {
        const auto row = window.rgb.begin() + (static_cast<std::ptrdiff_t>(y) * window.width + left) * 3;
        picture.rgb.insert(picture.rgb.end(), row, row + static_cast<std::ptrdiff_t>(picture.width) * 3);
    }
    return picture;
}

std::size_t count_pixels(const Picture& picture,
                         const std::function<bool(std::uint8_t, std::uint8_t, std::uint8_t)>& wanted) {
    std::size_t count = 0;
    for (std::size_t at = 0; at + 2 < picture.rgb.size(); at += 3) {
        count += wanted(picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]) ? 1 : 0;
    }
    return count;
}

void save_picture(const Picture& picture, const std::filesystem::path& path) {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
    file.write(reinterpret_cast<const char*>(picture.rgb.data()),
               static_cast<std::streamsize>(picture.rgb.size()));
}

} // namespace vorlith::testing
