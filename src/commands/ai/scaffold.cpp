// SPDX-License-Identifier: MIT
#include "commands/ai/scaffold.hpp"
#include "commands/ai/progress.hpp"

#include <fmt/format.h>

namespace vorlith::ai {

namespace {

// Carries out one turn of the scaffolding conversation. The history arrives as JSON text, is
// parsed and checked, gets the new user message appended, and is posted with the model and system
// prompt; the text of the answer becomes a ChatResponse. A progress block is printed before the
// request and another after a usable answer, so a failed turn shows at most the first. The
// conversation is not stored here, so the caller must send it in full each time.
constexpr std::size_t scaffold_request_rule_width = 34;
constexpr std::size_t scaffold_complete_rule_width = 32;

// Gives both kinds of bad history the same opening words. Empty text, for example, ends as "Failed
// to parse conversation history: the text is empty".
Error history_failure(std::string_view reason) {
    return fail(fmt::format("Failed to parse conversation history: {}", reason));
}

/// The conversation as a JSON array of any values.
Result<sorted_json> parse_conversation(std::string_view text) {
    Result<sorted_json> conversation = read_json_text(text, "the text");
    if (!conversation) {
        return history_failure(conversation.error().message);
    }
    // Valid JSON is not enough: run_scaffold_turn appends with push_back, which throws on an
    // object, a string or a number.
    if (!conversation->is_array()) {
        return history_failure(invalid_type_reason(json(*conversation), "a sequence"));
    }
    return conversation;
}

/// The answer's text: `message`, or `response` only when there is no `message`; it must be a string.
const std::string* answer_text_of(const sorted_json& answer) {
    if (!answer.is_object()) {
        return nullptr;
    }
    auto found = answer.find("message");
    if (found == answer.end()) {
        found = answer.find("response");
    }
    // A message that is present but not a string yields null even if response holds text. The
    // pointer leads into the answer, so it must not outlive it.
    return found != answer.end() && found->is_string() ? &found->get_ref<const std::string&>() : nullptr;
}

} // namespace

Result<ChatResponse> scaffold_chat(std::string_view /*project_id*/, std::string_view /*project_path*/,
                                   std::string_view message, std::string_view conversation_history,
                                   std::string_view system_prompt, std::string_view model,
                                   std::string_view api_key) {
    return run_scaffold_turn(ScaffoldTurn{.message = std::string(message),
                                          .conversation_history = std::string(conversation_history),
                                          .system_prompt = std::string(system_prompt),
                                          .model = std::string(model),
                                          .api_key = std::string(api_key)},
                             CallSettings{});
}

Result<ChatResponse> run_scaffold_turn(const ScaffoldTurn& turn, const CallSettings& settings) {
    Result<sorted_json> conversation = parse_conversation(turn.conversation_history);
    if (!conversation) {
        return conversation.error();
    }
    // The message is added before the length is printed, so a history of 4 entries is reported as
    // 5 messages. The size also has to be read before the conversation is moved into the body
    // below.
    conversation->push_back({{"content", turn.message}, {"role", "user"}});
    write_progress_block(settings.progress, scaffold_request_heading,
                         {fmt::format("📊 Model: {}", turn.model),
                          fmt::format("📝 Conversation length: {} messages", conversation->size())},
                         scaffold_request_rule_width);
    const sorted_json body = {{"conversationHistory", std::move(conversation).value()},
                              {"model", turn.model},
                              {"systemPrompt", turn.system_prompt}};
    Result<HttpResponse> answer = post(Route::Scaffold, body, turn.api_key, settings);
    if (!answer) {
        return answer.error();
    }
    Result<sorted_json> value = parse_answer(*answer);
    if (!value) {
        return value.error();
    }
    const std::string* text = answer_text_of(*value);
    // A turn without text is an error here, not an empty reply.
    if (text == nullptr) {
        return fail("No message in response");
    }
    ChatResponse response = chat_response(*value, *text, turn.model, std::string(scaffold_chat_id));
    write_progress_block(
        settings.progress, scaffold_complete_heading,
        {total_cost_line(response.cost_usd), fmt::format("📊 Tokens used: {}", response.tokens_used)},
        scaffold_complete_rule_width);
    return response;
}

} // namespace vorlith::ai
