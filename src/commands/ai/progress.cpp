// SPDX-License-Identifier: MIT
#include "commands/ai/progress.hpp"

#include <fmt/format.h>

namespace vorlith::ai {

std::string total_cost_line(double cost_usd) {
    return fmt::format("💵 Total cost: ${:.6f} (${:.4f}¢)", cost_usd, cost_usd * 100);
}

void write_progress_block(std::ostream& out, std::string_view heading,
                          std::initializer_list<std::string> lines, std::size_t rule_width) {
    std::string block = fmt::format("\n{}\n", heading);
    for (const std::string& line : lines) {
        block.append(line).append("\n");
    }
    block.append(rule_width, '=').append("\n\n");
    out << block << std::flush;
}

} // namespace vorlith::ai
