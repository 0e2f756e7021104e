// SPDX-License-Identifier: MIT
#pragma once

#include "core/json.hpp"
#include "grammar/lint.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

/// One offline finding as the interface receives it: offsets in UTF-16 code units, the flagged text, the
/// checker's message, at most five replacement texts, the rule's name and the finding's kind.
struct VeskerLint {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::string text;
    std::string message;
    std::vector<std::string> suggestions;
    std::string rule_id;
    std::string kind;
};

/// The object with keys start, end, text, message, suggestions, ruleId, kind in that order.
void to_json(json& out, const VeskerLint& lint);

/// Converts the checker's findings over `chars`: groups named in `disabled` (exact names) are skipped,
/// spans are cut at the text's end and dropped when empty, offsets become UTF-16 units, suggestions are
/// rendered as replacement texts, and the records are sorted stably by start.
std::vector<VeskerLint> to_vesker_lints(std::u32string_view chars, const grammar::LintsByRule& groups,
                                        const std::vector<std::string>& disabled);

} // namespace vorlith
