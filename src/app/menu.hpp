// SPDX-License-Identifier: MIT
#pragma once

#include "core/app_handle.hpp"
#include "platform/menu_model.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace vorlith {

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
