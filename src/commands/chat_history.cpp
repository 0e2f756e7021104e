// SPDX-License-Identifier: MIT
#include "commands/chat_history.hpp"

#include "core/bind.hpp"
#include "db/sqlite.hpp"
#include "utils/json_writer.hpp"
#include "utils/time.hpp"
#include "utils/uuid.hpp"

#include <fmt/format.h>

#include <utility>

namespace vorlith {

namespace {

// Stores chat threads and their messages in a project's SQLite database and reads them back as
// records or JSON. The command functions open the project's connection for one lambda, which runs
// the SQL, maps rows by column position and passes a database error back unchanged. The two
// members lists are the one place that fixes JSON keys and their order, shared by the path that
// builds a JSON value and the path that writes text directly. Nothing is kept between calls but
// the constant command table. The SELECT texts, the row readers and the members lists must
// therefore change together.
constexpr std::string_view select_chats =
    "SELECT id, project_id, session_id, title, message_count, total_tokens, total_cost, created_at, "
    "updated_at, last_message_at FROM chats";

// The two messages of a turn share their time stamp; rowid keeps them in the order they were stored.
constexpr std::string_view select_messages_oldest_first =
    "SELECT id, chat_id, project_id, chapter_id, role, content, context_scope, model, tokens_used, cost, "
    "created_at FROM chat_messages WHERE {} = ?1 ORDER BY created_at ASC, rowid ASC";

// Both counts only size the reserve in record_object, so they should equal the number of member
// calls in the matching list. A wrong count would cost memory or a reallocation, not change the
// JSON.
constexpr std::size_t chat_keys = 10;
constexpr std::size_t message_keys = 11;

/// Whose messages `messages_statement` reads.
enum class MessagesOf { Thread, Project };

// The members lists hand `member` each key of a record with its value, in field order. They take a record as
// it is passed: a record about to be dropped has its texts moved rather than copied.
// `std::forward<Record>(record).member` is the member moved or borrowed alike.

constexpr auto chat_members = [](auto&& chat, auto&& member) {
    using Record = decltype(chat);
    // Forwarding the same record again and again is fine here: each line gives up one member and
    // leaves the others intact for the lines below.
    member("id", std::forward<Record>(chat).id);
    member("project_id", std::forward<Record>(chat).project_id);
    member("session_id", std::forward<Record>(chat).session_id);
    member("title", std::forward<Record>(chat).title);
    // The numbers are passed as they are, since moving them would gain nothing over a copy.
    member("message_count", chat.message_count);
    member("total_tokens", chat.total_tokens);
    member("total_cost", chat.total_cost);
    member("created_at", std::forward<Record>(chat).created_at);
    member("updated_at", std::forward<Record>(chat).updated_at);
    member("last_message_at", std::forward<Record>(chat).last_message_at);
};

// The order of these calls is the order of the keys in the output, both for a JSON value and for
// written text.
constexpr auto message_members = [](auto&& message, auto&& member) {
    using Record = decltype(message);
    member("id", std::forward<Record>(message).id);
    member("chat_id", std::forward<Record>(message).chat_id);
    member("project_id", std::forward<Record>(message).project_id);
    member("chapter_id", std::forward<Record>(message).chapter_id);
    member("role", std::forward<Record>(message).role);
    member("content", std::forward<Record>(message).content);
    member("context_scope", std::forward<Record>(message).context_scope);
    member("model", std::forward<Record>(message).model);
    member("tokens_used", message.tokens_used);
    member("cost", message.cost);
    member("created_at", std::forward<Record>(message).created_at);
};

/// A record's JSON object: its members, null for an absent optional value.
template <class Record, class Members>
json::object_t record_object(Record&& record, std::size_t keys, const Members& members) {
    json::object_t object;
    object.reserve(keys);
    // The value keeps the category it was handed over with, so texts of an expiring record are
    // moved and texts of a const one are copied. emplace_back appends without looking for an equal
    // key, so a members list must name each key once.
    members(std::forward<Record>(record), [&](std::string_view key, auto&& value) {
        object.emplace_back(key, reply_json(std::forward<decltype(value)>(value)));
    });
    return object;
}

/// Writes a record's members into the object `writer` has open.
template <class Record, class Members>
void write_members(JsonWriter& writer, const Record& record, const Members& members) {
    // The record is const here, so the list's forwards yield const references and nothing is moved
    // out. The keys land in whatever object is open, which lets get_chat_by_id add "messages"
    // after them.
    members(record, [&](std::string_view key, const auto& value) {
        writer.key(key);
        writer.value(value);
    });
}

// The column numbers are the positions in select_chats, from 0 for id to 9 for last_message_at. A
// column inserted in the middle of that list shifts every later number here.
Chat read_chat(db::Row& row) {
    return Chat{.id = row.text(0),
                .project_id = row.text(1),
                .session_id = row.text(2),
                .title = row.text(3),
                .message_count = row.int32(4),
                .total_tokens = row.int32(5),
                .total_cost = row.real(6),
                .created_at = row.text(7),
                .updated_at = row.text(8),
                .last_message_at = row.text(9)};
}

/// A message read from its row. With `std::string_view` texts it is viewed in the row, valid until the
/// statement steps on.
template <class Text> BasicChatMessage<Text> read_message(db::Row& row) {
    // With std::string this copies the text out of the row; with std::string_view it only borrows
    // it.
    const auto text = [&](int column) {
        return Text(row.text_view(column));
    };
    // A NULL column stays an absent value, distinct from an empty text.
    const auto optional_text = [&](int column) -> std::optional<Text> {
        const std::optional<std::string_view> view = row.optional_text_view(column);
        return view ? std::optional<Text>(*view) : std::nullopt;
    };
    // The positions follow select_messages_oldest_first, 0 to 10; the readers for nullable columns
    // must be kept for the members that are optional.
    return {.id = text(0),
            .chat_id = text(1),
            .project_id = text(2),
            .chapter_id = optional_text(3),
            .role = text(4),
            .content = text(5),
            .context_scope = optional_text(6),
            .model = optional_text(7),
            .tokens_used = row.optional_int32(8),
            .cost = row.optional_real(9),
            .created_at = text(10)};
}

/// The statement of the messages of one thread or of one project, oldest first.
std::string messages_statement(MessagesOf owner) {
    // A column name cannot be bound as a parameter, so it is formatted in, and only from these two
    // literals; the id itself is bound as ?1. For Thread the condition reads "WHERE chat_id = ?1".
    return fmt::format(select_messages_oldest_first, owner == MessagesOf::Thread ? "chat_id" : "project_id");
}

} // namespace

// The caller's record is borrowed, so its texts are copied and it stays usable.
void to_json(json& out, const Chat& chat) {
    out = record_object(chat, chat_keys, chat_members);
}

// The texts end up in the JSON; the record's strings must not be relied on afterwards.
void to_json(json& out, Chat&& chat) {
    out = record_object(std::move(chat), chat_keys, chat_members);
}

void to_json(json& out, const ChatMessage& message) {
    out = record_object(message, message_keys, message_members);
}

void to_json(json& out, ChatMessage&& message) {
    out = record_object(std::move(message), message_keys, message_members);
}

// The keys of a row stand in the order of its function's parameters. Several of those are texts of
// the same type, so a reordered parameter list needs its keys reordered too.
std::span<const CommandRow> chat_history_command_rows() {
    static const CommandRow rows[] = {
        bind_async("create_chat", create_chat, key("projectId"), key("projectPath"), key("sessionId"),
                   key("title")),
        bind_async("get_chats_by_session", get_chats_by_session, key("projectPath"), key("sessionId")),
        bind_async("get_chat_by_id", get_chat_by_id, key("projectPath"), key("chatId")),
        bind_async("update_chat_title", update_chat_title, key("projectPath"), key("chatId"), key("title")),
        bind_async("delete_chat", delete_chat, key("projectPath"), key("chatId")),
        bind_async("delete_all_chats_for_session", delete_all_chats_for_session, key("projectPath"),
                   key("sessionId")),
        bind("get_chat_history", get_chat_history, key("projectId"), key("projectPath"), key("chatId")),
    };
    // The span views the static table, so it stays valid after the return.
    return rows;
}

std::string default_chat_title(std::chrono::system_clock::time_point instant) {
    return "New Chat - " + format_short_date_utc(instant);
}

Result<Chat> create_chat(std::string_view project_id, std::string_view project_path,
                         std::string_view session_id, const std::optional<std::string>& title) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<Chat> {
        // One clock reading serves the default title and the time stamps, so they agree on the
        // date even when the call runs across midnight UTC.
        const auto now = clock_now();
        // The totals keep the struct's zeros and are not named in the INSERT, so the table's
        // defaults for those columns have to match the record returned. An empty title counts as
        // given and is stored empty; only an absent one gets the default.
        Chat chat{.id = new_uuid_v4(),
                  .project_id = std::string(project_id),
                  .session_id = std::string(session_id),
                  .title = title.value_or(default_chat_title(now)),
                  .created_at = format_rfc3339_utc(now)};
        chat.updated_at = chat.created_at;
        chat.last_message_at = chat.created_at;
        // The values bind by position, ?1 to ?7, in the order of the column list.
        Result<std::size_t> inserted = connection.execute(
            "INSERT INTO chats (id, project_id, session_id, title, created_at, updated_at, last_message_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
            {chat.id, chat.project_id, chat.session_id, chat.title, chat.created_at, chat.updated_at,
             chat.last_message_at});
        if (!inserted) {
            return inserted.error();
        }
        return chat;
    });
}

Result<std::vector<Chat>> get_chats_by_session(std::string_view project_path, std::string_view session_id) {
    return db::with_project_connection(
        project_path, [&](db::Connection& connection) -> Result<std::vector<Chat>> {
            // Sorting relies on the stamps having one UTC text form, as create_chat writes them,
            // so that text order is time order. Threads with equal stamps have no fixed order
            // among themselves.
            return connection.query_rows(
                fmt::format("{} WHERE session_id = ?1 ORDER BY last_message_at DESC", select_chats),
                {session_id}, read_chat);
        });
}

Result<SerializedJson> get_chat_by_id(std::string_view project_path, std::string_view chat_id) {
    return db::with_project_connection(
        project_path, [&](db::Connection& connection) -> Result<SerializedJson> {
            // The thread is read first, so an unknown id returns before any JSON is started.
            Result<Chat> chat =
                connection.query_row(fmt::format("{} WHERE id = ?1", select_chats), {chat_id}, read_chat);
            if (!chat) {
                return chat.error();
            }
            // A long thread's text is written as its messages' rows are stepped: no record and no JSON value
            // is kept for a message.
            JsonWriter writer;
            writer.begin_object();
            write_members(writer, *chat, chat_members);
            // The array is opened before the query runs, so a thread without messages still gets
            // "messages" with an empty array.
            writer.key("messages");
            writer.begin_array();
            Result<void> messages =
                connection.for_each_row(messages_statement(MessagesOf::Thread), {chat_id}, [&](db::Row& row) {
                    writer.begin_object();
                    // The message only views the row, so it has to be written out before this
                    // callback returns and the statement steps on.
                    write_members(writer, read_message<std::string_view>(row), message_members);
                    writer.end_object();
                });
            // The half-written text is dropped with the writer, so a failure midway yields an
            // error and never a truncated object.
            if (!messages) {
                return messages.error();
            }
            writer.end_array();
            writer.end_object();
            // The text is taken only once the array and then the object are closed, as it is
            // passed on as finished JSON.
            return SerializedJson::from_text(writer.take());
        });
}

Result<void> update_chat_title(std::string_view project_path, std::string_view chat_id,
                               std::string_view title) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<void> {
        // last_message_at is left alone, so renaming a thread does not move it in the order of
        // get_chats_by_session. The count of changed rows is not looked at: zero rows is a
        // success, and only a database error fails.
        Result<std::size_t> changed = connection.execute(
            "UPDATE chats SET title = ?1, updated_at = ?2 WHERE id = ?3", {title, now_rfc3339(), chat_id});
        if (!changed) {
            return changed.error();
        }
        return {};
    });
}

Result<void> delete_chat(std::string_view project_path, std::string_view chat_id) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<void> {
        // One transaction, so a failed thread delete never leaves a thread without its messages.
        Result<db::Transaction> transaction = db::Transaction::begin(connection);
        if (!transaction) {
            return transaction.error();
        }
        // The messages go first and the thread last, so this delete does not depend on a cascade.
        // Both statements take the thread id as ?1.
        for (std::string_view delete_statement :
             {"DELETE FROM chat_messages WHERE chat_id = ?1", "DELETE FROM chats WHERE id = ?1"}) {
            if (Result<std::size_t> deleted = connection.execute(delete_statement, {chat_id}); !deleted) {
                // Returning here skips the commit below, which is the step that makes the deletes
                // last.
                return deleted.error();
            }
        }
        return transaction->commit();
    });
}

Result<std::int32_t> delete_all_chats_for_session(std::string_view project_path,
                                                  std::string_view session_id) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<std::int32_t> {
        // A single statement, so no explicit transaction is opened as in delete_chat. Removing the
        // messages is left to the schema's cascade.
        Result<std::size_t> deleted =
            connection.execute("DELETE FROM chats WHERE session_id = ?1", {session_id});
        if (!deleted) {
            return deleted.error();
        }
        // The answer counts threads, not the messages that went with them.
        return static_cast<std::int32_t>(*deleted);
    });
}

Result<std::vector<ChatMessage>> get_chat_history(std::string_view project_id, std::string_view project_path,
                                                  const std::optional<std::string>& chat_id) {
    return db::with_project_connection(
        project_path, [&](db::Connection& connection) -> Result<std::vector<ChatMessage>> {
            // An empty id still counts as given and is looked up as a thread; only an absent one
            // selects by project. Both branches read std::string messages, because the vector
            // outlives the rows it came from.
            if (chat_id) {
                return connection.query_rows(messages_statement(MessagesOf::Thread), {*chat_id},
                                             read_message<std::string>);
            }
            return connection.query_rows(messages_statement(MessagesOf::Project), {project_id},
                                         read_message<std::string>);
        });
}

} // namespace vorlith
