// SPDX-License-Identifier: MIT
#include "models/chat_response.hpp"

#include <cmath>

namespace vorlith {

// Writes an AI answer as a JSON object; JSON has no number for infinity or NaN, so such a cost
// becomes null.
void to_json(json& out, const ChatResponse& response) {
    out = json::object();
    out["message"] = response.message;
    out["tokens_used"] = response.tokens_used;
    out["cost_usd"] = std::isfinite(response.cost_usd) ? json(response.cost_usd) : json(nullptr);
    out["model"] = response.model;
    out["chat_id"] = response.chat_id;
}

} // namespace vorlith
