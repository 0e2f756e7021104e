// SPDX-License-Identifier: MIT
#include "commands/registry.hpp"

#include "close_guard.hpp"
#include "commands/audio.hpp"
#include "commands/crash.hpp"
#include "commands/file.hpp"
#include "commands/grammar/grammar.hpp"
#include "commands/preferences.hpp"
#include "commands/project.hpp"

namespace vorlith {

// Gathers the row tables of seven command families into one list, built on the first call and
// returned by reference from then on. The spans only view the rows, so each family's table must
// outlive the list.
const std::vector<std::span<const CommandRow>>& command_families() {
    static const std::vector<std::span<const CommandRow>> families = {
        preferences_command_rows(), project_command_rows(),     file_command_rows(),    crash_command_rows(),
        audio_command_rows(),       close_guard_command_rows(), grammar_command_rows(),
    };
    return families;
}

} // namespace vorlith
