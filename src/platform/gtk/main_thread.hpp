// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace vorlith::platform {

/// Runs `task` on the thread that runs the main loop: at once when called there, else queued to it.
/// Thread-safe.
void run_on_main(std::function<void()> task);

} // namespace vorlith::platform
