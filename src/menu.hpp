// SPDX-License-Identifier: MIT
#pragma once

#include "app_handle.hpp"

#include <optional>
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

/// The menu bar: File, Edit, View, Tools, Window and Help.
using MenuBar = std::vector<Menu>;

/// The application's menu bar, built once by the setup handler.
MenuBar create_menu();

/// The event an item's id sends to the interface ("menu:..."), or nothing for the ids that act natively
/// and for unknown ids.
std::optional<std::string_view> menu_event_for(std::string_view id);

/// The menu-selection handler: sends the item's event, or closes, maximises or focuses the window "main"
/// (Quit and Close Window go through the close guard and end the program with status 0 when "main" is
/// gone). Unknown ids do nothing. Main thread.
void handle_menu_event(AppHandle& app, std::string_view id);

} // namespace vorlith
