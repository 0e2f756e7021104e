// SPDX-License-Identifier: MIT
#include "commands/ai/ai.hpp"
#include "commands/ai/editing.hpp"

namespace vorlith::ai {

// Asks the service for a suggestion on a selected passage, giving it the chapter around the
// passage and the writer's prompt. The command copies its arguments into a SelectionSuggestion and
// calls run_selection_suggestion with default settings. That function settles the chapter text
// first, then posts, parses and returns the message, stopping at the first step that fails.
Result<std::string> get_ai_suggestion(std::string_view chapter_id, std::string_view project_path,
                                      std::string_view selection, std::string_view prompt,
                                      std::string_view api_key, std::string_view model,
                                      const std::optional<std::string>& chapter_content) {
    return run_selection_suggestion(SelectionSuggestion{.chapter_id = std::string(chapter_id),
                                                        .project_path = std::string(project_path),
                                                        .selection = std::string(selection),
                                                        .prompt = std::string(prompt),
                                                        .api_key = std::string(api_key),
                                                        .model = std::string(model),
                                                        .chapter_content = chapter_content},
                                    CallSettings{});
}

Result<std::string> run_selection_suggestion(const SelectionSuggestion& suggestion,
                                             const CallSettings& settings) {
    Result<std::string> chapter =
        chapter_text_to_send(suggestion.project_path, suggestion.chapter_id, suggestion.chapter_content);
    if (!chapter) {
        return chapter.error();
    }
    const sorted_json body = {{"chapterContent", std::move(chapter).value()},
                              {"model", suggestion.model},
                              {"prompt", suggestion.prompt},
                              {"selection", suggestion.selection}};
    // This route allows 300 seconds before the timeout scale is applied, and a refused request is
    // reported with "AI suggestion failed: " in front of the service's answer.
    Result<HttpResponse> answer = post(Route::AiSuggestion, body, suggestion.api_key, settings);
    if (!answer) {
        return answer.error();
    }
    Result<sorted_json> value = parse_answer(*answer);
    if (!value) {
        return value.error();
    }
    // An answer without a string message gives an empty suggestion and not an error, so callers
    // must be ready for empty text.
    const std::string* message = message_of(*value);
    return message != nullptr ? *message : std::string();
}

} // namespace vorlith::ai
