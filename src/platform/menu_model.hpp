// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>
#include <vector>

namespace vorlith {

/// The platform's own menu actions: the desktop layer performs them, they send no event.
enum class PlatformItem { Undo, Redo, Cut, Copy, Paste, SelectAll, ToggleFullScreen, Minimize };

/// One entry of a menu: an item with its id, label and accelerator (framework notation, empty for none),
/// a separator, or a platform item with its label.
struct MenuEntry {
    enum class Kind { Item, Separator, Platform };

    Kind kind = Kind::Item;
    std::string_view id;
    std::string_view label;
    std::string_view accelerator;
    PlatformItem platform = PlatformItem::Undo;
};

/// A menu of the bar: its label and entries in order. Every menu and item is enabled.
struct Menu {
    std::string_view label;
    std::vector<MenuEntry> entries;
};

/// A menu bar: its menus from left to right.
using MenuBar = std::vector<Menu>;

} // namespace vorlith
