// SPDX-License-Identifier: MIT
#pragma once

// One turn of the guided scaffolding conversation: the interface holds the whole conversation and sends
// it with every turn; the command adds the writer's message, asks the service's "scaffold" endpoint and
// keeps nothing.

#include "commands/ai/service.hpp"
#include "core/result.hpp"
#include "models/chat_response.hpp"

#include <string>
#include <string_view>

namespace vorlith::ai {

/// The `chat_id` of every scaffold answer.
inline constexpr std::string_view scaffold_chat_id = "scaffold_chat";
/// The heading of the block printed before a scaffold turn is sent.
inline constexpr std::string_view scaffold_request_heading = "📋 ===== GENERATING SCAFFOLD =====";
/// The heading of the block printed after a scaffold answer.
inline constexpr std::string_view scaffold_complete_heading = "📋 ===== SCAFFOLD COMPLETE =====";

/// The arguments of one scaffold turn.
struct ScaffoldTurn {
    std::string message;
    /// The conversation so far, as the text of a JSON array.
    std::string conversation_history;
    std::string system_prompt;
    std::string model;
    std::string api_key;
};

/// The `scaffold_chat` row; the project id and path play no part.
Result<ChatResponse> scaffold_chat(std::string_view project_id, std::string_view project_path,
                                   std::string_view message, std::string_view conversation_history,
                                   std::string_view system_prompt, std::string_view model,
                                   std::string_view api_key);

/// Appends the message to the conversation (which must be the text of a JSON array; else nothing is
/// sent), sends it to "scaffold" and answers the service's text as a `ChatResponse` with `scaffold_chat_id`,
/// printing a block before and after on `settings.progress`.
Result<ChatResponse> run_scaffold_turn(const ScaffoldTurn& turn, const CallSettings& settings);

} // namespace vorlith::ai
