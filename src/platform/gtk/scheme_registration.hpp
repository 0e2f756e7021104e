// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"
#include "platform/definition.hpp"

#include <functional>

namespace vorlith::platform {

/// Registers this executable as the desktop's handler of the definition's deep-link schemes: writes the
/// desktop entry "{identifier}-handler.desktop" into the user's "applications" folder and runs
/// "xdg-mime default" for each scheme. `on_failure` receives each failure: at once for the entry, from
/// the main loop when xdg-mime cannot run or fails. Main thread.
void register_url_schemes(const AppDefinition& definition,
                          std::function<void(const Error& error)> on_failure);

} // namespace vorlith::platform
