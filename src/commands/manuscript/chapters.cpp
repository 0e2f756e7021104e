// SPDX-License-Identifier: MIT
#include "commands/manuscript/manuscript.hpp"

#include "commands/manuscript/common.hpp"
#include "manuscript_text/manuscript_text.hpp"
#include "utils/fs_atomic.hpp"
#include "utils/project_path.hpp"
#include "utils/time.hpp"
#include "utils/uuid.hpp"

#include <fmt/format.h>

namespace vorlith {

namespace fs = std::filesystem;

namespace {

// Creates, lists, reorders, edits and deletes chapters, each kept as a database row plus a
// Markdown file whose relative path the row stores. Each command works through a project
// connection; the two create commands validate the title first and then share insert_new_chapter,
// differing only in body and word counter. Deleting also takes the chapter's scenes, both files
// and rows, while reordering, recoloring and retitling change rows only.
constexpr std::string_view chapter_columns =
    "id, project_id, title, file_path, order_index, parent_id, word_count, status, pov_character, labels, "
    "color, created_at, updated_at";

// Used for both the inserted row and the returned Chapter, so the two agree.
constexpr std::string_view status_of_new_chapters = "draft";

// Columns are read by number, so the order here must match chapter_columns: 4 is order_index, 6 is
// word_count. A column added in the middle of that list shifts the index of each one after it.
Chapter read_chapter(db::Row& row) {
    return Chapter{.id = row.text(0),
                   .project_id = row.text(1),
                   .title = row.text(2),
                   .file_path = row.text(3),
                   .order_index = row.int32(4),
                   .parent_id = row.optional_text(5),
                   .word_count = row.int32(6),
                   .status = row.optional_text(7),
                   .pov_character = row.optional_text(8),
                   .labels = row.optional_text(9),
                   .color = row.optional_text(10),
                   .created_at = row.text(11),
                   .updated_at = row.text(12)};
}

/// The steps shared by both create commands: position, file, row. The position is read and its row
/// inserted in one write transaction, so chapters created at once never share a position.
Result<Chapter> insert_new_chapter(std::string_view project_id, std::string_view project_path,
                                   const std::string& title, std::string_view body,
                                   const std::optional<std::string>& parent_id,
                                   std::int32_t (*count_words)(std::string_view)) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) {
        return db::in_write_transaction(connection, [&]() -> Result<Chapter> {
            // Positions run over the whole project, whatever the parent: with a highest
            // order_index of 4 the new chapter gets 5, and the first chapter of a project gets 0.
            const std::int32_t position = manuscript_detail::next_position(
                connection, "SELECT MAX(order_index) FROM chapters WHERE project_id = ?1", project_id);
            const std::string id = new_uuid_v4();
            // The file is named after the id and not the title, so two chapters may share a title
            // and a new title needs no file move. The row keeps this relative form; the resolved
            // path serves only for writing.
            const std::string file_path = fmt::format("chapters/{}.md", id);
            Result<fs::path> target = resolve_project_file(project_path, file_path);
            if (!target) {
                return target.error();
            }
            // The file is written before the row is inserted, so a failed write returns with no
            // row pointing at a missing file. The title becomes a heading, then a blank line, then
            // the body.
            if (Result<void> written = atomic_write(*target, fmt::format("# {}\n\n{}", title, body));
                !written) {
                return written.error();
            }
            // Only the body is counted; the title in the heading adds nothing to word_count.
            const std::int32_t word_count = count_words(body);
            // One timestamp serves both columns, so a new chapter has equal created_at and
            // updated_at.
            const std::string now = now_rfc3339();
            Result<std::size_t> inserted = connection.execute(
                "INSERT INTO chapters (id, project_id, title, file_path, order_index, parent_id, word_count, "
                "status, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                {id, project_id, title, file_path, position, parent_id, word_count, status_of_new_chapters,
                 now, now});
            if (!inserted) {
                return inserted.error();
            }
            // Built from the values just inserted, without reading the row back. The fields left
            // unset here, such as labels and color, are not named in the INSERT either, so a
            // column added there belongs here too.
            return Chapter{.id = id,
                           .project_id = std::string(project_id),
                           .title = title,
                           .file_path = file_path,
                           .order_index = position,
                           .parent_id = parent_id,
                           .word_count = word_count,
                           .status = std::string(status_of_new_chapters),
                           .created_at = now,
                           .updated_at = now};
        });
    });
}

// Fits the count_words parameter for chapters created without a body.
std::int32_t no_words(std::string_view) {
    return 0;
}

} // namespace

Result<std::vector<Chapter>> get_chapters(std::string_view project_id, std::string_view project_path) {
    return db::with_project_connection(
        project_path, [&](db::Connection& connection) -> Result<std::vector<Chapter>> {
            // Only the constant column list is formatted into the statement; the project id is
            // bound as ?1. read_chapter relies on this list's order.
            return connection.query_rows(
                fmt::format("SELECT {} FROM chapters WHERE project_id = ?1 ORDER BY order_index ASC",
                            chapter_columns),
                {project_id}, read_chapter);
        });
}

Result<Chapter> create_chapter(std::string_view project_id, std::string_view project_path,
                               std::string_view title, const std::optional<std::string>& parent_id) {
    Result<std::string> trimmed = validate_title(title);
    if (!trimmed) {
        return trimmed.error();
    }
    // The trimmed title is what reaches both the heading and the row.
    return insert_new_chapter(project_id, project_path, *trimmed, "", parent_id, no_words);
}

Result<Chapter> create_chapter_with_content(std::string_view project_id, std::string_view project_path,
                                            std::string_view title, std::string_view content,
                                            const std::optional<std::string>& parent_id) {
    Result<std::string> trimmed = validate_title(title);
    if (!trimmed) {
        return trimmed.error();
    }
    return insert_new_chapter(project_id, project_path, *trimmed, content, parent_id, count_tokens);
}

Result<void> delete_chapter(std::string_view chapter_id, std::string_view project_path) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<void> {
        const auto read_path = [](db::Row& row) {
            return row.text(0);
        };
        // An error here ends the command before any file or row is touched.
        Result<std::string> chapter_path =
            connection.query_row("SELECT file_path FROM chapters WHERE id = ?1", {chapter_id}, read_path);
        if (!chapter_path) {
            return chapter_path.error();
        }
        // Scenes have files of their own, and their paths are known from rows deleted further
        // down, so they are collected first.
        Result<std::vector<std::string>> scene_paths = connection.query_rows(
            "SELECT file_path FROM scenes WHERE chapter_id = ?1", {chapter_id}, read_path);
        if (!scene_paths) {
            return scene_paths.error();
        }
        // Every stored path is checked before the first file goes, so a refused one leaves everything in
        // place.
        std::vector<fs::path> files;
        // The chapter's path goes last, so the scene files are removed before the chapter file.
        scene_paths->push_back(*chapter_path);
        for (const std::string& relative : *scene_paths) {
            Result<fs::path> file = resolve_project_file(project_path, relative);
            if (!file) {
                return file.error();
            }
            files.push_back(std::move(file).value());
        }
        for (const fs::path& file : files) {
            // A file that is already gone counts as removed, so a delete that stopped partway
            // through the files can be run again: the rows holding the paths are still there.
            if (Result<void> removed = manuscript_detail::remove_file_if_present(file); !removed) {
                return removed;
            }
        }
        // Scene rows go before the chapter row. If the second statement fails, the chapter can
        // still be found by its id and deleted again.
        if (Result<std::size_t> scenes =
                connection.execute("DELETE FROM scenes WHERE chapter_id = ?1", {chapter_id});
            !scenes) {
            return scenes.error();
        }
        if (Result<std::size_t> chapter =
                connection.execute("DELETE FROM chapters WHERE id = ?1", {chapter_id});
            !chapter) {
            return chapter.error();
        }
        return {};
    });
}

Result<void> reorder_chapters(std::string_view project_id, std::string_view project_path,
                              const std::vector<std::string>& chapter_ids) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<void> {
        // This pass checks the whole list before the first update, so an unknown id or one from
        // another project changes no position.
        for (const std::string& id : chapter_ids) {
            Result<std::string> owner = connection.query_row("SELECT project_id FROM chapters WHERE id = ?1",
                                                             {id}, [](db::Row& row) { return row.text(0); });
            if (!owner) {
                return fail(fmt::format("Chapter {} not found: {}", id, owner.error().message));
            }
            if (*owner != project_id) {
                return fail(fmt::format("Chapter {} does not belong to project {}", id, project_id));
            }
        }
        const std::string now = now_rfc3339();
        // The index in the list becomes the position: c, a, b gives c 0, a 1 and b 2. Chapters not
        // in the list keep their order_index, and an id listed twice ends with its later index.
        for (std::size_t position = 0; position < chapter_ids.size(); ++position) {
            const std::string& id = chapter_ids[position];
            Result<std::size_t> updated =
                connection.execute("UPDATE chapters SET order_index = ?1, updated_at = ?2 WHERE id = ?3",
                                   {static_cast<std::int32_t>(position), now, id});
            if (!updated) {
                return fail(fmt::format("Failed to update chapter {}: {}", id, updated.error().message));
            }
        }
        return {};
    });
}

Result<void> update_chapter_color(std::string_view chapter_id, std::string_view project_path,
                                  const std::optional<std::string>& color) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<void> {
        // Only a failed statement is an error; the number of changed rows is not looked at.
        Result<std::size_t> updated =
            connection.execute("UPDATE chapters SET color = ?1, updated_at = ?2 WHERE id = ?3",
                               {color, now_rfc3339(), chapter_id});
        if (!updated) {
            return updated.error();
        }
        return {};
    });
}

Result<void> update_chapter_title(std::string_view chapter_id, std::string_view project_path,
                                  std::string_view title) {
    Result<std::string> trimmed = validate_title(title);
    if (!trimmed) {
        return trimmed.error();
    }
    return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<void> {
        // Only the row changes. The stored path depends on the id and stays valid, and the heading
        // inside the file keeps the text it had.
        Result<std::size_t> updated =
            connection.execute("UPDATE chapters SET title = ?1, updated_at = ?2 WHERE id = ?3",
                               {*trimmed, now_rfc3339(), chapter_id});
        if (!updated) {
            return updated.error();
        }
        return {};
    });
}

} // namespace vorlith
