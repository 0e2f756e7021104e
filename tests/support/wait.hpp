// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <thread>

namespace vorlith::testing {

/// How long a test waits for what a quiet machine does at once (a window, a process, a page, a file): long
/// enough for a machine with every core busy. A passing test waits only as long as the condition takes.
constexpr std::chrono::seconds wait_limit{120};

/// Checks `condition` every `pause` until it holds: true then, false once `limit` has passed without it.
template <class Condition>
bool eventually(Condition&& condition, std::chrono::milliseconds limit = wait_limit,
                std::chrono::milliseconds pause = std::chrono::milliseconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(pause);
    }
}

} // namespace vorlith::testing
