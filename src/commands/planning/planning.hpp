// SPDX-License-Identifier: MIT
#pragma once

#include "commands/planning/record_engine.hpp"
#include "core/command_table.hpp"

#include <span>

namespace vorlith {

namespace planning {

/// Every declared planning command, grouped by record kind.
std::span<const Command> commands();

/// The declared command named `name`, or null.
const Command* find_command(std::string_view name);

} // namespace planning

/// The story-planning rows: characters, locations, world items, timelines and their events, acts, story
/// beats, scene cards, mind maps and their nodes, plot forks and their paths, brainstorming sessions with
/// their messages, and story paths.
std::span<const CommandRow> planning_command_rows();

} // namespace vorlith
