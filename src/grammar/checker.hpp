// SPDX-License-Identifier: MIT
#pragma once

#include "grammar/dialect.hpp"
#include "grammar/document.hpp"
#include "grammar/lexicon.hpp"
#include "grammar/lint.hpp"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vorlith::grammar {

class LintConfig;

struct Rule;

/// A rule's check: appends its findings over the document in its own order.
using RuleRun = void (*)(const Rule& rule, const Document& doc, const LintConfig& config,
                         std::vector<Lint>& out);

/// One rule of the checker. Its name (stable CamelCase ASCII) and kind never change once shipped: the
/// interface stores names in the writer's ignore list. The kind of its findings is set from the rule.
struct Rule {
    std::string_view name;
    LintKind kind = LintKind::Miscellaneous;
    bool on_by_default = true;
    RuleRun run = nullptr;
};

/// A dialect, the lexicon and the on/off setting of every rule of a rule set.
class LintConfig {
public:
    /// Every rule of `rules` at its default; `rules` and `lexicon` must outlive the configuration.
    LintConfig(Dialect dialect, std::span<const Rule> rules, const Lexicon& lexicon);

    /// The spelling conventions checked against.
    Dialect dialect() const { return m_dialect; }
    /// The dictionary the rules look words up in.
    const Lexicon& lexicon() const { return m_lexicon; }
    /// Every rule of the set, enabled or not, in registration order.
    std::span<const Rule> rules() const { return m_rules; }

    /// Switches the rule of that exact name on or off; an unknown name changes nothing.
    void set_rule_enabled(std::string_view name, bool enabled);

    /// True when the rule at `index` of `rules()` runs.
    bool is_enabled(std::size_t index) const { return m_enabled[index]; }

private:
    Dialect m_dialect;
    std::span<const Rule> m_rules;
    const Lexicon& m_lexicon;
    std::vector<bool> m_enabled;
};

/// Runs every enabled rule over the document; groups without findings are left out.
LintsByRule lint(const Document& doc, const LintConfig& config);

/// Appends a finding over the scalar values [start, end) with its message and suggestions.
void add_lint(std::vector<Lint>& out, std::size_t start, std::size_t end, std::string message,
              std::vector<Suggestion> suggestions = {});

} // namespace vorlith::grammar
