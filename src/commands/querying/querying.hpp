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

/// The querying rows: a project's query materials, submissions, agent contacts, A/B variants and analytics.
std::span<const CommandRow> querying_command_rows();

} // namespace vorlith
