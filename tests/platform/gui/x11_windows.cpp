// SPDX-License-Identifier: MIT
#include "gui/x11_windows.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vorlith::testing {

namespace {

// Gives an empty string when the property is missing or has another type. The length limit counts
// 32-bit units, so up to 4096 bytes are read and a longer title is cut there.
std::string utf8_title(Display* display, Window window) {
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count, &left,
                           &data) == Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<const char*>(data), count);
    }
    // Xlib allocates the buffer, so it is released here whether or not a title was taken from it.
    if (data != nullptr) {
        XFree(data);
    }
    return title;
}

} // namespace

// Without a reachable display the list is empty, which a caller cannot tell from a display without
// titled windows.
std::vector<std::string> top_level_window_titles() {
    std::vector<std::string> titles;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return titles;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Only direct children of the root are looked at, so a window that a window manager has put
    // inside a frame is not found.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned int index = 0; index < count; ++index) {
            XWindowAttributes attributes;
            // Unmapped windows are passed over here and untitled ones below, which keeps helper
            // windows out of the exact lists the tests compare.
            if (XGetWindowAttributes(display, children[index], &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                const std::string title = utf8_title(display, children[index]);
                if (!title.empty()) {
                    titles.push_back(title);
                }
            }
        }
        XFree(children);
    }
    XCloseDisplay(display);
    return titles;
}

} // namespace vorlith::testing
