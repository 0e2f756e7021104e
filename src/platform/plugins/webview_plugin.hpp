// SPDX-License-Identifier: MIT
#pragma once

#include "platform/plugins/plugin.hpp"

#include <functional>
#include <optional>
#include <string>

namespace vorlith::platform {

/// Turns the web engine's own spell checking on with one dictionary ("en_GB"), or off with none loaded
/// (nothing). Main thread.
using SpellCheckingSwitch = std::function<void(const std::optional<std::string>& dictionary)>;

/// webview: set_spell_checking, which turns the engine's own spell checking on with the dictionary of the
/// editing locale `locale` ("en-GB", "en-CA" and "en-AU" their own, any other language tag American) or,
/// for null, off. A `locale` that is no language tag is refused.
Plugin webview_plugin(SpellCheckingSwitch turn);

} // namespace vorlith::platform
