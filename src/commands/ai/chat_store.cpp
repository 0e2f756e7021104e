// SPDX-License-Identifier: MIT
#include "commands/ai/chat.hpp"
#include "core/identity.hpp"
#include "diagnostics/crash_report.hpp"
#include "diagnostics/logger.hpp"
#include "utils/time.hpp"
#include "utils/uuid.hpp"

#include <fmt/format.h>

namespace vorlith::ai {

namespace {

// Checks that a chat thread belongs to the project and writes a finished turn into the project's
// database. store_turn builds the answer from the stream, takes the database lock, resolves the
// thread and the chapter, and passes references to it all to write_turn, which adds both messages
// and the new totals in one transaction. A failed write leaves the locked block as a plain value,
// and map_sqlite_err logs and reports it after the lock is gone. The thread id has to be resolved
// first, because the inserts, the totals and the report context all read it from the answer.
constexpr std::string_view stale_chat_prefix = "legacy-";

// The values bind by position, so the list in write_turn must keep this order. Columns left out
// here, such as model and cost, take their table defaults for a user message.
constexpr std::string_view insert_user_message =
    "INSERT INTO chat_messages (id, chat_id, project_id, chapter_id, role, content, context_scope, "
    "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
constexpr std::string_view insert_answer_message =
    "INSERT INTO chat_messages (id, chat_id, project_id, chapter_id, role, content, context_scope, model, "
    "tokens_used, cost, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";
// The 2 matches the two inserts of write_turn and must change with them. ?3 is used twice, so four
// bound values fill five places and both time columns get the same stamp.
constexpr std::string_view update_chat_totals =
    "UPDATE chats SET message_count = message_count + 2, total_tokens = total_tokens + ?1, "
    "total_cost = total_cost + ?2, last_message_at = ?3, updated_at = ?3 WHERE id = ?4";

/// A write of the turn that failed, reported once the database is free again.
struct FailedWrite {
    // A view is enough because write_turn passes string literals, which outlive the locked block.
    // The error text is an owned copy, since the result it comes from ends with the function that
    // returns it.
    std::string_view operation;
    std::string error;
};

/// What the storing writes: the turn, its answer with the resolved thread, the chapter and the stamp.
struct StoredTurn {
    // The members are references, so the struct must not outlive the locals of store_turn. The
    // chapter id lives only inside the locked block, and the struct is used only there.
    const ChatTurn& turn;
    const ChatResponse& answer;
    const std::optional<std::string>& chapter_id;
    const std::string& stamp;
};

/// The crash-report context of the turn's writes, members in ascending key order.
json report_context(const StoredTurn& stored) {
    json context = json::object();
    // This is the resolved chapter, so the report shows null both for a turn without a chapter and
    // for one whose chapter was not found in the project.
    context["chapterId"] = stored.chapter_id ? json(*stored.chapter_id) : json(nullptr);
    context["chatId"] = stored.answer.chat_id;
    context["contextScope"] = stored.turn.context_scope;
    context["feature"] = "ai_chat";
    context["model"] = stored.turn.model;
    context["operation"] = "save_chat_messages";
    context["projectId"] = stored.turn.project_id;
    return context;
}

/// Runs one write of the turn; its failure names the operation.
std::optional<FailedWrite> write(db::Connection& connection, std::string_view operation,
                                 std::string_view statement, db::Params params) {
    // Only success or failure matters here. The number of changed rows is not looked at, so a
    // statement that matches no row counts as written.
    Result<std::size_t> written = connection.execute(statement, params);
    if (!written) {
        return FailedWrite{operation, written.error().message};
    }
    return std::nullopt;
}

/// The two messages and the thread's totals in one transaction, rolled back on the first failure.
std::optional<FailedWrite> write_turn(db::Connection& connection, const StoredTurn& stored) {
    // An immediate transaction asks SQLite for the write lock at once, so a competing writer shows
    // up as a failed begin and not halfway through the inserts.
    Result<db::Transaction> transaction = db::Transaction::begin(connection, db::TransactionKind::Immediate);
    if (!transaction) {
        return FailedWrite{"begin chat save", transaction.error().message};
    }
    const ChatTurn& turn = stored.turn;
    const ChatResponse& answer = stored.answer;
    std::optional<FailedWrite> failed =
        write(connection, "insert user chat_message", insert_user_message,
              {new_uuid_v4(), answer.chat_id, turn.project_id, stored.chapter_id, "user", turn.message,
               turn.context_scope, stored.stamp});
    // Each later write runs only while no failure is recorded, so the value returned names the
    // first operation that failed.
    if (!failed) {
        failed = write(connection, "insert assistant chat_message", insert_answer_message,
                       {new_uuid_v4(), answer.chat_id, turn.project_id, stored.chapter_id, "assistant",
                        answer.message, turn.context_scope, turn.model, answer.tokens_used, answer.cost_usd,
                        stored.stamp});
    }
    if (!failed) {
        failed = write(connection, "update chat stats", update_chat_totals,
                       {answer.tokens_used, answer.cost_usd, stored.stamp, answer.chat_id});
    }
    // Returning without a commit makes the transaction roll back, so a question is not kept
    // without its answer or its share of the totals.
    if (failed) {
        return failed;
    }
    if (Result<void> committed = transaction->commit(); !committed) {
        return FailedWrite{"commit chat save", committed.error().message};
    }
    return std::nullopt;
}

} // namespace

// Runs the checks from cheap to costly: a missing id, then the stale prefix, then the query. An id
// such as "legacy-12" is refused without touching the database. run_chat_turn calls this before
// the request and store_turn calls it again before writing.
Result<std::string> resolve_chat_id(db::Connection& connection, std::string_view project_id,
                                    const std::optional<std::string>& chat_id) {
    if (!chat_id) {
        return fail("chat_id is required — create a chat before sending messages");
    }
    if (chat_id->starts_with(stale_chat_prefix)) {
        return fail("Stale chat session — please start a new chat");
    }
    // Both the id and the project must match, so a thread of another project counts as not found.
    // The row's content is unused; only the presence of a result counts.
    Result<bool> found = connection.query_row("SELECT 1 FROM chats WHERE id = ?1 AND project_id = ?2",
                                              {*chat_id, project_id}, [](db::Row&) { return true; });
    if (!found) {
        return fail(fmt::format("Chat {} not found for this project — start a new chat", *chat_id));
    }
    return *chat_id;
}

// Gives the chapter id to store with the messages, or none. It has no error result: a chapter that
// cannot be confirmed costs the messages their chapter link but does not stop the save.
std::optional<std::string> effective_chapter_id_for_scope(db::Connection& connection,
                                                          std::string_view project_id,
                                                          std::string_view context_scope,
                                                          const std::optional<std::string>& chapter_id) {
    if (context_scope == full_manuscript_scope || !chapter_id) {
        return std::nullopt;
    }
    Result<bool> found = connection.query_row("SELECT 1 FROM chapters WHERE id = ?1 AND project_id = ?2",
                                              {*chapter_id, project_id}, [](db::Row&) { return true; });
    if (!found) {
        log_warn("chapter_id {} not in project {}, saving without chapter FK", *chapter_id, project_id);
        return std::nullopt;
    }
    return chapter_id;
}

Result<ChatResponse> store_turn(const db::Database& database, const ChatTurn& turn,
                                const ChatStream& stream) {
    // The chat id starts empty and is filled in below, once the thread has been resolved under the
    // lock.
    ChatResponse answer = chat_response(stream.completion(), stream.text(), turn.model, "");
    // One stamp serves both messages and the thread's time columns. Since the two messages tie on
    // time, the history query falls back to rowid to order them.
    const std::string stamp = now_rfc3339();
    // Declared outside the block so that the failure and its context survive the release of the
    // lock.
    std::optional<FailedWrite> failed;
    json context;
    {
        // Held for the checks and the writes only: the failure's log line and crash report come after.
        auto connection = database.lock();
        Result<std::string> chat_id = resolve_chat_id(*connection, turn.project_id, turn.chat_id);
        if (!chat_id) {
            return chat_id.error();
        }
        answer.chat_id = std::move(chat_id).value();
        const std::optional<std::string> chapter_id =
            effective_chapter_id_for_scope(*connection, turn.project_id, turn.context_scope, turn.chapter_id);
        const StoredTurn stored{turn, answer, chapter_id, stamp};
        // Built before the outcome is known, because the chapter id it copies is gone once the
        // block ends.
        context = report_context(stored);
        failed = write_turn(*connection, stored);
    }
    if (failed) {
        return fail(map_sqlite_err(failed->operation, failed->error, context));
    }
    return answer;
}

// Logs and reports the failure with its operation, but returns the bare error text. For "commit
// chat save" and "database is locked", the log reads "SQLite commit chat save failed: database is
// locked", while the caller gets "database is locked".
std::string map_sqlite_err(std::string_view operation, std::string_view error, const json& context) {
    std::string message = fmt::format("SQLite {} failed: {}", operation, error);
    // Logging comes first because the report below moves the message away.
    log_error("{}", message);
    send_blocking(CrashReportPayload{.source = std::string(chat_save_report_source),
                                     .message = std::move(message),
                                     .app_version = std::string(application_version),
                                     .platform = std::string(native_platform),
                                     .arch = std::string(native_arch),
                                     .locale = locale_from_environment(),
                                     .context = context},
                  std::nullopt, AbsentText::Omitted);
    return std::string(error);
}

} // namespace vorlith::ai
