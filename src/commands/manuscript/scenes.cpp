// SPDX-License-Identifier: MIT
#include "commands/manuscript/manuscript.hpp"

#include "commands/manuscript/common.hpp"
#include "utils/fs_atomic.hpp"
#include "utils/project_path.hpp"
#include "utils/time.hpp"
#include "utils/uuid.hpp"

#include <fmt/format.h>

namespace vorlith {

namespace fs = std::filesystem;

namespace {

// Keeps a chapter's scenes in two places: a row in the project's database and a Markdown file
// under the project folder, tied together by the relative path stored in the row. Listing turns
// rows into scenes with a mapper that reads columns by position, so its indexes and the SELECT's
// column order must change together. Creating writes the file before the row, and deleting removes
// the file before the row; a failure at the file step returns with the table untouched. Errors
// come back as results at the step that failed.
Scene read_scene(db::Row& row) {
    return Scene{.id = row.text(0),
                 .chapter_id = row.text(1),
                 .project_id = row.text(2),
                 .title = row.text(3),
                 .order_index = row.int32(4),
                 .word_count = row.int32(5),
                 .file_path = row.text(6),
                 .created_at = row.text(7),
                 .updated_at = row.text(8)};
}

} // namespace

Result<std::vector<Scene>> get_scenes(std::string_view chapter_id, std::string_view project_path) {
    return db::with_project_connection(
        project_path, [&](db::Connection& connection) -> Result<std::vector<Scene>> {
            return connection.query_rows(
                "SELECT id, chapter_id, project_id, title, order_index, word_count, file_path, "
                "created_at, updated_at FROM scenes WHERE chapter_id = ?1 ORDER BY order_index ASC",
                {chapter_id}, read_scene);
        });
}

Result<Scene> create_scene(std::string_view chapter_id, std::string_view project_id,
                           std::string_view project_path, std::string_view title) {
    // The title is checked before a connection is opened, so a rejected one leaves neither a file
    // nor a row behind. From here on only the validated text is used, in the heading, the row and
    // the reply alike.
    Result<std::string> trimmed = validate_title(title);
    if (!trimmed) {
        return trimmed.error();
    }
    // The position is read and its row inserted in one write transaction, so scenes created at once never
    // share a position.
    return db::with_project_connection(project_path, [&](db::Connection& connection) {
        return db::in_write_transaction(connection, [&]() -> Result<Scene> {
            const std::int32_t position = manuscript_detail::next_position(
                connection, "SELECT MAX(order_index) FROM scenes WHERE chapter_id = ?1", chapter_id);
            const std::string id = new_uuid_v4();
            // The id names the file, so two scenes with the same title do not collide. The row
            // stores this relative path, which is resolved against the project path at each use.
            const std::string file_path = fmt::format("chapters/scenes/{}.md", id);
            Result<fs::path> target = resolve_project_file(project_path, file_path);
            if (!target) {
                return target.error();
            }
            // A title of "Dawn" gives a file holding "## Dawn" and a blank line. The word count
            // still starts at 0, as the heading is not counted.
            if (Result<void> written = atomic_write(*target, fmt::format("## {}\n\n", *trimmed)); !written) {
                return written.error();
            }
            const std::string now = now_rfc3339();
            Result<std::size_t> inserted = connection.execute(
                "INSERT INTO scenes (id, chapter_id, project_id, title, order_index, word_count, "
                "file_path, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                {id, chapter_id, project_id, *trimmed, position, 0, file_path, now, now});
            if (!inserted) {
                return inserted.error();
            }
            // Built from the values just inserted, without reading the row back; a column added to
            // the INSERT must be added here too.
            return Scene{.id = id,
                         .chapter_id = std::string(chapter_id),
                         .project_id = std::string(project_id),
                         .title = *trimmed,
                         .order_index = position,
                         .word_count = 0,
                         .file_path = file_path,
                         .created_at = now,
                         .updated_at = now};
        });
    });
}

Result<void> delete_scene(std::string_view scene_id, std::string_view project_path) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<void> {
        Result<std::string> relative =
            connection.query_row("SELECT file_path FROM scenes WHERE id = ?1", {scene_id},
                                 [](db::Row& row) { return row.text(0); });
        if (!relative) {
            return relative.error();
        }
        Result<fs::path> file = resolve_project_file(project_path, *relative);
        if (!file) {
            return file.error();
        }
        // If the removal fails the row stays, and with it the path, so the same delete can be
        // tried again.
        if (Result<void> removed = manuscript_detail::remove_file_if_present(*file); !removed) {
            return removed;
        }
        if (Result<std::size_t> deleted = connection.execute("DELETE FROM scenes WHERE id = ?1", {scene_id});
            !deleted) {
            return deleted.error();
        }
        return {};
    });
}

} // namespace vorlith
