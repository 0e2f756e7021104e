// SPDX-License-Identifier: MIT
#include "commands/ai/editing.hpp"
#include "commands/ai/progress.hpp"

#include <fmt/format.h>

namespace vorlith::ai {

namespace {

constexpr std::size_t request_rule_width = 34;
constexpr std::size_t complete_rule_width = 35;

} // namespace

// The project id and path are unnamed because nothing here uses them: the request is built from
// the chapter title, context, prompt, model and token alone. The views are copied into an owning
// Autocompletion, and default CallSettings go with it.
Result<sorted_json> get_autocomplete_suggestions(std::string_view /*project_id*/,
                                                 std::string_view /*project_path*/,
                                                 std::string_view chapter_title,
                                                 std::string_view context_text,
                                                 std::string_view system_prompt, std::string_view model,
                                                 std::string_view user_token) {
    return run_autocompletion(Autocompletion{.chapter_title = std::string(chapter_title),
                                             .context_text = std::string(context_text),
                                             .system_prompt = std::string(system_prompt),
                                             .model = std::string(model),
                                             .user_token = std::string(user_token)},
                              CallSettings{});
}

// The prompt text alone picks the route: the phrase may stand anywhere in it, but must match byte
// for byte, including case.
Route autocompletion_route(std::string_view system_prompt) {
    return system_prompt.find(writing_agent_phrase) != std::string_view::npos ? Route::AutocompleteDraft
                                                                              : Route::Autocomplete;
}

Result<sorted_json> run_autocompletion(const Autocompletion& request, const CallSettings& settings) {
    // The request is created before any progress is written, so a failure here prints no heading
    // and sends nothing.
    Result<ServiceRequest> service =
        ServiceRequest::create(autocompletion_route(request.system_prompt), settings);
    if (!service) {
        return service.error();
    }
    write_progress_block(settings.progress, autocomplete_request_heading,
                         {fmt::format("📖 Chapter: {}", request.chapter_title),
                          fmt::format("📊 Model: {}", request.model),
                          fmt::format("📝 Context length: {} chars", request.context_text.size())},
                         request_rule_width);
    // Each inner pair starts with a string, which makes the JSON library build an object instead
    // of an array. The token stays out of the body and is handed to send separately.
    const sorted_json body = {{"chapterTitle", request.chapter_title},
                              {"contextText", request.context_text},
                              {"model", request.model},
                              {"systemPrompt", request.system_prompt}};
    Result<HttpResponse> answer = service->send(body, request.user_token);
    if (!answer) {
        return answer.error();
    }
    Result<sorted_json> value = parse_answer(*answer);
    if (!value) {
        return value.error();
    }
    // Written only once the answer has been parsed, so a failed call leaves the request block
    // without this one. Six decimals keep small costs visible: 0.00042 prints as $0.000420.
    write_progress_block(settings.progress, autocomplete_complete_heading,
                         {fmt::format("💵 Cost: ${:.6f}", cost_of(*value)),
                          fmt::format("📊 Tokens: {}", tokens_used_of(*value))},
                         complete_rule_width);
    return value;
}

} // namespace vorlith::ai
