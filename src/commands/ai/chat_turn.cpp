// SPDX-License-Identifier: MIT
#include "commands/ai/ai.hpp"
#include "commands/ai/chat.hpp"
#include "commands/manuscript/manuscript.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace vorlith::ai {

namespace {

// Runs one chat question from its arguments to the stored answer. ai_chat packs the arguments into
// a ChatTurn, and run_chat_turn checks the thread, collects context and history, sends the
// request, relays the answer and hands the finished stream to store_turn. Each step returns its
// error at once, so a turn that fails before the storing leaves no messages behind. The database
// lock is taken for single calls and is not held during the request. The assertion ties the prompt
// to its exact byte length, so an edit that changes its size stops the build.
static_assert(chat_system_prompt.size() == 492);

constexpr std::string_view chapter_chat_scope = "chapter";
constexpr std::string_view book_context_heading = "=== BOOK CONTEXT ===\n";
constexpr std::string_view chapter_heading = "=== CURRENT CHAPTER ===\n";
constexpr std::string_view part_separator = "\n\n";

// The newest messages of a thread, oldest first; the two of one turn share their time stamp, and rowid
// keeps them in the order they were stored.
constexpr std::string_view recent_messages_statement =
    "SELECT role, content FROM (SELECT role, content, created_at, rowid AS stored FROM chat_messages "
    "WHERE chat_id = ?1 ORDER BY created_at DESC, rowid DESC LIMIT {}) ORDER BY created_at ASC, stored ASC";

/// What the turn sends besides the history: the parts of the system message's context, and the whole
/// manuscript for the scope "full_manuscript".
struct TurnContext {
    // The order of the parts is the order in the system message: book context first, then the
    // chapter.
    std::vector<std::string> parts;
    // Stays empty for other scopes. It travels as its own member of the request body and not
    // inside the system message.
    std::optional<std::string> manuscript;
};

// Adds the book-wide part if at least one of the two flags is set. With both off it returns before
// reading anything, and an empty result adds no bare heading.
Result<void> add_book_context(const db::Database& database, const ChatTurn& turn, TurnContext& context) {
    if (!turn.include_story_bible && !turn.include_author_blueprint) {
        return {};
    }
    Result<std::string> book = get_book_wide_context(database, turn.project_id, turn.include_story_bible,
                                                     turn.include_author_blueprint);
    if (!book) {
        return book.error();
    }
    if (!book->empty()) {
        context.parts.push_back(fmt::format("{}{}", book_context_heading, *book));
    }
    return {};
}

/// The text of the chapter file of `chapter_id`, whichever project its row belongs to.
Result<std::string> chapter_text(const db::Database& database, std::string_view project_path,
                                 const std::string& chapter_id) {
    // The lock belongs to a temporary and is released at the end of this statement, so the chapter
    // file is read without holding it.
    Result<std::string> file_path = chapter_file_path(*database.lock(), chapter_id);
    if (!file_path) {
        return file_path.error();
    }
    return read_chapter_content(project_path, *file_path);
}

// Picks one of three outcomes by scope: the full manuscript goes into its own field, a chapter
// with an id becomes a context part, and everything else adds nothing and still succeeds.
Result<void> add_scope_context(const db::Database& database, const ChatTurn& turn, TurnContext& context) {
    if (turn.context_scope == full_manuscript_scope) {
        Result<std::string> manuscript = get_full_manuscript(turn.project_id, turn.project_path);
        if (!manuscript) {
            return manuscript.error();
        }
        context.manuscript = std::move(manuscript).value();
        return {};
    }
    // The chapter scope without a chapter id is accepted here, and the turn simply goes out
    // without chapter text.
    if (turn.context_scope != chapter_chat_scope || !turn.chapter_id) {
        return {};
    }
    Result<std::string> text = chapter_text(database, turn.project_path, *turn.chapter_id);
    if (!text) {
        return text.error();
    }
    context.parts.push_back(fmt::format("{}{}", chapter_heading, *text));
    return {};
}

/// The thread's newest messages, oldest first.
Result<std::vector<HistoryEntry>> read_history(const db::Database& database, std::string_view chat_id) {
    // The row limit is formatted in from a constant, while the chat id is bound as a parameter.
    return database.lock()->query_rows(fmt::format(recent_messages_statement, chat_history_limit), {chat_id},
                                       [](db::Row& row) {
                                           return HistoryEntry{row.text(0), row.text(1)};
                                       });
}

// Without parts the prompt goes out alone. With a book part and a chapter part, the result is the
// prompt, the context sentence, the book part and the chapter part, separated by blank lines.
std::string system_message(const std::vector<std::string>& parts) {
    if (parts.empty()) {
        return std::string(chat_system_prompt);
    }
    return fmt::format("{}\n\nHere is the context:\n\n{}", chat_system_prompt,
                       fmt::join(parts, part_separator));
}

} // namespace

// Copies the views into an owning turn. A flag that was not given counts as false, and with a null
// app the stream gathers its text without emitting events.
Result<ChatResponse> ai_chat(std::string_view project_id, std::string_view project_path,
                             std::string_view message, std::string_view context_scope,
                             const std::optional<std::string>& chapter_id, std::string_view api_key,
                             std::string_view model, const std::optional<std::string>& chat_id,
                             std::optional<bool> include_story_bible,
                             std::optional<bool> include_author_blueprint, AppHandle* app) {
    const ChatTurn turn{.project_id = std::string(project_id),
                        .project_path = std::string(project_path),
                        .message = std::string(message),
                        .context_scope = std::string(context_scope),
                        .chapter_id = chapter_id,
                        .api_key = std::string(api_key),
                        .model = std::string(model),
                        .chat_id = chat_id,
                        .include_story_bible = include_story_bible.value_or(false),
                        .include_author_blueprint = include_author_blueprint.value_or(false)};
    return run_chat_turn(turn, app);
}

Result<ChatResponse> run_chat_turn(const ChatTurn& turn, AppHandle* app) {
    Result<db::Database> database = db::Database::open(db::project_database_path(turn.project_path));
    if (!database) {
        return database.error();
    }
    // The thread is known before the answer is paid for; storing checks it again.
    Result<std::string> chat_id = resolve_chat_id(*database->lock(), turn.project_id, turn.chat_id);
    if (!chat_id) {
        return chat_id.error();
    }
    TurnContext context;
    // This order decides the order of the parts in the system message. The first failure ends the
    // turn before any request is made.
    for (const auto add : {add_book_context, add_scope_context}) {
        if (Result<void> added = add(*database, turn, context); !added) {
            return added.error();
        }
    }
    // Read before the new question is stored, so the history holds earlier messages only and the
    // question appears once, as the body's "message".
    Result<std::vector<HistoryEntry>> history = read_history(*database, *chat_id);
    if (!history) {
        return history.error();
    }
    const sorted_json body =
        chat_request_body(turn, system_message(context.parts),
                          truncate_chat_history(std::move(history).value()), context.manuscript);
    Result<ServiceRequest> request = ServiceRequest::create(Route::Chat);
    if (!request) {
        return request.error();
    }
    ChatStream stream(app);
    if (Result<void> relayed = relay_answer(*request, body, turn.api_key, stream); !relayed) {
        return relayed.error();
    }
    // Reached only after the whole answer was relayed without error, so a broken stream stores
    // neither the question nor the partial text.
    return store_turn(*database, turn, stream);
}

// Drops the oldest entries until the contents fit the byte limit or only the guaranteed number is
// left, so a few long entries may still exceed the limit. With a limit of 100 bytes and 2 entries
// kept, sizes 60, 50, 30 and 20 add up to 160; dropping the first leaves exactly 100, and three
// entries remain. Sizes are bytes, not characters, and roles are not counted.
std::vector<HistoryEntry> truncate_chat_history(std::vector<HistoryEntry> history) {
    std::size_t total = 0;
    for (const HistoryEntry& entry : history) {
        total += entry.content.size();
    }
    std::size_t dropped = 0;
    // An entry is dropped only while more than the kept number remain, so the subtraction cannot
    // wrap and the index stays in range.
    while (total > chat_history_byte_limit && history.size() - dropped > chat_history_kept) {
        total -= history[dropped].content.size();
        ++dropped;
    }
    // The dropped entries are erased in one go, which moves the rest only once.
    history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(dropped));
    return history;
}

sorted_json chat_request_body(const ChatTurn& turn, std::string_view system_message,
                              const std::vector<HistoryEntry>& history,
                              const std::optional<std::string>& manuscript) {
    // Starting from an array makes an empty history go out as [] and not as null.
    sorted_json entries = sorted_json::array();
    for (const HistoryEntry& entry : history) {
        entries.push_back({{"role", entry.role}, {"content", entry.content}});
    }
    sorted_json body = {{"contextScope", turn.context_scope},
                        {"conversationHistory", std::move(entries)},
                        {"message", turn.message},
                        {"model", turn.model},
                        {"stream", true},
                        {"systemMessage", system_message}};
    // The key is left out entirely when there is no manuscript, instead of being sent as null.
    if (manuscript) {
        body["manuscriptContext"] = *manuscript;
    }
    return body;
}

} // namespace vorlith::ai
