// SPDX-License-Identifier: MIT
#include "commands/chat_history.hpp"

#include "core/bind.hpp"
#include "db/sqlite.hpp"
#include "utils/time.hpp"
#include "utils/uuid.hpp"

#include <fmt/format.h>

#include <utility>

namespace vorlith {

namespace {

constexpr std::string_view select_chats =
    "SELECT id, project_id, session_id, title, message_count, total_tokens, total_cost, created_at, "
    "updated_at, last_message_at FROM chats";

// The two messages of a turn share their time stamp; rowid keeps them in the order they were stored.
constexpr std::string_view select_messages_oldest_first =
    "SELECT id, chat_id, project_id, chapter_id, role, content, context_scope, model, tokens_used, cost, "
    "created_at FROM chat_messages WHERE {} = ?1 ORDER BY created_at ASC, rowid ASC";

constexpr std::size_t chat_keys = 10;
constexpr std::size_t message_keys = 11;

/// Whose messages `messages_of` reads.
enum class MessagesOf { Thread, Project };

template <class Optional> json optional_value(Optional&& value) {
    return value ? json(*std::forward<Optional>(value)) : json(nullptr);
}

// The writers take a record as it is passed: a record about to be dropped has its texts moved into the
// reply rather than copied. `std::forward<Record>(record).member` is the member moved or borrowed alike.

template <class Record> json::object_t chat_object(Record&& chat, std::size_t room) {
    json::object_t object;
    // Reserved and appended: a long thread's reply is mostly these objects.
    object.reserve(room);
    object.emplace_back("id", std::forward<Record>(chat).id);
    object.emplace_back("project_id", std::forward<Record>(chat).project_id);
    object.emplace_back("session_id", std::forward<Record>(chat).session_id);
    object.emplace_back("title", std::forward<Record>(chat).title);
    object.emplace_back("message_count", chat.message_count);
    object.emplace_back("total_tokens", chat.total_tokens);
    object.emplace_back("total_cost", chat.total_cost);
    object.emplace_back("created_at", std::forward<Record>(chat).created_at);
    object.emplace_back("updated_at", std::forward<Record>(chat).updated_at);
    object.emplace_back("last_message_at", std::forward<Record>(chat).last_message_at);
    return object;
}

template <class Record> json::object_t message_object(Record&& message) {
    json::object_t object;
    object.reserve(message_keys);
    object.emplace_back("id", std::forward<Record>(message).id);
    object.emplace_back("chat_id", std::forward<Record>(message).chat_id);
    object.emplace_back("project_id", std::forward<Record>(message).project_id);
    object.emplace_back("chapter_id", optional_value(std::forward<Record>(message).chapter_id));
    object.emplace_back("role", std::forward<Record>(message).role);
    object.emplace_back("content", std::forward<Record>(message).content);
    object.emplace_back("context_scope", optional_value(std::forward<Record>(message).context_scope));
    object.emplace_back("model", optional_value(std::forward<Record>(message).model));
    object.emplace_back("tokens_used", optional_value(message.tokens_used));
    object.emplace_back("cost", optional_value(message.cost));
    object.emplace_back("created_at", std::forward<Record>(message).created_at);
    return object;
}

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

ChatMessage read_message(db::Row& row) {
    return ChatMessage{.id = row.text(0),
                       .chat_id = row.text(1),
                       .project_id = row.text(2),
                       .chapter_id = row.optional_text(3),
                       .role = row.text(4),
                       .content = row.text(5),
                       .context_scope = row.optional_text(6),
                       .model = row.optional_text(7),
                       .tokens_used = row.optional_int32(8),
                       .cost = row.optional_real(9),
                       .created_at = row.text(10)};
}

/// A message's JSON object read straight from its row: no record is kept for it.
json message_json(db::Row& row) {
    return message_object(read_message(row));
}

/// The messages of one thread or of one project, oldest first.
template <class Reader>
auto messages_of(db::Connection& connection, MessagesOf owner, std::string_view id, Reader&& reader) {
    const std::string_view column = owner == MessagesOf::Thread ? "chat_id" : "project_id";
    return connection.query_rows(fmt::format(select_messages_oldest_first, column), {id},
                                 std::forward<Reader>(reader));
}

} // namespace

void to_json(json& out, const Chat& chat) {
    out = chat_object(chat, chat_keys);
}

void to_json(json& out, Chat&& chat) {
    out = chat_object(std::move(chat), chat_keys);
}

void to_json(json& out, const ChatMessage& message) {
    out = message_object(message);
}

void to_json(json& out, ChatMessage&& message) {
    out = message_object(std::move(message));
}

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
    return rows;
}

std::string default_chat_title(std::chrono::system_clock::time_point instant) {
    return "New Chat - " + format_short_date_utc(instant);
}

Result<Chat> create_chat(std::string_view project_id, std::string_view project_path,
                         std::string_view session_id, const std::optional<std::string>& title) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<Chat> {
        const auto now = clock_now();
        Chat chat{.id = new_uuid_v4(),
                  .project_id = std::string(project_id),
                  .session_id = std::string(session_id),
                  .title = title.value_or(default_chat_title(now)),
                  .created_at = format_rfc3339_utc(now)};
        chat.updated_at = chat.created_at;
        chat.last_message_at = chat.created_at;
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
            return connection.query_rows(
                fmt::format("{} WHERE session_id = ?1 ORDER BY last_message_at DESC", select_chats),
                {session_id}, read_chat);
        });
}

Result<json> get_chat_by_id(std::string_view project_path, std::string_view chat_id) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<json> {
        Result<Chat> chat =
            connection.query_row(fmt::format("{} WHERE id = ?1", select_chats), {chat_id}, read_chat);
        if (!chat) {
            return chat.error();
        }
        // The messages' objects are built as their rows are stepped: a long thread is never held twice.
        Result<json::array_t> messages = messages_of(connection, MessagesOf::Thread, chat_id, message_json);
        if (!messages) {
            return messages.error();
        }
        json::object_t thread = chat_object(std::move(chat).value(), chat_keys + 1);
        thread.emplace_back("messages", std::move(messages).value());
        return json(std::move(thread));
    });
}

Result<void> update_chat_title(std::string_view project_path, std::string_view chat_id,
                               std::string_view title) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<void> {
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
        for (std::string_view delete_statement :
             {"DELETE FROM chat_messages WHERE chat_id = ?1", "DELETE FROM chats WHERE id = ?1"}) {
            if (Result<std::size_t> deleted = connection.execute(delete_statement, {chat_id}); !deleted) {
                return deleted.error();
            }
        }
        return transaction->commit();
    });
}

Result<std::int32_t> delete_all_chats_for_session(std::string_view project_path,
                                                  std::string_view session_id) {
    return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<std::int32_t> {
        Result<std::size_t> deleted =
            connection.execute("DELETE FROM chats WHERE session_id = ?1", {session_id});
        if (!deleted) {
            return deleted.error();
        }
        return static_cast<std::int32_t>(*deleted);
    });
}

Result<std::vector<ChatMessage>> get_chat_history(std::string_view project_id, std::string_view project_path,
                                                  const std::optional<std::string>& chat_id) {
    return db::with_project_connection(
        project_path, [&](db::Connection& connection) -> Result<std::vector<ChatMessage>> {
            if (chat_id) {
                return messages_of(connection, MessagesOf::Thread, *chat_id, read_message);
            }
            return messages_of(connection, MessagesOf::Project, project_id, read_message);
        });
}

} // namespace vorlith
