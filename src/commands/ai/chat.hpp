// SPDX-License-Identifier: MIT
#pragma once

// The chat turn: the writer's message with the project context and the thread's recent history goes to
// the service's "chat" endpoint; the streamed answer is relayed piece by piece as events, then stored with
// the message in the thread, whose totals grow.

#include "commands/ai/service.hpp"
#include "core/app_handle.hpp"
#include "core/json.hpp"
#include "core/result.hpp"
#include "db/sqlite.hpp"
#include "models/chat_response.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::ai {

/// The system prompt every chat request starts its system message with.
inline constexpr std::string_view chat_system_prompt =
    "You are a professional creative writing assistant trained to help authors across all stages of "
    "fiction writing. You offer thoughtful guidance on:\n\n- story structure\n- plot ideas\n- character "
    "development\n- world-building\n- dialogue and pacing\n- theme and emotional depth\n\nRespond "
    "helpfully to user questions about their story, characters, chapters, or world. Maintain the author's "
    "voice, vision, and tone. Ask clarifying questions if needed. Offer specific suggestions, not vague "
    "encouragement.";

/// The scope that sends the whole manuscript and stores no chapter.
inline constexpr std::string_view full_manuscript_scope = "full_manuscript";

/// The most messages of a thread a request carries.
inline constexpr std::size_t chat_history_limit = 12;
/// The most bytes of message contents a request carries beyond its newest messages.
inline constexpr std::size_t chat_history_byte_limit = 24000;
/// The newest messages a request always carries, whatever their size.
inline constexpr std::size_t chat_history_kept = 2;

/// The event that carries one piece of the answer, as a JSON string.
inline constexpr std::string_view stream_chunk_event = "ai-stream-chunk";
/// The event that tells the answer is complete, with a null payload.
inline constexpr std::string_view stream_complete_event = "ai-stream-complete";

/// `source` of the crash report a failed write of a chat turn sends.
inline constexpr std::string_view chat_save_report_source = "native-chat-save";

/// One earlier message of the thread as the request carries it.
struct HistoryEntry {
    std::string role;
    std::string content;
};

/// The arguments of one chat turn.
struct ChatTurn {
    std::string project_id;
    std::string project_path;
    std::string message;
    /// "chapter", "full_manuscript" or any other text (no scope context); sent and stored as given.
    std::string context_scope;
    std::optional<std::string> chapter_id;
    std::string api_key;
    std::string model;
    std::optional<std::string> chat_id;
    bool include_story_bible = false;
    bool include_author_blueprint = false;
};

/// The `ai_chat` and `ai_chat_stream` rows: one turn, its events emitted through `app` (none when null).
Result<ChatResponse> ai_chat(std::string_view project_id, std::string_view project_path,
                             std::string_view message, std::string_view context_scope,
                             const std::optional<std::string>& chapter_id, std::string_view api_key,
                             std::string_view model, const std::optional<std::string>& chat_id,
                             std::optional<bool> include_story_bible,
                             std::optional<bool> include_author_blueprint, AppHandle* app);

/// Runs one turn: the thread checked, context, history and request; the answer relayed as events; then the
/// message and the answer stored under one time stamp with the thread's totals, or nothing stored on any
/// failure. A thread that is missing, stale or of another project fails the turn before the request.
Result<ChatResponse> run_chat_turn(const ChatTurn& turn, AppHandle* app);

/// The thread the turn's messages go to: the chat id when it names a thread of the project; else
/// "chat_id is required — …", "Stale chat session — …" for a "legacy-" id, or "Chat {} not found …".
Result<std::string> resolve_chat_id(db::Connection& connection, std::string_view project_id,
                                    const std::optional<std::string>& chat_id);

/// The chapter the turn's messages refer to: none for the scope "full_manuscript", without a chapter id,
/// or (with a warning in the log) for a chapter id that names no chapter of the project.
std::optional<std::string> effective_chapter_id_for_scope(db::Connection& connection,
                                                          std::string_view project_id,
                                                          std::string_view context_scope,
                                                          const std::optional<std::string>& chapter_id);

/// The history without its oldest entries while their contents hold more than `chat_history_byte_limit`
/// UTF-8 bytes, always keeping the `chat_history_kept` newest. Oldest first, in and out.
std::vector<HistoryEntry> truncate_chat_history(std::vector<HistoryEntry> history);

/// The body of the turn's request, members in ascending key order; `manuscript` only for the scope
/// "full_manuscript".
sorted_json chat_request_body(const ChatTurn& turn, std::string_view system_message,
                              const std::vector<HistoryEntry>& history,
                              const std::optional<std::string>& manuscript);

/// What one event of the answer asks of the turn.
enum class StreamStep { Continue, Stop };

/// The answer as it streams: handles the data of each event in arrival order, relaying every piece as
/// it arrives, and keeps the text and the completing event.
class ChatStream {
public:
    /// Emits through `app`, or nowhere when null.
    explicit ChatStream(AppHandle* app) : m_app(app) {}

    /// Handles one event: the text of its `error` member (any type) fails; a piece of `content` is added
    /// and emitted; `done` true emits the completion and stops; "[DONE]" stops; other data is ignored.
    Result<StreamStep> handle(std::string_view data);

    /// Takes the body of an answer that carried no event: the `message` of a JSON object as the whole
    /// text and the object as the completion; else "Failed to parse response: {}" with the reason.
    Result<void> take_whole_answer(std::string_view body);

    /// True once an event with data arrived.
    bool received_event() const { return m_received_event; }
    /// The pieces so far, joined.
    const std::string& text() const { return m_text; }
    /// The event with `done` true, or an empty object before it came.
    const sorted_json& completion() const { return m_completion; }

private:
    /// Sends one event to the application, when there is one.
    void emit(std::string_view name, const json& payload) const;

    AppHandle* m_app;
    bool m_received_event = false;
    std::string m_text;
    sorted_json m_completion = sorted_json::object();
};

/// Sends the request and reads its 2xx answer to its end through `stream`; a body that carries no event
/// is read as one whole answer. A body that breaks off or is not UTF-8 writes "SSE stream error: {}" to
/// standard error and fails with the route's transport text.
Result<void> relay_answer(ServiceRequest& request, const sorted_json& body, std::string_view token,
                          ChatStream& stream);

/// Stores the turn's message and the streamed answer in its thread under one time stamp and adds to the
/// thread's totals, all in one transaction: both rows and the totals, or nothing.
Result<ChatResponse> store_turn(const db::Database& database, const ChatTurn& turn, const ChatStream& stream);

/// Reports a failed write of the turn: logs "SQLite {operation} failed: {error}" as an error, sends a crash
/// report with `context` and waits for it. Answers `error` unchanged, the command's error text.
std::string map_sqlite_err(std::string_view operation, std::string_view error, const json& context);

} // namespace vorlith::ai
