// SPDX-License-Identifier: MIT
// get_chat_by_id of a 2,000-message thread, beside a bare sqlite3 read of the same rows, measured in the same
// run. The command side is what the page waits for up to the bridge: the call through the dispatcher onto a
// worker, the database reached through with_project_connection, both statements from its cache, and the
// reply's JSON text written, which the bridge hands to the page as it is. The reference prepares, steps and
// finalizes the same two statements on an already open connection, copying every text column into a string
// and reading every number, and writes no JSON. Target: ratio <= 1.5.
#include "commands/chat_history.hpp"
#include "commands/project.hpp"
#include "core/dispatch.hpp"
#include "core/runtime.hpp"
#include "db/sqlite.hpp"

#include "diagnostics/report_sink.hpp"
#include "support/timing.hpp"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace vorlith;
using bench::median;
using bench::microseconds_per_call;

constexpr int rounds = 9;
constexpr int reads_per_round = 20;
constexpr int turns = 1'000;
constexpr double target_ratio = 1.5;

constexpr const char* thread_statement =
    "SELECT id, project_id, session_id, title, message_count, total_tokens, total_cost, created_at, "
    "updated_at, last_message_at FROM chats WHERE id = ?1";
constexpr const char* messages_statement =
    "SELECT id, chat_id, project_id, chapter_id, role, content, context_scope, model, tokens_used, cost, "
    "created_at FROM chat_messages WHERE chat_id = ?1 ORDER BY created_at ASC, rowid ASC";

/// Stores `turns` turns of two messages, as a chat turn would, and the thread's totals.
bool fill_thread(const std::string& project_path, const std::string& project_id, const std::string& chat_id) {
    return db::with_project_connection(
               project_path,
               [&](db::Connection& connection) -> Result<void> {
                   Result<db::Transaction> transaction = db::Transaction::begin(connection);
                   for (int turn = 0; turn < turns && transaction; ++turn) {
                       const std::string stamp =
                           fmt::format("2026-03-05T10:{:02}:{:02}+00:00", turn / 60 % 60, turn % 60);
                       const std::string question =
                           fmt::format("Does scene {} move too fast for the reader?", turn);
                       const std::string answer(600, 'a');
                       for (const bool user : {true, false}) {
                           Result<std::size_t> stored = connection.execute(
                               "INSERT INTO chat_messages (id, chat_id, project_id, role, content, "
                               "context_scope, model, tokens_used, cost, created_at) "
                               "VALUES (?1, ?2, ?3, ?4, ?5, 'chapter', ?6, ?7, ?8, ?9)",
                               {fmt::format("{}-{}", turn, user), chat_id, project_id,
                                user ? "user" : "assistant", user ? question : answer,
                                user ? db::Param(nullptr) : db::Param("model-x"),
                                user ? db::Param(nullptr) : db::Param(420),
                                user ? db::Param(nullptr) : db::Param(0.0021), stamp});
                           if (!stored) {
                               return stored.error();
                           }
                       }
                   }
                   if (!transaction) {
                       return transaction.error();
                   }
                   return transaction->commit();
               })
        .ok();
}

/// Steps one statement to its end, touching every column; answers the bytes read.
std::size_t step_all(sqlite3_stmt* statement, const std::string& chat_id) {
    sqlite3_reset(statement);
    sqlite3_bind_text(statement, 1, chat_id.data(), static_cast<int>(chat_id.size()), SQLITE_TRANSIENT);
    std::size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            switch (sqlite3_column_type(statement, column)) {
            case SQLITE_TEXT:
                bytes += std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                     sqlite3_column_bytes(statement, column))
                             .size();
                break;
            case SQLITE_INTEGER:
                bytes += static_cast<std::size_t>(sqlite3_column_int64(statement, column)) & 1;
                break;
            case SQLITE_FLOAT:
                bytes += sqlite3_column_double(statement, column) > 0 ? 1 : 0;
                break;
            default:
                break;
            }
        }
    }
    return bytes;
}

/// The reference: both statements prepared, stepped and finalized on an open connection.
std::size_t bare_read(sqlite3* connection, const std::string& chat_id) {
    std::size_t bytes = 0;
    for (const char* sql : {thread_statement, messages_statement}) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr) != SQLITE_OK) {
            return 0;
        }
        bytes += step_all(statement, chat_id);
        sqlite3_finalize(statement);
    }
    return bytes;
}

} // namespace

int main() {
    const std::filesystem::path folder = bench::make_temp_folder();
    const std::string project_path = (folder / "book").string();
    Result<Project> project = create_project("Book", project_path);
    if (!project) {
        return 1;
    }
    Result<Chat> chat = create_chat(project->id, project_path, "session", std::string("Pacing"));
    if (!chat || !fill_thread(project_path, project->id, chat->id)) {
        std::fprintf(stderr, "could not fill the thread\n");
        return 1;
    }
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(db::project_database_path(project_path).c_str(), &connection, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK) {
        return 1;
    }
    Runtime runtime(1, 1);
    std::span<const CommandRow> families[1] = {chat_history_command_rows()};
    Dispatcher dispatcher(families, runtime, diagnostics_sink());
    const json args = {{"projectPath", project_path}, {"chatId", chat->id}};
    const Reply first = dispatcher.call("get_chat_by_id", args);
    const std::size_t messages = first.ok ? first.value()["messages"].size() : 0;
    if (messages != 2 * turns) {
        std::fprintf(stderr, "the thread did not read back whole\n");
        return 1;
    }
    const auto command = [&](int) {
        const Reply reply = dispatcher.call("get_chat_by_id", args);
        return reply.ok && reply.text.size() == first.text.size();
    };
    const auto bare = [&](int) {
        return bare_read(connection, chat->id) > 0;
    };
    bare(0);

    std::vector<double> bare_rounds;
    std::vector<double> command_rounds;
    for (int round = 0; round < rounds; ++round) {
        bare_rounds.push_back(microseconds_per_call(reads_per_round, bare));
        command_rounds.push_back(microseconds_per_call(reads_per_round, command));
    }
    const double reference = median(bare_rounds);
    const double through = median(command_rounds);
    const double ratio = through / reference;
    fmt::print("sqlite3 prepare and step, open connection (reference)  {:9.1f} us   ({} messages)\n",
               reference, messages);
    fmt::print("get_chat_by_id through the dispatcher, JSON text       {:9.1f} us   ratio {:.2f}  target <= "
               "{:.1f}: {}\n",
               through, ratio, target_ratio, ratio <= target_ratio ? "met" : "MISSED");

    sqlite3_close(connection);
    std::filesystem::remove_all(folder);
    return 0;
}
