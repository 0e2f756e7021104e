// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>

namespace vorlith {

/// The close guard's shared flag: true lets the next close request of a window through. False at start.
struct CloseState {
    std::atomic<bool> close_allowed{false};
};

} // namespace vorlith
