// SPDX-License-Identifier: MIT
#include "commands/ai/ai.hpp"
#include "commands/ai/editing.hpp"
#include "commands/ai/progress.hpp"

#include <fmt/format.h>

namespace vorlith::ai {

// Sends a chapter's text to the copy-edit route and returns the answer as a ChatResponse.
// copy_edit packs its arguments with default settings for run_copy_edit and ignores the project
// id. The first failure ends the run, so the progress block appears only after an answer was read
// successfully.
Result<ChatResponse> copy_edit(std::string_view /*project_id*/, std::string_view project_path,
                               std::string_view chapter_id, const std::optional<std::string>& chapter_content,
                               std::string_view api_key, std::string_view model) {
    return run_copy_edit(CopyEdit{.project_path = std::string(project_path),
                                  .chapter_id = std::string(chapter_id),
                                  .chapter_content = chapter_content,
                                  .api_key = std::string(api_key),
                                  .model = std::string(model)},
                         CallSettings{});
}

Result<ChatResponse> run_copy_edit(const CopyEdit& edit, const CallSettings& settings) {
    // Comes first so that a failure to get the text returns before any request is sent.
    Result<std::string> text = chapter_text_to_send(edit.project_path, edit.chapter_id, edit.chapter_content);
    if (!text) {
        return text.error();
    }
    // The locale is fixed and does not depend on the caller or the manuscript.
    const sorted_json body = {{"locale", "en-US"}, {"model", edit.model}, {"text", std::move(text).value()}};
    Result<HttpResponse> answer = post(Route::CopyEdit, body, edit.api_key, settings);
    if (!answer) {
        return answer.error();
    }
    Result<ChatResponse> response = edit_response(*answer, edit.model);
    if (!response) {
        return response.error();
    }
    std::vector<std::string> lines = usage_lines(*response);
    // The chapter line is appended after the usage lines, so it closes the list inside the block.
    lines.push_back(fmt::format("📖 Chapter ID: {}", edit.chapter_id));
    write_progress_block(settings.progress, copy_edit_heading, lines, edit_rule_width);
    return response;
}

} // namespace vorlith::ai
