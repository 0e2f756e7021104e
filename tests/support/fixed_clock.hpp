// SPDX-License-Identifier: MIT
#pragma once

#include "utils/time.hpp"

#include <chrono>

namespace vorlith::testing {

/// Fixes the commands' clock at one instant for as long as it lives.
class FixedClock {
public:
    explicit FixedClock(std::chrono::system_clock::time_point instant) { set_clock(instant); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
    ~FixedClock() { set_clock(std::nullopt); }

    /// Moves the fixed instant.
    void set(std::chrono::system_clock::time_point instant) const { set_clock(instant); }
};

/// 11:10:00 UTC on 24 November 2026.
inline std::chrono::system_clock::time_point example_instant() {
    using namespace std::chrono;
    return sys_days{2026y / 11 / 24} + 11h + 10min;
}

} // namespace vorlith::testing
