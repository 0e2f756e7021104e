// SPDX-License-Identifier: MIT
#include "commands/ai/progress.hpp"

#include <fmt/format.h>

namespace vorlith::ai {

// Builds the text blocks that commands print as progress: the cost and usage lines are made as
// plain strings, and write_progress_block joins them under a heading and sends them to the stream.
std::string total_cost_line(double cost_usd) {
    // A cost of 0.0123 gives $0.012300 (1.2300¢), since cents are dollars times 100.
    return fmt::format("💵 Total cost: ${:.6f} (${:.4f}¢)", cost_usd, cost_usd * 100);
}

std::vector<std::string> usage_lines(const ChatResponse& response) {
    return {fmt::format("📊 Model: {}", response.model),
            fmt::format("📥 Total tokens: {}", response.tokens_used), total_cost_line(response.cost_usd)};
}

void write_progress_block(std::ostream& out, std::string_view heading, const std::vector<std::string>& lines,
                          std::size_t rule_width) {
    std::string block = fmt::format("\n{}\n", heading);
    for (const std::string& line : lines) {
        block.append(line).append("\n");
    }
    block.append(rule_width, '=').append("\n\n");
    out << block << std::flush;
}

} // namespace vorlith::ai
