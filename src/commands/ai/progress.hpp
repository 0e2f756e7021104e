// SPDX-License-Identifier: MIT
#pragma once

#include "models/chat_response.hpp"

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::ai {

/// "💵 Total cost: $" with the cost in dollars to six decimals, then " ($" with it in cents to four
/// decimals and "¢)": the cost line of most progress blocks.
std::string total_cost_line(double cost_usd);

/// "📊 Model: ", "📥 Total tokens: " and the cost line of an answer: the lines most blocks start with.
std::vector<std::string> usage_lines(const ChatResponse& response);

/// Writes one progress block in a single write, so that blocks of concurrent commands do not mix: an empty
/// line, the heading, each line, and a rule of `rule_width` "=" followed by an empty line. Thread-safe on
/// std::cout.
void write_progress_block(std::ostream& out, std::string_view heading, const std::vector<std::string>& lines,
                          std::size_t rule_width);

} // namespace vorlith::ai
