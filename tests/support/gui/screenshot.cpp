// SPDX-License-Identifier: MIT
#include "support/gui/screenshot.hpp"

#include "support/wait.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace vorlith::testing {

namespace {

/// The element's box within `window`, which shows the view below its menu bar; `box` holds the element's
/// client rectangle, the view's size and the device pixel ratio.
Picture crop_to_element(const Picture& window, const json& box) {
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

/// How long a picture may keep changing (an animation) before the last one taken is answered.
constexpr std::chrono::seconds settle_limit{10};

} // namespace

Picture picture_of(WebDriverSession& driver, const std::string& element, const std::string& window_title) {
    driver.execute_async(R"js(
        const done = arguments[arguments.length - 1];
        requestAnimationFrame(() => requestAnimationFrame(done));
    )js");
    const json box = driver.execute(R"js(
        const rect = arguments[0].getBoundingClientRect();
        return [rect.left, rect.top, rect.width, rect.height, innerWidth, innerHeight, devicePixelRatio];
    )js",
                                    json::array({{{"element-6066-11e4-a52e-4f735466cecf", element}}}));
    // What the X server shows lags behind the page, by more on a busy machine: the element is taken until
    // two pictures in a row agree.
    Picture picture;
    eventually(
        [&] {
            const Picture window = capture_window(window_title);
            if (window.width == 0) {
                throw std::runtime_error("no window \"" + window_title + "\" is shown");
            }
            Picture next = crop_to_element(window, box);
            const bool settled =
                next.width == picture.width && next.height == picture.height && next.rgb == picture.rgb;
            picture = std::move(next);
            return settled;
        },
        settle_limit, std::chrono::milliseconds(50));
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
