// SPDX-License-Identifier: MIT
#pragma once

#include "core/command_table.hpp"

#include <span>

namespace vorlith {

/// The `report_crash` row: sends a report of the interface through the crash reporter.
std::span<const CommandRow> crash_command_rows();

} // namespace vorlith
