// SPDX-License-Identifier: MIT
#include "commands/ai/ai.hpp"
#include "commands/ai/editing.hpp"
#include "commands/ai/progress.hpp"

namespace vorlith::ai {

namespace {

// Runs a line edit: it fetches the author blueprint if wanted, sends the passage with its optional
// context, and reports the usage. The row function packs its arguments into a LineEdit; the run
// function then calls blueprint_to_send, line_edit_body, post and edit_response in that order, and
// stops at the first error. Optional texts pass through this helper, which keeps an absent text
// (null) apart from an empty one ("").
sorted_json text_or_null(const std::optional<std::string>& text) {
    return text ? sorted_json(*text) : sorted_json(nullptr);
}

/// The project's author blueprint when asked for and readable; the database is opened in any case.
Result<std::optional<std::string>> blueprint_to_send(const LineEdit& edit) {
    // Since the connection is opened before the flag is looked at, a project database that cannot
    // be opened fails the edit even when no blueprint is wanted.
    return db::with_project_connection(
        edit.project_path, [&](db::Connection& connection) -> Result<std::optional<std::string>> {
            std::optional<std::string> none;
            if (!edit.include_author_blueprint) {
                return none;
            }
            Result<std::optional<std::string>> blueprint =
                read_newest_text(connection, author_blueprint_statement, edit.project_id);
            // A failed read is treated like a blueprint not asked for: the edit goes on and sends
            // null.
            return blueprint ? *blueprint : none;
        });
}

} // namespace

Result<ChatResponse> line_edit(std::string_view project_id, std::string_view project_path,
                               std::string_view text, bool include_author_blueprint, std::string_view api_key,
                               std::string_view model, const std::optional<std::string>& context_paragraph,
                               const std::optional<std::string>& story_bible,
                               const std::optional<std::string>& user_instruction,
                               std::optional<bool> json_format) {
    return run_line_edit(LineEdit{.project_id = std::string(project_id),
                                  .project_path = std::string(project_path),
                                  .text = std::string(text),
                                  .include_author_blueprint = include_author_blueprint,
                                  .api_key = std::string(api_key),
                                  .model = std::string(model),
                                  .context_paragraph = context_paragraph,
                                  .story_bible = story_bible,
                                  .user_instruction = user_instruction,
                                  .json_format = json_format},
                         CallSettings{});
}

sorted_json line_edit_body(const LineEdit& edit, const std::optional<std::string>& author_blueprint) {
    return {{"authorBlueprint", text_or_null(author_blueprint)},
            {"contextParagraph", text_or_null(edit.context_paragraph)},
            {"instruction", text_or_null(edit.user_instruction)},
            {"jsonFormat", edit.json_format.value_or(true)},
            {"model", edit.model},
            {"storyBible", text_or_null(edit.story_bible)},
            {"text", edit.text}};
}

Result<ChatResponse> run_line_edit(const LineEdit& edit, const CallSettings& settings) {
    Result<std::optional<std::string>> blueprint = blueprint_to_send(edit);
    // Two layers: the Result fails when the database step failed, while a successful Result may
    // still hold no text.
    if (!blueprint) {
        return blueprint.error();
    }
    Result<HttpResponse> answer =
        post(Route::LineEdit, line_edit_body(edit, *blueprint), edit.api_key, settings);
    if (!answer) {
        return answer.error();
    }
    Result<ChatResponse> response = edit_response(*answer, edit.model);
    if (!response) {
        return response.error();
    }
    std::vector<std::string> lines = usage_lines(*response);
    // The flag decides, not the text found, so the note also appears when null was sent. It comes
    // after the usage lines.
    if (edit.include_author_blueprint) {
        lines.emplace_back(blueprint_note);
    }
    // Written last, so an edit that failed at any step leaves no block.
    write_progress_block(settings.progress, line_edit_heading, lines, edit_rule_width);
    return response;
}

} // namespace vorlith::ai
