// SPDX-License-Identifier: MIT
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

namespace vorlith::ai {

/// "💵 Total cost: $" with the cost in dollars to six decimals, then " ($" with it in cents to four
/// decimals and "¢)": the cost line of most progress blocks.
std::string total_cost_line(double cost_usd);

/// Writes one progress block in a single write, so that blocks of concurrent commands do not mix: an empty
/// line, the heading, each line, and a rule of `rule_width` "=" followed by an empty line. Thread-safe on
/// std::cout.
void write_progress_block(std::ostream& out, std::string_view heading,
                          std::initializer_list<std::string> lines, std::size_t rule_width);

} // namespace vorlith::ai
