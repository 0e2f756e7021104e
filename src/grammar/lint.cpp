// SPDX-License-Identifier: MIT
#include "grammar/lint.hpp"

#include <array>

namespace vorlith::grammar {

namespace {

// Indexed by the enumerator's value, so the order must follow LintKind's declaration: WordChoice
// has the value 19 and takes the last of the 20 slots.
constexpr std::array<std::string_view, 20> kind_names = {
    "Agreement",   "BoundaryError", "Capitalization", "Eggcorn",       "Enhancement",
    "Formatting",  "Grammar",       "Malapropism",    "Miscellaneous", "Nonstandard",
    "Punctuation", "Readability",   "Redundancy",     "Regionalism",   "Repetition",
    "Spelling",    "Style",         "Typo",           "Usage",         "WordChoice",
};

} // namespace

std::string_view lint_kind_name(LintKind kind) {
    // A value outside the table makes at() throw std::out_of_range.
    return kind_names.at(static_cast<std::size_t>(kind));
}

Suggestion replace_with(std::string text) {
    return Suggestion{Suggestion::Action::Replace, std::move(text)};
}

} // namespace vorlith::grammar
