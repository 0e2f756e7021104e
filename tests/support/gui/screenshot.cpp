// SPDX-License-Identifier: MIT
#include "support/gui/screenshot.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <stdexcept>

namespace vorlith::testing {

namespace {

/// The picture a PNG file holds; throws when it is not one.
Picture decode_png(const std::vector<std::uint8_t>& png) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    const bool read = gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) &&
                      gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* pixbuf = read ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (pixbuf == nullptr) {
        g_object_unref(loader);
        throw std::runtime_error("the screenshot is not a PNG image");
    }
    Picture picture{gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf), {}};
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const guchar* pixel = pixels + y * stride + x * channels;
            picture.rgb.insert(picture.rgb.end(), pixel, pixel + 3);
        }
    }
    g_object_unref(loader);
    return picture;
}

} // namespace

Picture screenshot_of(WebDriverSession& driver, const std::string& element) {
    const std::string encoded = driver.element_screenshot(element);
    gsize size = 0;
    guchar* bytes = g_base64_decode(encoded.c_str(), &size);
    const std::vector<std::uint8_t> png(bytes, bytes + size);
    g_free(bytes);
    return decode_png(png);
}

std::size_t count_pixels(const Picture& picture,
                         const std::function<bool(std::uint8_t, std::uint8_t, std::uint8_t)>& wanted) {
    std::size_t count = 0;
    for (std::size_t at = 0; at + 2 < picture.rgb.size(); at += 3) {
        count += wanted(picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]) ? 1 : 0;
    }
    return count;
}

} // namespace vorlith::testing
