// SPDX-License-Identifier: MIT
#pragma once

#include "core/command_table.hpp"
#include "core/result.hpp"
#include "db/sqlite.hpp"

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace vorlith {

/// The command rows of the AI family: the chat turn, the editing passes, the story bible and author
/// blueprint texts and the texts the service generates.
std::span<const CommandRow> ai_command_rows();

// The story bible and the author blueprint: one free text per project each, in `story_bible` and
// `author_blueprint`. Each call with a `project_path` opens the project database for itself.

/// The newest story bible text of a project, as the commands that send it read it.
inline constexpr std::string_view story_bible_statement =
    "SELECT full_content FROM story_bible WHERE project_id = ?1 ORDER BY updated_at DESC LIMIT 1";

/// The newest author blueprint text of a project, as the commands that send it read it.
inline constexpr std::string_view author_blueprint_statement =
    "SELECT full_content FROM author_blueprint WHERE project_id = ?1 ORDER BY updated_at DESC LIMIT 1";

/// The text column of the one row `statement` (a "LIMIT 1" query with ?1 the project id) yields; none
/// without a row or for NULL.
Result<std::optional<std::string>> read_newest_text(db::Connection& connection, std::string_view statement,
                                                    std::string_view project_id);

/// The project's story bible text; none without a row or when the row holds no text yet.
Result<std::optional<std::string>> read_story_bible(std::string_view project_id,
                                                    std::string_view project_path);

/// The project's author blueprint text; none without a row or when the row holds no text yet.
Result<std::optional<std::string>> read_author_blueprint(std::string_view project_id,
                                                         std::string_view project_path);

/// Stores the story bible text byte for byte under a new id and one time stamp for both times; the
/// row's other columns stay. A failed store changes nothing.
Result<void> store_story_bible(std::string_view project_id, std::string_view project_path,
                               std::string_view content);

/// As `store_story_bible`, for the author blueprint.
Result<void> store_author_blueprint(std::string_view project_id, std::string_view project_path,
                                    std::string_view content);

/// As `store_story_bible`, on a connection the caller holds.
Result<void> store_story_bible(db::Connection& connection, std::string_view project_id,
                               std::string_view content);

/// As `store_author_blueprint`, on a connection the caller holds.
Result<void> store_author_blueprint(db::Connection& connection, std::string_view project_id,
                                    std::string_view content);

/// `store_story_bible`, then its progress line on `out`.
Result<void> save_story_bible(std::string_view project_id, std::string_view project_path,
                              std::string_view content, std::ostream& out);

/// `store_author_blueprint`, then its progress line on `out`.
Result<void> save_author_blueprint(std::string_view project_id, std::string_view project_path,
                                   std::string_view content, std::ostream& out);

/// Fails with SQLite's own "FOREIGN KEY constraint failed" when no `projects` row has this id, as storing a
/// row of the project would: the commands that store their answer check it before the request is paid for.
Result<void> require_project(db::Connection& connection, std::string_view project_id);

// The chapter text the AI commands send.

/// The `file_path` of the chapter `chapter_id`, whichever project its row belongs to; "Query returned no
/// rows" when no chapter has this id.
Result<std::string> chapter_file_path(db::Connection& connection, std::string_view chapter_id);

/// The text a command sends for a chapter: the chapter's file is looked up first, always; then `given`
/// exactly as received when it holds a character that is not White_Space, else the file's text. The
/// project database is let go before the file is read.
Result<std::string> chapter_text_to_send(std::string_view project_path, std::string_view chapter_id,
                                         const std::optional<std::string>& given);

/// The book context the AI commands send: the story bible's sections and the project's characters
/// (when `include_story_bible`) and the author blueprint (when `include_author_blueprint`), joined by a
/// blank line; "" when nothing is asked or found. Holds the database's lock for all its queries. Fails
/// only when the character query cannot be prepared or bound. Thread-safe.
Result<std::string> get_book_wide_context(const db::Database& database, std::string_view project_id,
                                          bool include_story_bible, bool include_author_blueprint);

} // namespace vorlith
