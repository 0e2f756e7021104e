// SPDX-License-Identifier: MIT
#pragma once

// The one-shot editing passes: the service copy edits a chapter, line edits a passage, rewrites a selection
// or continues the text before the caret. Each sends one request and stores nothing; the row functions run
// with the default settings.

#include "commands/ai/service.hpp"
#include "core/result.hpp"
#include "models/chat_response.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace vorlith::ai {

/// The heading of the copy edit's progress block.
inline constexpr std::string_view copy_edit_heading = "📝 ===== COPY EDIT COMPLETE (via backend) =====";
/// The heading of the line edit's progress block.
inline constexpr std::string_view line_edit_heading = "✨ ===== LINE EDIT COMPLETE (via backend) =====";
/// The line the line edit's block holds whenever the author blueprint was asked for.
inline constexpr std::string_view blueprint_note = "📝 Note: Author Blueprint included in context";
/// The width of the editing passes' closing rule.
inline constexpr std::size_t edit_rule_width = 47;

/// The arguments of one copy edit.
struct CopyEdit {
    std::string project_path;
    std::string chapter_id;
    /// The text to edit; none, or only White_Space: the chapter file.
    std::optional<std::string> chapter_content;
    std::string api_key;
    std::string model;
};

/// The `copy_edit` row; the project id plays no part.
Result<ChatResponse> copy_edit(std::string_view project_id, std::string_view project_path,
                               std::string_view chapter_id, const std::optional<std::string>& chapter_content,
                               std::string_view api_key, std::string_view model);

/// Sends the chapter's text to "copy-edit" with the locale "en-US"; the answer as a `ChatResponse` with
/// its progress block on `settings.progress`.
Result<ChatResponse> run_copy_edit(const CopyEdit& edit, const CallSettings& settings);

/// The arguments of one line edit.
struct LineEdit {
    std::string project_id;
    std::string project_path;
    std::string text;
    bool include_author_blueprint = false;
    std::string api_key;
    std::string model;
    std::optional<std::string> context_paragraph;
    std::optional<std::string> story_bible;
    std::optional<std::string> user_instruction;
    /// None: true.
    std::optional<bool> json_format;
};

/// The `line_edit` row.
Result<ChatResponse> line_edit(std::string_view project_id, std::string_view project_path,
                               std::string_view text, bool include_author_blueprint, std::string_view api_key,
                               std::string_view model, const std::optional<std::string>& context_paragraph,
                               const std::optional<std::string>& story_bible,
                               const std::optional<std::string>& user_instruction,
                               std::optional<bool> json_format);

/// Opens the project database, reads the author blueprint only when asked (none when it cannot be read)
/// and sends the passage to "line-edit"; the answer's `message` unparsed in a `ChatResponse`, with its
/// progress block on `settings.progress`.
Result<ChatResponse> run_line_edit(const LineEdit& edit, const CallSettings& settings);

/// The body of a line edit's request: all seven keys, absent texts as null.
sorted_json line_edit_body(const LineEdit& edit, const std::optional<std::string>& author_blueprint);

/// The arguments of one selection suggestion.
struct SelectionSuggestion {
    std::string chapter_id;
    std::string project_path;
    std::string selection;
    std::string prompt;
    std::string api_key;
    std::string model;
    /// The chapter text; none, or only White_Space: the chapter file.
    std::optional<std::string> chapter_content;
};

/// The `get_ai_suggestion` row.
Result<std::string> get_ai_suggestion(std::string_view chapter_id, std::string_view project_path,
                                      std::string_view selection, std::string_view prompt,
                                      std::string_view api_key, std::string_view model,
                                      const std::optional<std::string>& chapter_content);

/// Sends the selection, the prompt and the chapter text to "ai-suggestion"; the answer's `message` as it
/// is, or "" when it is not a string. Prints nothing.
Result<std::string> run_selection_suggestion(const SelectionSuggestion& suggestion,
                                             const CallSettings& settings);

/// The words of a system prompt that ask for a drafted section rather than a short continuation.
inline constexpr std::string_view writing_agent_phrase = "AI writing agent";
/// The heading of the block printed before an autocompletion request is sent.
inline constexpr std::string_view autocomplete_request_heading = "✨ ===== AUTOCOMPLETE REQUEST =====";
/// The heading of the block printed after an autocompletion answer.
inline constexpr std::string_view autocomplete_complete_heading = "✨ ===== AUTOCOMPLETE COMPLETE =====";

/// The arguments of one autocompletion.
struct Autocompletion {
    std::string chapter_title;
    std::string context_text;
    std::string system_prompt;
    std::string model;
    std::string user_token;
};

/// The `get_autocomplete_suggestions` row; the project id and path play no part.
Result<sorted_json> get_autocomplete_suggestions(std::string_view project_id, std::string_view project_path,
                                                 std::string_view chapter_title,
                                                 std::string_view context_text,
                                                 std::string_view system_prompt, std::string_view model,
                                                 std::string_view user_token);

/// The route an autocompletion goes by: the longer drafting time-out when `system_prompt` holds
/// `writing_agent_phrase` (case-sensitive), else the short one.
Route autocompletion_route(std::string_view system_prompt);

/// Sends the text before the caret to "autocomplete" with its two progress blocks on `settings.progress`;
/// the answer's JSON value as it came, whatever its shape.
Result<sorted_json> run_autocompletion(const Autocompletion& request, const CallSettings& settings);

} // namespace vorlith::ai
