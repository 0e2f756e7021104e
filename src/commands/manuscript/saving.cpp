// SPDX-License-Identifier: MIT
#include "commands/manuscript/manuscript.hpp"

#include "commands/manuscript/common.hpp"
#include "manuscript_text/manuscript_text.hpp"
#include "utils/fs_atomic.hpp"
#include "utils/project_path.hpp"
#include "utils/text_file.hpp"
#include "utils/time.hpp"
#include "utils/uuid.hpp"

#include <fmt/format.h>

namespace vorlith {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view revision_author = "Writer";

/// What a save needs of the chapter or scene row whose file it replaces.
struct SaveSubject {
    std::string file_path;
    std::string project_id;
    std::string chapter_id; // the chapter the revision is filed under
    std::string change_description;
};

/// A revision row about to be inserted.
struct Revision {
    std::string_view project_id;
    std::string_view chapter_id;
    std::string_view content_snapshot;
    std::string_view change_description;
    std::uint32_t word_count = 0;
    std::string_view created_at;
};

Result<void> insert_revision(db::Connection& connection, const Revision& revision) {
    Result<std::size_t> inserted = connection.execute(
        "INSERT INTO revisions (id, project_id, chapter_id, content_snapshot, change_description, "
        "word_count, "
        "created_at, author) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
        {new_uuid_v4(), revision.project_id, revision.chapter_id, revision.content_snapshot,
         revision.change_description, revision.word_count, revision.created_at, revision_author});
    if (!inserted) {
        return inserted.error();
    }
    // Only the newest revisions of the chapter stay; a failure to prune is not the caller's concern.
    (void)connection.execute(
        "DELETE FROM revisions WHERE chapter_id = ?1 AND id NOT IN (SELECT id FROM revisions "
        "WHERE chapter_id = ?1 ORDER BY created_at DESC LIMIT ?2)",
        {revision.chapter_id, revisions_kept_per_chapter});
    return {};
}

/// The text the save replaces: empty when the file does not exist yet. A file that exists but cannot be
/// read is refused, because overwriting it would lose its text without a revision.
Result<std::string> previous_text(const fs::path& file) {
    Result<std::optional<std::string>> old_text = read_text_file_if_present(file);
    if (!old_text) {
        return fail(
            fmt::format("Not saved, the existing file was left as it is: {}", old_text.error().message));
    }
    return old_text->value_or(std::string());
}

/// Keeps the old text as a revision when it had words and differs, writes the new text, then updates the
/// word count and time stamp of the row with `update_sql` (?1 count, ?2 time, ?3 id).
Result<void> replace_text(db::Connection& connection, std::string_view project_path,
                          const SaveSubject& subject, std::string_view content, std::string_view update_sql,
                          std::string_view row_id) {
    Result<fs::path> file = resolve_project_file(project_path, subject.file_path);
    if (!file) {
        return file.error();
    }
    const std::string now = now_rfc3339();
    Result<std::string> old_text = previous_text(*file);
    if (!old_text) {
        return old_text.error();
    }
    // An unchanged text needs no revision, so its words are not counted.
    const std::uint32_t old_words = *old_text == content ? 0 : count_body_words(*old_text);
    if (old_words > 0) {
        Result<void> kept = insert_revision(connection, {.project_id = subject.project_id,
                                                         .chapter_id = subject.chapter_id,
                                                         .content_snapshot = *old_text,
                                                         .change_description = subject.change_description,
                                                         .word_count = old_words,
                                                         .created_at = now});
        if (!kept) {
            return kept;
        }
    }
    if (Result<void> written = atomic_write(*file, content); !written) {
        return written;
    }
    Result<std::size_t> updated = connection.execute(update_sql, {count_body_words(content), now, row_id});
    if (!updated) {
        return updated.error();
    }
    return {};
}

} // namespace

Result<void> save_chapter_content(std::string_view chapter_id, std::string_view project_path,
                                  std::string_view content) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<void> {
        Result<SaveSubject> subject = connection.query_row(
            "SELECT file_path, project_id, title FROM chapters WHERE id = ?1", {chapter_id},
            [&](db::Row& row) {
                return SaveSubject{.file_path = row.text(0),
                                   .project_id = row.text(1),
                                   .chapter_id = std::string(chapter_id),
                                   .change_description = fmt::format("Edited {}", row.text(2))};
            });
        if (!subject) {
            return subject.error();
        }
        return replace_text(connection, project_path, *subject, content,
                            "UPDATE chapters SET word_count = ?1, updated_at = ?2 WHERE id = ?3", chapter_id);
    });
}

Result<void> save_scene_content(std::string_view scene_id, std::string_view project_path,
                                std::string_view content) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<void> {
        Result<SaveSubject> subject = connection.query_row(
            "SELECT file_path, project_id, chapter_id, title FROM scenes WHERE id = ?1", {scene_id},
            [](db::Row& row) {
                return SaveSubject{.file_path = row.text(0),
                                   .project_id = row.text(1),
                                   .chapter_id = row.text(2),
                                   .change_description = fmt::format("Edited scene {}", row.text(3))};
            });
        if (!subject) {
            return subject.error();
        }
        return replace_text(connection, project_path, *subject, content,
                            "UPDATE scenes SET word_count = ?1, updated_at = ?2 WHERE id = ?3", scene_id);
    });
}

Result<void> create_labeled_revision(std::string_view project_path, std::string_view chapter_id,
                                     std::string_view content_snapshot, std::string_view change_description) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<void> {
        Result<std::string> project_id =
            connection.query_row("SELECT project_id FROM chapters WHERE id = ?1", {chapter_id},
                                 [](db::Row& row) { return row.text(0); });
        if (!project_id) {
            return project_id.error();
        }
        return insert_revision(connection, {.project_id = *project_id,
                                            .chapter_id = chapter_id,
                                            .content_snapshot = content_snapshot,
                                            .change_description = change_description,
                                            .word_count = count_body_words(content_snapshot),
                                            .created_at = now_rfc3339()});
    });
}

} // namespace vorlith
