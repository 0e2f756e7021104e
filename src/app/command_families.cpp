// SPDX-License-Identifier: MIT
#include "app/command_families.hpp"

#include "app/close_guard.hpp"
#include "commands/ai/ai.hpp"
#include "commands/audio.hpp"
#include "commands/backup/backup.hpp"
#include "commands/chat_history.hpp"
#include "commands/crash.hpp"
#include "commands/email/email.hpp"
#include "commands/export/export.hpp"
#include "commands/grammar/grammar.hpp"
#include "commands/import/import.hpp"
#include "commands/manuscript/manuscript.hpp"
#include "commands/planning/planning.hpp"
#include "commands/preferences.hpp"
#include "commands/project.hpp"
#include "commands/publishing/publishing.hpp"
#include "commands/querying/querying.hpp"
#include "commands/version/version.hpp"

namespace vorlith {

// Gathers the command rows that each family's own module provides into one ordered list, which the
// desktop start-up and the devhost both hand to their `Dispatcher`. A family left out here is
// therefore missing from both programs. Callers get a reference to one shared vector, so nothing
// is copied.
const std::vector<std::span<const CommandRow>>& command_families() {
    // Built on the first call, with the language guarding against two threads initialising it at
    // once. It stores spans, not rows, so each family's table must outlive it.
    static const std::vector<std::span<const CommandRow>> families = {
        preferences_command_rows(), project_command_rows(),    manuscript_command_rows(),
        crash_command_rows(),       audio_command_rows(),      close_guard_command_rows(),
        grammar_command_rows(),     export_command_rows(),     chat_history_command_rows(),
        ai_command_rows(),          planning_command_rows(),   import_command_rows(),
        version_command_rows(),     publishing_command_rows(), querying_command_rows(),
        backup_command_rows(),      email_command_rows(),
    };
    return families;
}

} // namespace vorlith
