// SPDX-License-Identifier: MIT
#pragma once

#include "core/report_sink.hpp"

namespace vorlith {

/// The sink of the process's diagnostics: error lines go to the logger, and a `Panic` counts as reported.
const ReportSink& diagnostics_sink();

} // namespace vorlith
