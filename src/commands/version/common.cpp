// SPDX-License-Identifier: MIT
#include "commands/version/common.hpp"

#include "utils/project_path.hpp"
#include "utils/text_file.hpp"

#include <limits>

namespace vorlith::version_detail {

// Database and file steps that work on a project's versions: numbering, snapshotting and
// inserting. A snapshot joins chapter rows from the database with text from disk; a failed query
// ends it, while an unreadable file only costs that chapter its text. Nothing here opens a
// transaction, so a caller that numbers and then inserts must hold one around both.
std::int32_t next_version_number(db::Connection& connection, std::string_view project_id) {
    // MAX over no rows is NULL, which COALESCE turns into 0, so a first version gets 1; versions
    // 1, 2 and 5 give 6, leaving the gap unfilled.
    Result<std::int64_t> next = connection.query_row(
        "SELECT COALESCE(MAX(version_number), 0) + 1 FROM versions WHERE project_id = ?1", {project_id},
        [](db::Row& row) { return row.int64(0); });
    // Reading 64 bits lets 2147483647 + 1 arrive intact and be caught before the narrowing cast.
    if (!next || *next < std::numeric_limits<std::int32_t>::min() ||
        *next > std::numeric_limits<std::int32_t>::max()) {
        return 1;
    }
    return static_cast<std::int32_t>(*next);
}

Result<std::vector<ChapterSnapshot>>
snapshot_chapters(db::Connection& connection, std::string_view project_id, std::string_view project_path) {
    struct Row {
        ChapterSnapshot chapter;
        std::string file_path;
    };
    Result<std::vector<Row>> rows = connection.query_rows(
        "SELECT id, title, file_path, order_index, word_count FROM chapters WHERE project_id = ?1 "
        "ORDER BY order_index",
        {project_id}, [](db::Row& row) {
            // The indexes follow the SELECT list, not the field order: word_count is column 4,
            // order_index column 3.
            return Row{.chapter = {.chapter_id = row.text(0),
                                   .title = row.text(1),
                                   .word_count = row.int32(4),
                                   .order_index = row.int32(3)},
                       .file_path = row.text(2)};
        });
    if (!rows) {
        return rows.error();
    }
    // A folder that cannot be resolved leaves every chapter's content empty, as a missing file does.
    const Result<ProjectFiles> files = ProjectFiles::open(project_path);
    std::vector<ChapterSnapshot> chapters;
    chapters.reserve(rows->size());
    for (Row& row : *rows) {
        // A failed open is passed on as each row's error, so the chapter is still listed.
        Result<std::filesystem::path> file = files ? files->resolve(row.file_path) : files.error();
        if (file) {
            Result<std::string> text = read_text_file(*file);
            row.chapter.content = text ? std::move(text).value() : std::string();
        }
        chapters.push_back(std::move(row.chapter));
    }
    return chapters;
}

Result<void> insert_version(db::Connection& connection, const Version& version) {
    Result<std::size_t> inserted = connection.execute(
        "INSERT INTO versions (id, project_id, version_number, description, author, created_at, "
        "snapshot_data) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        {version.id, version.project_id, version.version_number, version.description, version.author,
         version.created_at, version.snapshot_data});
    if (!inserted) {
        return inserted.error();
    }
    return {};
}

Result<db::LentConnection> open_for_call(std::string_view project_path) {
    // SQLite takes the path as a C string, which would end at the first NUL and name another file.
    if (Result<void> checked = check_no_nul("projectPath", project_path); !checked) {
        return checked.error();
    }
    return db::lend_project_file(project_path);
}

} // namespace vorlith::version_detail
