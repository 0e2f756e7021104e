// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <functional>
#include <source_location>
#include <string_view>

namespace vorlith {

/// Where the command road reports what no reply carries: the host wires its logger and its panic type in.
struct ReportSink {
    /// Records an error line written at `where`.
    std::function<void(std::string_view line, const std::source_location& where)> error;
    /// True for a failure that was reported when it was raised (a panic), so that it is not reported again.
    std::function<bool(const std::exception& failure)> reported;
};

} // namespace vorlith
