// SPDX-License-Identifier: MIT
#pragma once

#include "commands/grammar/lint_groups.hpp"
#include "core/command_table.hpp"
#include "core/result.hpp"

#include <span>
#include <string>
#include <vector>

namespace vorlith {

/// Checks `text` offline on the runtime's blocking pool with the cache's configuration for `locale`; a
/// failure inside the checker fails only this call ("Offline grammar check failed: {what}").
/// Thread-safe.
Result<std::vector<VeskerLint>> vesker_check(Runtime& runtime, LintGroups& groups, const std::string& text,
                                             const std::string& locale,
                                             const std::vector<std::string>& disabled);

/// The `vesker_check` row.
std::span<const CommandRow> grammar_command_rows();

} // namespace vorlith
