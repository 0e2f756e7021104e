// SPDX-License-Identifier: MIT
// The entry of a benchmark that measures the desktop window beside a reference window of its own: the same
// executable, started again with the bench's reference variable set, is the desktop window with no commands,
// showing the empty page embedded in it.
#pragma once

#include "platform/gtk/application.hpp"
#include "support/gui/desktop_window.hpp"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

namespace vorlith::bench {

/// The reference window when `reference_variable` is set, else `run_everything` with this executable's path.
/// A thrown error is printed after `name` and ends the run with 1.
template <typename RunEverything>
int reference_window_main(const char* name, const char* reference_variable, RunEverything run_everything) {
    try {
        if (std::getenv(reference_variable) != nullptr) {
            return testing::run_desktop_window({}, [](platform::Builder&) {});
        }
        return run_everything(std::filesystem::canonical("/proc/self/exe").string());
    } catch (const std::exception& error) {
        std::cerr << name << ": " << error.what() << "\n";
        return 1;
    }
}

} // namespace vorlith::bench
