// SPDX-License-Identifier: MIT
#include "commands/ai/progress.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace vorlith::ai {
namespace {

// Pins the exact text of the progress output: the cost line on its own, then a whole block with a
// cost line among its lines.
TEST(Progress, CostLineInDollarsAndCents) {
    EXPECT_EQ(total_cost_line(0.0031), "💵 Total cost: $0.003100 ($0.3100¢)");
    EXPECT_EQ(total_cost_line(0), "💵 Total cost: $0.000000 ($0.0000¢)");
    // Each unit is rounded separately: 1.23456789 becomes 1.234568 dollars and 123.4568 cents.
    EXPECT_EQ(total_cost_line(1.23456789), "💵 Total cost: $1.234568 ($123.4568¢)");
    EXPECT_EQ(total_cost_line(0.0000004), "💵 Total cost: $0.000000 ($0.0000¢)");
}

TEST(Progress, BlockIsHeadingLinesAndRuleBetweenEmptyLines) {
    std::ostringstream out;
    // The last argument is the width of the closing rule, 47 equals signs here.
    write_progress_block(out, "📝 ===== COPY EDIT COMPLETE (via backend) =====",
                         {"📊 Model: m", "📥 Total tokens: 12", total_cost_line(0.5)}, 47);
    EXPECT_EQ(out.str(), "\n📝 ===== COPY EDIT COMPLETE (via backend) =====\n📊 Model: m\n📥 Total tokens: 12\n"
                         "💵 Total cost: $0.500000 ($50.0000¢)\n" +
                             std::string(47, '=') + "\n\n");
}

} // namespace
} // namespace vorlith::ai
