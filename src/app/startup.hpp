// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace vorlith {

/// The first line start-up prints: product, version and build stamp, fixed when the program is built.
std::string_view banner();

/// The composition root: prints the banner, configures the desktop application (shared state, command
/// handler), builds the application context on its own start-up thread, builds the application and runs
/// the event loop on the calling thread until the application ends. Returns the exit status; a failure
/// to start ends the process with status 101.
int run();

} // namespace vorlith
