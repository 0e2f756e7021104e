// SPDX-License-Identifier: MIT
#include "commands/version/version.hpp"

#include "core/bind.hpp"

namespace vorlith {

// Builds the table that ties each command name to its function and argument keys, all as worker
// pool tasks. Keys are matched to parameters by position: `bind_async` checks their number at
// compile time but not their order, so two swapped text keys would still build and pass the wrong
// values.
std::span<const CommandRow> version_command_rows() {
    // Built at first use, so no other static can see the table before it exists.
    static const CommandRow rows[] = {
        // numbered versions
        bind_async("create_version", create_version, key("projectId"), key("projectPath"), key("description"),
                   key("author")),
        bind_async("get_versions", get_versions, key("projectId"), key("projectPath")),
        bind_async("get_version_by_id", get_version_by_id, key("versionId"), key("projectPath")),
        bind_async("get_latest_version", get_latest_version, key("projectId"), key("projectPath")),
        bind_async("delete_version", delete_version, key("versionId"), key("projectPath")),
        bind_async("restore_version", restore_version, key("versionId"), key("projectId"),
                   key("projectPath")),
        // chapter revisions
        bind_async("get_revisions", get_revisions, key("projectId"), key("projectPath"), key("chapterId"),
                   key("limit")),
        bind_async("get_revision_content", get_revision_content, key("revisionId"), key("projectPath")),
        bind_async("restore_revision", restore_revision, key("revisionId"), key("projectPath")),
    };
    // The span stays valid after the return because the array is static and lives until the
    // program ends.
    return rows;
}

} // namespace vorlith
