// SPDX-License-Identifier: MIT
#include "commands/manuscript/manuscript.hpp"
#include "commands/version/common.hpp"
#include "commands/version/version.hpp"
#include "manuscript_text/manuscript_text.hpp"
#include "utils/project_path.hpp"
#include "utils/text_file.hpp"
#include "utils/time.hpp"

#include <fmt/format.h>

namespace vorlith {

namespace fs = std::filesystem;

namespace {

// Lists stored chapter revisions, reads one back with its text, and puts one back into its
// chapter's file. Each call opens a connection through `open_for_call` and returns that error
// before running any SQL. The listing leaves the revision text out; reading one revision and
// restoring it fetch it by id. A restore goes from the database to the file and back to the
// chapter row, and keeps the text it is about to replace first.
constexpr std::int32_t default_revision_limit = 50;

// The `{}` takes a column name, which SQL cannot bind as a parameter; the values stay bound as ?1
// and ?2. The LEFT JOIN keeps revisions whose chapter row is gone, with a null title.
constexpr std::string_view select_revision_summaries =
    "SELECT r.id, r.project_id, r.chapter_id, c.title, r.change_description, r.word_count, r.created_at, "
    "r.author FROM revisions r LEFT JOIN chapters c ON c.id = r.chapter_id WHERE r.{} = ?1 "
    "ORDER BY r.created_at DESC LIMIT ?2";

// Reads columns by position, so the order here must match the select list above: a column inserted
// there shifts each index after it. The chapter id and title are optional because a revision may
// have no chapter row.
RevisionSummary read_revision_summary(db::Row& row) {
    return RevisionSummary{.id = row.text(0),
                           .project_id = row.text(1),
                           .chapter_id = row.optional_text(2),
                           .chapter_title = row.optional_text(3),
                           .change_description = row.text(4),
                           .word_count = row.int32(5),
                           .created_at = row.text(6),
                           .author = row.text(7)};
}

/// What a restore needs: the revision's text and the chapter it goes back into.
struct RestoreSubject {
    std::string content;
    std::string chapter_id;
    std::string file_path;
};

/// Keeps the chapter file's current text as a revision before it is replaced, when it has body words and
/// differs from `restored`. A file that exists but cannot be read is refused: replacing it would lose it.
Result<void> keep_current_text(std::string_view project_path, const RestoreSubject& subject,
                               const fs::path& file) {
    // An absent file and an unreadable one are different results: absent gives an empty optional
    // and the restore goes on, unreadable gives an error and stops it.
    Result<std::optional<std::string>> current = read_text_file_if_present(file);
    if (!current) {
        return fail(
            fmt::format("Not restored, the chapter file was left as it is: {}", current.error().message));
    }
    // The order matters: the first test guards the dereferences after it. Restoring the same
    // revision twice in a row therefore adds no second copy, since the file already equals
    // `subject.content`.
    if (!*current || **current == subject.content || count_body_words(**current) == 0) {
        return {};
    }
    return create_labeled_revision(project_path, subject.chapter_id, **current, "Before restoring revision");
}

} // namespace

Result<std::vector<RevisionSummary>> get_revisions(std::string_view project_id, std::string_view project_path,
                                                   const std::optional<std::string>& chapter_id,
                                                   std::optional<std::int32_t> limit) {
    Result<db::LentConnection> lent = version_detail::open_for_call(project_path);
    if (!lent) {
        return lent.error();
    }
    db::Connection& connection = **lent;
    // Only two literals can fill the column name, so no caller text becomes part of the SQL.
    const std::string query =
        fmt::format(select_revision_summaries, chapter_id ? "chapter_id" : "project_id");
    // When a chapter id is given it is the only filter and `project_id` is not consulted. The view
    // borrows from the caller's argument, which outlives the query.
    const std::string_view owner = chapter_id ? std::string_view(*chapter_id) : project_id;
    // A limit of 0 is passed on as it is and gives an empty list; only an absent one becomes 50.
    return connection.query_rows(query, {owner, limit.value_or(default_revision_limit)},
                                 read_revision_summary);
}

Result<Revision> get_revision_content(std::string_view revision_id, std::string_view project_path) {
    Result<db::LentConnection> lent = version_detail::open_for_call(project_path);
    if (!lent) {
        return lent.error();
    }
    db::Connection& connection = **lent;
    return connection.query_row(
        "SELECT id, project_id, chapter_id, content_snapshot, change_description, word_count, created_at, "
        "author FROM revisions WHERE id = ?1",
        {revision_id}, [](db::Row& row) {
            // Column 3 is the revision's text here but the chapter title in
            // `read_revision_summary`, so the two readers cannot be swapped.
            return Revision{.id = row.text(0),
                            .project_id = row.text(1),
                            .chapter_id = row.optional_text(2),
                            .content_snapshot = row.text(3),
                            .change_description = row.text(4),
                            .word_count = row.int32(5),
                            .created_at = row.text(6),
                            .author = row.text(7)};
        });
}

Result<void> restore_revision(std::string_view revision_id, std::string_view project_path) {
    Result<db::LentConnection> lent = version_detail::open_for_call(project_path);
    if (!lent) {
        return lent.error();
    }
    db::Connection& connection = **lent;
    // The INNER JOIN finds the target path and proves the chapter row exists in one query, before
    // any file is touched.
    Result<RestoreSubject> subject = connection.query_row(
        "SELECT r.content_snapshot, r.chapter_id, c.file_path FROM revisions r INNER JOIN chapters c "
        "ON r.chapter_id = c.id WHERE r.id = ?1",
        {revision_id}, [](db::Row& row) {
            return RestoreSubject{
                .content = row.text(0), .chapter_id = row.text(1), .file_path = row.text(2)};
        });
    if (!subject) {
        return subject.error();
    }
    Result<fs::path> file = resolve_project_file(project_path, subject->file_path);
    if (!file) {
        return file.error();
    }
    // Must run before the write, while the file still holds the old text. If that text cannot be
    // kept, the restore ends here and the chapter file is unchanged.
    if (Result<void> kept = keep_current_text(project_path, *subject, *file); !kept) {
        return kept;
    }
    if (Result<void> written = atomic_write(*file, subject->content); !written) {
        return written;
    }
    // Runs after the write, so a failed write leaves the chapter's word count and time stamp as
    // they were. The count comes from `count_tokens`, not from the `count_body_words` used to
    // decide whether the old text is worth keeping.
    Result<std::size_t> updated =
        connection.execute("UPDATE chapters SET word_count = ?1, updated_at = ?2 WHERE id = ?3",
                           {count_tokens(subject->content), now_rfc3339(), subject->chapter_id});
    if (!updated) {
        return updated.error();
    }
    return {};
}

} // namespace vorlith
