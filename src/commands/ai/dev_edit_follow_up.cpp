// SPDX-License-Identifier: MIT
#include "commands/ai/dev_edit.hpp"
#include "commands/ai/progress.hpp"

namespace vorlith::ai {

namespace {

// Answers an author's question about an earlier developmental edit with a single request. The row
// function copies its arguments into a DevEditFollowUp, and the run function builds the body,
// posts it and turns the reply into a ChatResponse. The body pairs a system message, made of the
// two constants below around the edit text, with a filtered copy of the conversation. Nothing is
// kept between calls, so the caller passes the edit and the whole conversation each time.
constexpr std::string_view system_message_start =
    "You are a developmental editor discussing your editorial feedback with the author. You previously "
    "provided the following developmental edit:\n"
    "\n"
    "---\n"
    "\n";

constexpr std::string_view system_message_end =
    "\n"
    "\n"
    "---\n"
    "\n"
    "Now the author has follow-up questions. Answer them CONCISELY but thoughtfully:\n"
    "\n"
    "- Keep responses focused and to-the-point (2-4 paragraphs typically)\n"
    "- Reference specific parts of your feedback\n"
    "- Provide concrete, actionable suggestions\n"
    "- Use markdown formatting for clarity (headers, lists, bold)\n"
    "- If asked to elaborate, be specific but brief\n"
    "- Avoid writing another full developmental edit - this is a CONVERSATION\n"
    "\n"
    "Remember: The author already has your full editorial letter. They want clarification and discussion, "
    "not a complete re-analysis.";

/// The member `name` of an object item when it is a string, else null.
const std::string* string_member(const json& item, std::string_view name) {
    const auto found = item.find(name);
    // The pointer leads into `item` and copies nothing, so it holds only while the conversation
    // lives unchanged.
    return found != item.end() && found->is_string() ? &found->get_ref<const std::string&>() : nullptr;
}

} // namespace

// The edit id is not looked up: the model sees exactly the `edit_content` the caller hands in.
Result<ChatResponse> dev_edit_follow_up(std::string_view /*project_id*/, std::string_view /*project_path*/,
                                        std::string_view /*edit_id*/, std::string_view edit_content,
                                        const json& conversation, std::string_view message,
                                        std::string_view api_key, std::string_view model) {
    return run_dev_edit_follow_up(DevEditFollowUp{.edit_content = std::string(edit_content),
                                                  .conversation = conversation,
                                                  .message = std::string(message),
                                                  .api_key = std::string(api_key),
                                                  .model = std::string(model)},
                                  CallSettings{});
}

// The edit goes in unchanged. Both constants carry their own blank lines, so "Good pacing." ends
// up as "---\n\nGood pacing.\n\n---".
std::string follow_up_system_message(std::string_view edit_content) {
    std::string text(system_message_start);
    text.append(edit_content).append(system_message_end);
    return text;
}

sorted_json follow_up_history(const json& conversation) {
    sorted_json history = sorted_json::array();
    // Anything but an array, null included, counts as no history, and the request then carries an
    // empty list.
    if (!conversation.is_array()) {
        return history;
    }
    for (const json& item : conversation) {
        if (!item.is_object()) {
            continue;
        }
        const std::string* role = string_member(item, "role");
        const std::string* content = string_member(item, "content");
        // An item lacking either string is dropped without an error and the others keep their
        // order: {"role": "user"} alone adds nothing. Further members of an item are not copied,
        // and the role's value is not checked.
        if (role != nullptr && content != nullptr) {
            history.push_back({{"content", *content}, {"role", *role}});
        }
    }
    return history;
}

Result<ChatResponse> run_dev_edit_follow_up(const DevEditFollowUp& follow_up, const CallSettings& settings) {
    // The new question travels under "message" and is not added to the history here, so a
    // conversation that already holds it would send it twice.
    const sorted_json body = {{"conversationHistory", follow_up_history(follow_up.conversation)},
                              {"feature", "dev_edit_follow_up"},
                              {"message", follow_up.message},
                              {"model", follow_up.model},
                              {"stream", false},
                              {"systemMessage", follow_up_system_message(follow_up.edit_content)}};
    Result<HttpResponse> answer = post(Route::DevEditFollowUp, body, follow_up.api_key, settings);
    if (!answer) {
        return answer.error();
    }
    Result<ChatResponse> response = edit_response(*answer, follow_up.model);
    if (!response) {
        return response.error();
    }
    // Reached only when both the request and the reading of its answer succeeded; a failed call
    // prints no block.
    write_progress_block(settings.progress, follow_up_heading, usage_lines(*response), follow_up_rule_width);
    return response;
}

} // namespace vorlith::ai
