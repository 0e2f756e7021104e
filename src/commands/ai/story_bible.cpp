// SPDX-License-Identifier: MIT
#include "commands/ai/ai.hpp"

#include "utils/time.hpp"
#include "utils/uuid.hpp"

#include <fmt/format.h>

namespace vorlith {

namespace {

// An upsert rather than a replace, so the columns an earlier release filled outlive the store.
constexpr std::string_view store_statement =
    "INSERT INTO {} (id, project_id, full_content, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(project_id) DO UPDATE SET id = excluded.id, full_content = excluded.full_content, "
    "created_at = excluded.created_at, updated_at = excluded.updated_at";

// Opens a connection on the project's database for this one read and leaves the query to
// read_newest_text. The lambda may capture by reference because its result is what this function
// returns, so it has run by then.
Result<std::optional<std::string>> read_text(std::string_view statement, std::string_view project_id,
                                             std::string_view project_path) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) {
        return read_newest_text(connection, statement, project_id);
    });
}

// Writes the project's single row in `table`. The table name is formatted into the SQL because
// SQLite parameters can stand only for values, so it has to be a name fixed in the code: the
// callers here pass "story_bible" or "author_blueprint". The rest is bound as ?1 to ?5. A second
// store for the same project meets the conflict on project_id and overwrites that row, its id
// included.
Result<void> store_text(db::Connection& connection, std::string_view table, std::string_view project_id,
                        std::string_view content) {
    // One reading of the clock serves both time columns, so created_at equals updated_at after a
    // store, also when an existing row is overwritten.
    const std::string now = now_rfc3339();
    Result<std::size_t> stored = connection.execute(fmt::format(store_statement, table),
                                                    {new_uuid_v4(), project_id, content, now, now});
    if (!stored) {
        return stored.error();
    }
    return {};
}

Result<void> store_text(std::string_view table, std::string_view project_id, std::string_view project_path,
                        std::string_view content) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) {
        return store_text(connection, table, project_id, content);
    });
}

} // namespace

// Runs `statement` with the project id as its one parameter and answers the first column of the
// first row. Nothing is sorted here, so the statement itself must put the newest row in front. A
// failed query is an error, while no row and a NULL in that column both give an empty optional.
Result<std::optional<std::string>> read_newest_text(db::Connection& connection, std::string_view statement,
                                                    std::string_view project_id) {
    Result<std::vector<std::optional<std::string>>> texts =
        connection.query_rows(statement, {project_id}, [](db::Row& row) { return row.optional_text(0); });
    if (!texts) {
        return texts.error();
    }
    return texts->empty() ? std::nullopt : texts->front();
}

Result<std::optional<std::string>> read_story_bible(std::string_view project_id,
                                                    std::string_view project_path) {
    return read_text(story_bible_statement, project_id, project_path);
}

Result<std::optional<std::string>> read_author_blueprint(std::string_view project_id,
                                                         std::string_view project_path) {
    return read_text(author_blueprint_statement, project_id, project_path);
}

Result<void> store_story_bible(std::string_view project_id, std::string_view project_path,
                               std::string_view content) {
    return store_text("story_bible", project_id, project_path, content);
}

Result<void> store_author_blueprint(std::string_view project_id, std::string_view project_path,
                                    std::string_view content) {
    return store_text("author_blueprint", project_id, project_path, content);
}

// For a caller that already holds a connection, such as run_generation. This overload and the one
// taking a path both have three arguments; the type of the first selects between them.
Result<void> store_story_bible(db::Connection& connection, std::string_view project_id,
                               std::string_view content) {
    return store_text(connection, "story_bible", project_id, content);
}

Result<void> store_author_blueprint(db::Connection& connection, std::string_view project_id,
                                    std::string_view content) {
    return store_text(connection, "author_blueprint", project_id, content);
}

// The line goes to `out` only after the row is written; a failed store returns its error with
// nothing printed.
Result<void> save_story_bible(std::string_view project_id, std::string_view project_path,
                              std::string_view content, std::ostream& out) {
    Result<void> stored = store_story_bible(project_id, project_path, content);
    if (stored) {
        out << "✅ Saved manually created story bible for project: " << project_id << '\n' << std::flush;
    }
    return stored;
}

Result<void> save_author_blueprint(std::string_view project_id, std::string_view project_path,
                                   std::string_view content, std::ostream& out) {
    Result<void> stored = store_author_blueprint(project_id, project_path, content);
    if (stored) {
        out << "✅ Saved manually edited author blueprint for project: " << project_id << '\n' << std::flush;
    }
    return stored;
}

} // namespace vorlith
