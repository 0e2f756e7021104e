// SPDX-License-Identifier: MIT
#include "support/gui/x11_windows.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <utility>

namespace vorlith::testing {

namespace {

/// A window can go away between listing it and asking for its attributes; Xlib's default handler would
/// end the test process for that. The failed call returns its failure status instead.
int ignore_x_error(Display*, XErrorEvent*) {
    // Xlib ignores the returned value; coming back at all is what lets the process go on.
    return 0;
}

// Null when the display named by DISPLAY cannot be opened. The handler applies to the whole
// process, and setting it again on each call changes nothing. The caller closes the display.
Display* open_display() {
    XSetErrorHandler(&ignore_x_error);
    return XOpenDisplay(nullptr);
}

std::string utf8_title(Display* display, Window window) {
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length is counted in units of 32 bits, so 1024 reads at most 4096 bytes of title. A
    // window without the property still gives Success, but with null data, and so an empty title.
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count, &left,
                           &data) == Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return title;
}

/// The mapped top-level windows of the display with their titles.
std::vector<std::pair<Window, std::string>> top_level_windows(Display* display) {
    std::vector<std::pair<Window, std::string>> windows;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Lists only the direct children of the root. A window placed inside a window manager's frame
    // would not be found here under its own title.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned int index = 0; index < count; ++index) {
            XWindowAttributes attributes;
            // A status of 0 means the window went away after it was listed; `attributes` is then
            // not filled in and must not be read.
            if (XGetWindowAttributes(display, children[index], &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                std::string title = utf8_title(display, children[index]);
                // Windows without a title are left out, so an empty title passed to the functions
                // below matches nothing.
                if (!title.empty()) {
                    windows.emplace_back(children[index], std::move(title));
                }
            }
        }
        XFree(children);
    }
    return windows;
}

} // namespace

std::vector<std::string> top_level_window_titles() {
    std::vector<std::string> titles;
    Display* display = open_display();
    if (display == nullptr) {
        return titles;
    }
    for (auto& [window, title] : top_level_windows(display)) {
        titles.push_back(std::move(title));
    }
    XCloseDisplay(display);
    return titles;
}

int request_close(const std::string& title) {
    Display* display = open_display();
    if (display == nullptr) {
        return 0;
    }
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    int asked = 0;
    // Titles have to match exactly, and each window with that title is asked.
    for (const auto& [window, name] : top_level_windows(display)) {
        if (name != title) {
            continue;
        }
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        // Format 32 makes the receiver read the data as `l`, with the protocol's atom first and
        // the time second.
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(delete_window);
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the X server delivers the event to the client that created the
        // window, whatever events it selected.
        XSendEvent(display, window, False, NoEventMask, &event);
        // Counts requests sent; the application may still keep its window open.
        ++asked;
    }
    XFlush(display);
    XCloseDisplay(display);
    return asked;
}

int press_key(const std::string& title, const std::string& keysym,
              const std::vector<KeyModifier>& modifiers) {
    Display* display = open_display();
    if (display == nullptr) {
        return 0;
    }
    // The modifiers travel only as bits in the event, without key events of their own. Control and
    // Shift together give 4 | 1 = 5.
    unsigned int state = 0;
    for (const KeyModifier modifier : modifiers) {
        state |= modifier == KeyModifier::Control ? ControlMask
                 : modifier == KeyModifier::Shift ? ShiftMask
                                                  : Mod1Mask;
    }
    // An unknown key name, or a key missing from the keyboard map, gives 0; the loop then skips
    // every window and the result is 0. The code names a key and not its shifted level, so a
    // symbol that needs Shift needs it in `modifiers` too.
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysym.c_str()));
    int pressed = 0;
    for (const auto& [window, name] : top_level_windows(display)) {
        if (name != title || code == 0) {
            continue;
        }
        // The press has to go before the release for the window to see a whole stroke.
        for (const int type : {KeyPress, KeyRelease}) {
            XEvent event{};
            event.xkey.type = type;
            event.xkey.display = display;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow(display);
            event.xkey.subwindow = None;
            event.xkey.time = CurrentTime;
            event.xkey.same_screen = True;
            event.xkey.state = state;
            event.xkey.keycode = code;
            // Propagation is on: if no client selected this kind of event on the window, it goes
            // up to an ancestor where one did.
            XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
        }
        ++pressed;
    }
    XFlush(display);
    XCloseDisplay(display);
    return pressed;
}

Picture capture_window(const std::string& title) {
    Picture picture;
    Display* display = open_display();
    if (display == nullptr) {
        return picture;
    }
    for (const auto& [window, name] : top_level_windows(display)) {
        XWindowAttributes attributes;
        if (name != title || XGetWindowAttributes(display, window, &attributes) == 0) {
            continue;
        }
        // Fails for a window that reaches beyond the screen; the error handler lets the call
        // return null, and the picture stays empty.
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image == nullptr) {
            break;
        }
        picture = {attributes.width, attributes.height, {}};
        // Three bytes for each pixel: a window of 2 by 1 needs 6.
        picture.rgb.reserve(static_cast<std::size_t>(attributes.width) * attributes.height * 3);
        for (int y = 0; y < attributes.height; ++y) {
            for (int x = 0; x < attributes.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                // The shifts expect red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7:
                // 0x336699 gives 0x33, 0x66 and 0x99.
                picture.rgb.push_back(static_cast<std::uint8_t>((pixel & image->red_mask) >> 16));
                picture.rgb.push_back(static_cast<std::uint8_t>((pixel & image->green_mask) >> 8));
                picture.rgb.push_back(static_cast<std::uint8_t>(pixel & image->blue_mask));
            }
        }
        XDestroyImage(image);
        // Only the first window with the title is captured, unlike in `request_close` and
        // `press_key`, which serve them all.
        break;
    }
    XCloseDisplay(display);
    return picture;
}

} // namespace vorlith::testing
