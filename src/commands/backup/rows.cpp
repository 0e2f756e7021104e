// SPDX-License-Identifier: MIT
#include "commands/backup/backup.hpp"

#include "core/bind.hpp"

namespace vorlith {

std::span<const CommandRow> backup_command_rows() {
    // Built at first use, so no other static can see the table before it exists.
    static const CommandRow rows[] = {
        bind_async("backup_project", backup_project, key("projectPath"), key("projectName"), key("destDir"),
                   key("keep")),
        bind("get_default_backup_dir", get_default_backup_dir, key("projectName")),
    };
    return rows;
}

} // namespace vorlith
