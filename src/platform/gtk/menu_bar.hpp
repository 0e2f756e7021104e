// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"
#include "platform/menu_model.hpp"

#include <gtk/gtk.h>

#include <functional>
#include <string_view>

namespace vorlith::platform {

/// Where the menu's selections go: item ids to `select`, platform items to `perform`. Must outlive the
/// application it is installed on.
struct MenuRouting {
    std::function<void(std::string_view id)> select;
    std::function<void(PlatformItem item)> perform;
};

/// Builds `menu` as the application's menu bar: one section per run of entries between separators, the
/// action "app.menu" with each item's id as its target and "app.platform" with the platform item's name,
/// and their accelerators (the platform items with the usual GTK keys). Checks every entry before anything
/// is installed; the error names the first one that cannot be built.
Result<void> install_menu_bar(GtkApplication* application, const MenuBar& menu, MenuRouting& routing);

} // namespace vorlith::platform
