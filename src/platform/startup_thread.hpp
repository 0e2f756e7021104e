// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace vorlith::platform {

/// How a start-up thread ended.
enum class ThreadOutcome {
    Finished,   ///< the work returned
    NotStarted, ///< the thread could not be created; `message` is the system's reason
    Panicked,   ///< the work threw; `message` is the exception's text
};

/// The outcome of `run_on_own_thread`.
struct ThreadResult {
    ThreadOutcome outcome = ThreadOutcome::Finished;
    std::string message;
};

/// Runs `work` on a new thread named `name` (at most 15 bytes) whose stack holds `stack_bytes`, and waits
/// for it to end.
ThreadResult run_on_own_thread(const char* name, std::size_t stack_bytes, const std::function<void()>& work);

} // namespace vorlith::platform
