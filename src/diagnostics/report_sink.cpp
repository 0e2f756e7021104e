// SPDX-License-Identifier: MIT
#include "diagnostics/report_sink.hpp"

#include "diagnostics/logger.hpp"
#include "diagnostics/panic.hpp"

namespace vorlith {

// Builds one immutable sink on the first call, thread-safely, and returns that same object
// afterwards; the cast also matches types derived from `Panic`, whose handler ran before the
// throw.
const ReportSink& diagnostics_sink() {
    static const ReportSink sink{
        .error = [](std::string_view line,
                    const std::source_location& where) { log_message(LogLevel::Error, line, where); },
        .reported =
            [](const std::exception& failure) { return dynamic_cast<const Panic*>(&failure) != nullptr; },
    };
    return sink;
}

} // namespace vorlith
