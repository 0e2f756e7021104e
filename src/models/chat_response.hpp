// SPDX-License-Identifier: MIT
#pragma once

#include "core/json.hpp"

#include <cstdint>
#include <string>

namespace vorlith {

/// The result of the AI text commands: the service's answer text, what it reports for the call, the model
/// the command sent and the chat thread it belongs to ("" for the editing passes).
struct ChatResponse {
    std::string message;
    std::int32_t tokens_used = 0;
    double cost_usd = 0;
    std::string model;
    std::string chat_id;
};

/// Keys in field order; a cost that is not finite is written as null.
void to_json(json& out, const ChatResponse& response);

} // namespace vorlith
