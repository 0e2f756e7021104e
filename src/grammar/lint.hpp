// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::grammar {

/// The category of a finding. The names are part of the checker's contract with the interface.
enum class LintKind : std::uint8_t {
    Agreement,
    BoundaryError,
    Capitalization,
    Eggcorn,
    Enhancement,
    Formatting,
    Grammar,
    Malapropism,
    Miscellaneous,
    Nonstandard,
    Punctuation,
    Readability,
    Redundancy,
    Regionalism,
    Repetition,
    Spelling,
    Style,
    Typo,
    Usage,
    WordChoice,
};

/// The category's name as the interface receives it ("WordChoice", ...).
std::string_view lint_kind_name(LintKind kind);

/// One proposed change to a finding's span.
struct Suggestion {
    /// What happens to the span: replaced by `text`, `text` inserted after it, or removed.
    enum class Action : std::uint8_t { Replace, InsertAfter, Remove };

    Action action = Action::Replace;
    std::string text;
};

/// A suggestion that replaces the span with `text`.
Suggestion replace_with(std::string text);

/// One finding: a span of the document in Unicode scalar values (end exclusive), its category, a message
/// and the proposed changes in order of preference.
struct Lint {
    std::size_t start = 0;
    std::size_t end = 0;
    LintKind kind = LintKind::Miscellaneous;
    std::string message;
    std::vector<Suggestion> suggestions;
};

/// The findings of one check, grouped by rule name in byte order; each group in the rule's own order.
using LintsByRule = std::map<std::string, std::vector<Lint>>;

} // namespace vorlith::grammar
