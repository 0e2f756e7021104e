// SPDX-License-Identifier: MIT
#include "commands/version/common.hpp"
#include "commands/version/version.hpp"
#include "utils/project_path.hpp"
#include "utils/time.hpp"
#include "utils/uuid.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <unistd.h>

namespace vorlith {

namespace fs = std::filesystem;

namespace {

/// The version being restored: its snapshot text and number.
struct StoredVersion {
    std::string snapshot_data;
    std::int32_t version_number = 0;
};

/// The new chapter rows and files.
struct Restored {
    std::vector<std::string> ids;
    std::vector<std::string> file_paths;
};

/// Stores the current chapters as the version that undoes the restore.
Result<void> store_safety_version(db::Connection& connection, std::string_view project_id,
                                  std::vector<ChapterSnapshot> current, std::int32_t restored_number,
                                  std::string_view now) {
    const std::int32_t number = version_detail::next_version_number(connection, project_id);
    Result<std::string> snapshot = write_snapshot(VersionSnapshot{.chapters = std::move(current)});
    if (!snapshot) {
        return snapshot.error();
    }
    return version_detail::insert_version(
        connection, Version{.id = new_uuid_v4(),
                            .project_id = std::string(project_id),
                            .version_number = number,
                            .description = fmt::format("Auto-snapshot before restoring v{}", restored_number),
                            .author = "System",
                            .created_at = std::string(now),
                            .snapshot_data = std::move(snapshot).value()});
}

/// Writes each snapshot chapter to a new file, then inserts its row; the first failure ends it.
Result<Restored> write_chapters(db::Connection& connection, std::string_view project_id,
                                std::string_view project_path, const std::vector<ChapterSnapshot>& chapters,
                                std::string_view now, const VersionSeams& seams) {
    Restored restored;
    for (const ChapterSnapshot& chapter : chapters) {
        std::string id = new_uuid_v4();
        std::string file_path = fmt::format("chapters/{}.md", id);
        Result<fs::path> file = resolve_project_file(project_path, file_path);
        if (!file) {
            return file.error();
        }
        if (Result<void> written = seams.write_chapter(*file, chapter.content); !written) {
            return written.error();
        }
        Result<std::size_t> inserted = connection.execute(
            "INSERT INTO chapters (id, project_id, title, file_path, order_index, word_count, created_at, "
            "updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7)",
            {id, project_id, chapter.title, file_path, chapter.order_index, chapter.word_count, now});
        if (!inserted) {
            return inserted.error();
        }
        restored.ids.push_back(std::move(id));
        restored.file_paths.push_back(std::move(file_path));
    }
    return restored;
}

/// Removes the old chapter files that no new row names: regular files, directly or through a link (the
/// link goes, not its target). Failures are passed over.
void remove_old_files(std::string_view project_path, const std::vector<std::string>& old_paths,
                      const std::vector<std::string>& new_paths) {
    for (const std::string& old_path : old_paths) {
        if (std::find(new_paths.begin(), new_paths.end(), old_path) != new_paths.end()) {
            continue;
        }
        Result<fs::path> file = resolve_project_file(project_path, old_path);
        std::error_code ignored;
        if (file && fs::is_regular_file(*file, ignored)) {
            (void)::unlink(file->c_str());
        }
    }
}

/// The steps of a restore after the version was read, inside the transaction and after its commit.
Result<std::vector<std::string>> replace_chapters(db::Connection& connection, std::string_view project_id,
                                                  std::string_view project_path, const StoredVersion& stored,
                                                  const VersionSnapshot& snapshot,
                                                  const VersionSeams& seams) {
    const std::string now = now_rfc3339();
    // The write lock is taken before the chapters are read, so the safety version's number stays free and
    // the chapters it keeps are the ones deleted.
    Result<db::Transaction> transaction = db::Transaction::begin(connection, db::TransactionKind::Immediate);
    if (!transaction) {
        return transaction.error();
    }
    Result<std::vector<ChapterSnapshot>> current =
        version_detail::snapshot_chapters(connection, project_id, project_path);
    if (!current) {
        return current.error();
    }
    Result<std::vector<std::string>> old_paths =
        connection.query_rows("SELECT file_path FROM chapters WHERE project_id = ?1", {project_id},
                              [](db::Row& row) { return row.text(0); });
    if (!old_paths) {
        return old_paths.error();
    }
    if (!current->empty()) {
        Result<void> kept = store_safety_version(connection, project_id, std::move(current).value(),
                                                 stored.version_number, now);
        if (!kept) {
            return kept.error();
        }
    }
    Result<std::size_t> deleted =
        connection.execute("DELETE FROM chapters WHERE project_id = ?1", {project_id});
    if (!deleted) {
        return deleted.error();
    }
    Result<Restored> restored =
        write_chapters(connection, project_id, project_path, snapshot.chapters, now, seams);
    if (!restored) {
        return restored.error();
    }
    if (Result<void> committed = transaction->commit(); !committed) {
        return committed.error();
    }
    remove_old_files(project_path, *old_paths, restored->file_paths);
    return std::move(restored->ids);
}

} // namespace

Result<std::vector<std::string>> restore_version_with(std::string_view version_id,
                                                      std::string_view project_id,
                                                      std::string_view project_path,
                                                      const VersionSeams& seams) {
    if (Result<void> checked = check_no_nul("projectPath", project_path); !checked) {
        return checked.error();
    }
    return db::with_project_connection(
        project_path, [&](db::Connection& connection) -> Result<std::vector<std::string>> {
            Result<StoredVersion> stored = connection.query_row(
                "SELECT snapshot_data, version_number FROM versions WHERE id = ?1", {version_id},
                [](db::Row& row) {
                    return StoredVersion{.snapshot_data = row.text(0), .version_number = row.int32(1)};
                });
            if (!stored) {
                return stored.error();
            }
            Result<VersionSnapshot> snapshot = read_snapshot(stored->snapshot_data);
            if (!snapshot) {
                return fail(fmt::format("Failed to parse snapshot: {}", snapshot.error().message));
            }
            return replace_chapters(connection, project_id, project_path, *stored, *snapshot, seams);
        });
}

Result<std::vector<std::string>> restore_version(std::string_view version_id, std::string_view project_id,
                                                 std::string_view project_path) {
    return restore_version_with(version_id, project_id, project_path, {});
}

} // namespace vorlith
