// SPDX-License-Identifier: MIT
#pragma once

#include "platform/gtk/app_window.hpp"
#include "platform/plugins/plugin.hpp"

#include <functional>
#include <string_view>

namespace vorlith::platform {

/// Finds an open window by its label; null when there is none.
using WindowLookup = std::function<AppWindow*(std::string_view label)>;

/// The core group "window": queries of a window (title, sizes and positions in physical pixels, scale,
/// state flags, theme), its monitors, the cursor position, and the maximise toggle. Each command takes an
/// optional `label` and otherwise acts on the calling window.
Plugin window_plugin(WindowLookup lookup);

} // namespace vorlith::platform
