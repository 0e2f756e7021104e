// SPDX-License-Identifier: MIT
#pragma once

#include "commands/planning/record_engine.hpp"
#include "core/command_table.hpp"

#include <span>

namespace vorlith {

namespace querying {

/// Every declared querying command, grouped by record kind.
std::span<const planning::Command> commands();

} // namespace querying

/// The querying rows: a project's query letters, synopses, pitches and comparable titles.
std::span<const CommandRow> querying_command_rows();

} // namespace vorlith
