// SPDX-License-Identifier: MIT
#pragma once

#include "core/command_table.hpp"
#include "core/result.hpp"
#include "models/revision.hpp"
#include "models/version.hpp"
#include "utils/fs_atomic.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

/// The command rows of the manuscript's history: numbered versions (taking, listing, reading, deleting,
/// restoring) and chapter revisions (listing, reading, restoring).
std::span<const CommandRow> version_command_rows();

// Every command refuses a project path holding a NUL. Except `restore_version`, each opens the project
// database on a connection of its own for the call (`db::lend_project_file`). Thread-safe.

/// Works out the number (one more than the project's highest; 1 when that cannot be read), copies every
/// chapter row with its file's text in `order_index` order (a file that cannot be read, or a stored path
/// that leaves the project folder, gives "") and stores one row, all in one write transaction: calls at
/// once on one project each store their own number.
Result<Version> create_version(std::string_view project_id, std::string_view project_path,
                               std::string_view description, std::string_view author);

/// The project's versions as summaries, highest number first.
Result<std::vector<VersionSummary>> get_versions(std::string_view project_id, std::string_view project_path);

/// The version with this id, whatever its project; an unknown id fails with "Query returned no rows".
Result<Version> get_version_by_id(std::string_view version_id, std::string_view project_path);

/// The summary of the project's highest-numbered version, or none.
Result<std::optional<VersionSummary>> get_latest_version(std::string_view project_id,
                                                         std::string_view project_path);

/// Deletes the version with this id; an unknown id is no error.
Result<void> delete_version(std::string_view version_id, std::string_view project_path);

/// Replaces the project's chapters with those of a stored version (see `restore_version_with`).
Result<std::vector<std::string>> restore_version(std::string_view version_id, std::string_view project_id,
                                                 std::string_view project_path);

/// The project's revisions, or one chapter's, newest first, without their texts: at most `limit` (50
/// when absent; a negative limit gives all).
Result<std::vector<RevisionSummary>> get_revisions(std::string_view project_id, std::string_view project_path,
                                                   const std::optional<std::string>& chapter_id,
                                                   std::optional<std::int32_t> limit);

/// The revision with this id and its text; an unknown id fails with "Query returned no rows".
Result<Revision> get_revision_content(std::string_view revision_id, std::string_view project_path);

/// Writes a revision's text back into its chapter's file and sets the chapter's word count (pieces
/// between runs of white space) and time stamp. The text it replaces is first kept as a revision "Before
/// restoring revision" when it has body words and differs. A revision without a chapter row fails with
/// "Query returned no rows"; a stored path that leaves the project folder is refused before any write.
Result<void> restore_revision(std::string_view revision_id, std::string_view project_path);

/// The seams of a restore; the row uses the defaults, tests pass their own.
struct VersionSeams {
    /// Writes one new chapter or scene file during a restore.
    std::function<Result<void>(const std::filesystem::path&, std::string_view)> write_chapter = atomic_write;
};

/// In one write transaction on the project's shared connection: writes each snapshot chapter to a new file
/// "chapters/{new id}.md" and inserts its row. A snapshot chapter whose `chapter_id` is a chapter of the
/// project takes over that chapter's scenes, revisions and everything else that refers to it, its comments,
/// parent, status, point of view, labels and colour, and the text it replaces becomes a revision "Before
/// restoring v{n}". The current chapters are first stored as the version "Auto-snapshot before restoring
/// v{n}" by "System" (only when there are any): a kept chapter under the id it takes, a removed one under
/// its own id with its details, scenes and revisions, which a later restore of that version brings back.
/// Then the old rows go; after the commit the old chapter files, the removed chapters' scene files and the
/// carried comment files are removed. Any failure before the commit rolls back, leaving the files written
/// so far named by no row. Answers the new ids in snapshot order.
Result<std::vector<std::string>> restore_version_with(std::string_view version_id,
                                                      std::string_view project_id,
                                                      std::string_view project_path,
                                                      const VersionSeams& seams);

} // namespace vorlith
