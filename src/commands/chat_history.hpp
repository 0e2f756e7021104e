// SPDX-License-Identifier: MIT
#pragma once

#include "core/command_table.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

/// One chat thread: a row of `chats` with its running totals.
struct Chat {
    std::string id;
    std::string project_id;
    std::string session_id;
    std::string title;
    std::int32_t message_count = 0;
    std::int32_t total_tokens = 0;
    double total_cost = 0.0;
    std::string created_at;
    std::string updated_at;
    std::string last_message_at;
};

/// One message of a thread: a row of `chat_messages`. Its texts are `std::string`s, or views of a row read
/// in place.
template <class Text> struct BasicChatMessage {
    Text id;
    Text chat_id;
    Text project_id;
    std::optional<Text> chapter_id;
    Text role;
    Text content;
    std::optional<Text> context_scope;
    std::optional<Text> model;
    std::optional<std::int32_t> tokens_used;
    std::optional<double> cost;
    Text created_at;
};

using ChatMessage = BasicChatMessage<std::string>;

/// The thread's ten keys in field order. Each writer also takes a record about to be dropped, whose texts
/// it moves into the JSON rather than copying them.
void to_json(json& out, const Chat& chat);
void to_json(json& out, Chat&& chat);
/// The message's eleven keys in field order, null for an absent optional value.
void to_json(json& out, const ChatMessage& message);
void to_json(json& out, ChatMessage&& message);

/// The command rows of the chat threads: creating, listing, opening, renaming and deleting them, and
/// reading stored messages.
std::span<const CommandRow> chat_history_command_rows();

/// The title of a thread created without one: "New Chat - Mar 05, 2026" for that UTC date.
std::string default_chat_title(std::chrono::system_clock::time_point instant);

// Each call opens the project database of `project_path` for itself. Thread-safe.

/// Stores a new thread with zero totals and one time stamp for its three times; without `title` it gets
/// `default_chat_title` of now. The result is built from the stored values.
Result<Chat> create_chat(std::string_view project_id, std::string_view project_path,
                         std::string_view session_id, const std::optional<std::string>& title);

/// Every thread of the database with this session id, latest `last_message_at` first.
Result<std::vector<Chat>> get_chats_by_session(std::string_view project_path, std::string_view session_id);

/// The JSON text of the thread's object: its ten keys, flat, then "messages", its messages' objects oldest
/// first. An unknown id fails with "Query returned no rows".
Result<SerializedJson> get_chat_by_id(std::string_view project_path, std::string_view chat_id);

/// Stores the title as given and moves `updated_at`; an unknown id changes nothing.
Result<void> update_chat_title(std::string_view project_path, std::string_view chat_id,
                               std::string_view title);

/// Deletes the thread's messages and then the thread, both or neither.
Result<void> delete_chat(std::string_view project_path, std::string_view chat_id);

/// Deletes the session's threads (their messages by cascade) and answers how many threads went.
Result<std::int32_t> delete_all_chats_for_session(std::string_view project_path, std::string_view session_id);

/// The messages of thread `chat_id` when given (whatever its project), else every message of the project;
/// oldest first, the messages of one instant in the order they were stored.
Result<std::vector<ChatMessage>> get_chat_history(std::string_view project_id, std::string_view project_path,
                                                  const std::optional<std::string>& chat_id);

} // namespace vorlith
