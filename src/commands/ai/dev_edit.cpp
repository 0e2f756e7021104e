// SPDX-License-Identifier: MIT
#include "commands/ai/dev_edit.hpp"

#include "commands/ai/ai.hpp"
#include "commands/ai/progress.hpp"
#include "commands/manuscript/manuscript.hpp"
#include "db/sqlite.hpp"
#include "utils/time.hpp"
#include "utils/uuid.hpp"

#include <fmt/format.h>

namespace vorlith::ai {

namespace {

// Requests an editorial letter for a chapter or the manuscript, stores it, and lists the stored
// letters. run_developmental_edit checks the project, reads the story bible and the text, posts
// them, and then stores and prints the letter, in that order. Its database lock is taken anew for
// each short access, so none is held while the service answers. get_dev_edit_history walks the
// stored rows and uses read_entry to turn each into an entry, looking up chapter titles on the
// way.
constexpr std::string_view chapter_scope = "chapter";

constexpr std::string_view insert_statement =
    "INSERT INTO dev_edit_history (id, project_id, scope, chapter_id, content, tokens_used, cost_usd, model, "
    "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";

// The column order fixes the indexes used in read_entry, where column 3 is the chapter id and
// column 8 the time. Inserting a column in the middle shifts them all.
constexpr std::string_view history_statement =
    "SELECT id, project_id, scope, chapter_id, content, tokens_used, cost_usd, model, created_at "
    "FROM dev_edit_history ORDER BY created_at DESC";

constexpr AnswerFailures answer_failures{.parse = "Failed to parse backend response: ",
                                         .format = "Invalid response format from backend"};

/// The chapter's text for the chapter scope, else the whole manuscript. The database's lock is held only
/// for the chapter's path.
Result<std::string> text_to_review(const db::Database& database, const DevelopmentalEdit& edit) {
    // The comparison is exact, so "Chapter" with a capital letter also selects the whole
    // manuscript.
    if (edit.scope != chapter_scope) {
        return get_full_manuscript(edit.project_id, edit.project_path);
    }
    // The missing id is reported here because the chapter scope has no text to fall back on.
    if (!edit.chapter_id) {
        return fail("Chapter ID required for chapter-level developmental edit");
    }
    Result<std::string> file_path = chapter_file_path(*database.lock(), *edit.chapter_id);
    if (!file_path) {
        return file_path.error();
    }
    return read_chapter_content(edit.project_path, *file_path);
}

Result<void> store_letter(const db::Database& database, const DevelopmentalEdit& edit,
                          const ChatResponse& letter) {
    // A chapter id given along with another scope is dropped here and stored as NULL.
    const std::optional<std::string> chapter_id =
        edit.scope == chapter_scope ? edit.chapter_id : std::optional<std::string>();
    // Brace initialization widens the token count to the bound integer type and would not compile
    // if the conversion could narrow.
    Result<std::size_t> stored = database.lock()->execute(
        insert_statement, {new_uuid_v4(), edit.project_id, edit.scope, chapter_id, letter.message,
                           std::int64_t{letter.tokens_used}, letter.cost_usd, edit.model, now_rfc3339()});
    if (!stored) {
        return stored.error();
    }
    return {};
}

void print_letter_block(std::ostream& out, const DevelopmentalEdit& edit, const ChatResponse& letter) {
    std::vector<std::string> lines = usage_lines(letter);
    // The scope goes in as the second line. This needs at least one usage line, since begin() + 1
    // is not valid on an empty list.
    lines.insert(lines.begin() + 1, fmt::format("📏 Scope: {}", edit.scope));
    write_progress_block(out, developmental_edit_heading, lines, developmental_edit_rule_width);
}

/// The chapter's title; none for no row, NULL or any failure.
std::optional<std::string> chapter_title(db::Connection& connection, std::string_view chapter_id) {
    Result<std::optional<std::string>> title =
        connection.query_row("SELECT title FROM chapters WHERE id = ?1", {chapter_id},
                             [](db::Row& row) { return row.optional_text(0); });
    // Two levels collapse into one: a failed query and a NULL title both come out as no title.
    return title ? *title : std::nullopt;
}

// Builds an entry from the current row, or gives none when a value cannot be read as its type. The
// caller leaves such a row out and carries on with the next.
std::optional<DevEditEntry> read_entry(db::Connection& connection, db::Row row) {
    DevEditEntry entry;
    entry.chapter_id = row.optional_text(3);
    // The chapter id is checked on its own, before it is used for the title lookup.
    if (row.error()) {
        return std::nullopt;
    }
    if (entry.chapter_id) {
        // Runs a second statement on the same connection while the history statement is still
        // partway through its rows, which SQLite allows. A title that cannot be read leaves the
        // field empty and keeps the entry.
        entry.chapter_title = chapter_title(connection, *entry.chapter_id);
    }
    entry.id = row.text(0);
    entry.scope = row.text(2);
    entry.content = row.text(4);
    entry.tokens_used = row.int64(5);
    entry.cost_usd = row.real(6);
    entry.model = row.text(7);
    entry.timestamp = row.text(8);
    // One check after the last read covers the seven reads above.
    if (row.error()) {
        return std::nullopt;
    }
    return entry;
}

} // namespace

Result<ChatResponse> developmental_edit(std::string_view project_id, std::string_view project_path,
                                        std::string_view scope, const std::optional<std::string>& chapter_id,
                                        std::string_view api_key, std::string_view model) {
    return run_developmental_edit(DevelopmentalEdit{.project_id = std::string(project_id),
                                                    .project_path = std::string(project_path),
                                                    .scope = std::string(scope),
                                                    .chapter_id = chapter_id,
                                                    .api_key = std::string(api_key),
                                                    .model = std::string(model)},
                                  CallSettings{});
}

Result<ChatResponse> run_developmental_edit(const DevelopmentalEdit& edit, const CallSettings& settings) {
    Result<db::Database> database = db::Database::open(db::project_database_path(edit.project_path));
    if (!database) {
        return database.error();
    }
    // Checked first, so an unknown project ends the run before any text is read or sent.
    if (Result<void> known = require_project(*database->lock(), edit.project_id); !known) {
        return known.error();
    }
    // A project without a story bible is no failure: the result then holds an empty optional, and
    // only a real read error returns here.
    Result<std::optional<std::string>> story_bible =
        read_newest_text(*database->lock(), story_bible_statement, edit.project_id);
    if (!story_bible) {
        return story_bible.error();
    }
    Result<std::string> content = text_to_review(*database, edit);
    if (!content) {
        return content.error();
    }
    // The storyBible key is present in every request and holds null when the project has none.
    const sorted_json body = {
        {"content", std::move(content).value()},
        {"model", edit.model},
        {"scope", edit.scope},
        {"storyBible", *story_bible ? sorted_json(**story_bible) : sorted_json(nullptr)}};
    Result<HttpResponse> answer = post(Route::DevelopmentalEdit, body, edit.api_key, settings);
    if (!answer) {
        return answer.error();
    }
    Result<ChatResponse> letter = edit_response(*answer, edit.model, answer_failures);
    if (!letter) {
        return letter.error();
    }
    // A letter that cannot be stored fails the call even though the service has answered, and no
    // progress block is printed for it.
    if (Result<void> stored = store_letter(*database, edit, *letter); !stored) {
        return stored.error();
    }
    print_letter_block(settings.progress, edit, *letter);
    return letter;
}

// The JSON library finds this overload through the entry's namespace. An absent chapter id or
// title is written as null, so each object has the same nine keys.
void to_json(json& out, const DevEditEntry& entry) {
    out = json::object();
    out["chapter_id"] = entry.chapter_id ? json(*entry.chapter_id) : json(nullptr);
    out["chapter_title"] = entry.chapter_title ? json(*entry.chapter_title) : json(nullptr);
    out["content"] = entry.content;
    out["cost_usd"] = entry.cost_usd;
    out["id"] = entry.id;
    out["model"] = entry.model;
    out["scope"] = entry.scope;
    out["timestamp"] = entry.timestamp;
    out["tokens_used"] = entry.tokens_used;
}

Result<std::vector<DevEditEntry>> get_dev_edit_history(std::string_view project_path) {
    return db::with_project_connection(
        project_path, [](db::Connection& connection) -> Result<std::vector<DevEditEntry>> {
            // Prepared once and stepped by hand because reading an entry needs the connection
            // again for its chapter title.
            Result<db::Statement> statement = connection.prepare(history_statement);
            if (!statement) {
                return statement.error();
            }
            std::vector<DevEditEntry> entries;
            for (;;) {
                Result<bool> has_row = statement->step();
                if (!has_row) {
                    // A failed step discards the entries gathered so far, so the caller gets the
                    // full list or an error. An unreadable row, by contrast, is only skipped.
                    return has_row.error();
                }
                // No further row is the normal way out, and an empty history returns an empty
                // list.
                if (!*has_row) {
                    return entries;
                }
                if (std::optional<DevEditEntry> entry = read_entry(connection, statement->row())) {
                    entries.push_back(std::move(*entry));
                }
            }
        });
}

} // namespace vorlith::ai
