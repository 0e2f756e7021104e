// SPDX-License-Identifier: MIT
#include "grammar/checker.hpp"

#include <array>

namespace vorlith::grammar {

namespace {

// Indexed by the enumerator's value, so the order must match Dialect: 0 is American and 3 is
// Australian.
constexpr std::array<std::string_view, 4> dialect_names = {"American", "British", "Canadian", "Australian"};

} // namespace

std::string_view dialect_name(Dialect dialect) {
    // `at` throws std::out_of_range for a value outside the enumeration.
    return dialect_names.at(static_cast<std::size_t>(dialect));
}

LintConfig::LintConfig(Dialect dialect, std::span<const Rule> rules, const Lexicon& lexicon)
    : m_dialect(dialect), m_rules(rules), m_lexicon(lexicon) {
    m_enabled.reserve(rules.size());
    for (const Rule& rule : rules) {
        // One setting per rule at the same index, which `is_enabled` relies on.
        m_enabled.push_back(rule.on_by_default);
    }
}

void LintConfig::set_rule_enabled(std::string_view name, bool enabled) {
    // The search does not stop at a match, so rules sharing a name switch together.
    for (std::size_t index = 0; index < m_rules.size(); ++index) {
        if (m_rules[index].name == name) {
            m_enabled[index] = enabled;
        }
    }
}

LintsByRule lint(const Document& doc, const LintConfig& config) {
    LintsByRule groups;
    for (std::size_t index = 0; index < config.rules().size(); ++index) {
        if (!config.is_enabled(index)) {
            continue;
        }
        const Rule& rule = config.rules()[index];
        // A fresh list for each rule, so that the kind set below touches only this rule's
        // findings.
        std::vector<Lint> found;
        rule.run(rule, doc, config, found);
        if (found.empty()) {
            continue;
        }
        for (Lint& finding : found) {
            finding.kind = rule.kind;
        }
        // Looked up only once there are findings, since the lookup itself creates the group. Rules
        // sharing a name append to one group in registration order.
        std::vector<Lint>& group = groups[std::string(rule.name)];
        group.insert(group.end(), std::make_move_iterator(found.begin()),
                     std::make_move_iterator(found.end()));
    }
    return groups;
}

void add_lint(std::vector<Lint>& out, std::size_t start, std::size_t end, std::string message,
              std::vector<Suggestion> suggestions) {
    // The kind is provisional; `lint` replaces it with the rule's.
    out.push_back(Lint{start, end, LintKind::Miscellaneous, std::move(message), std::move(suggestions)});
}

} // namespace vorlith::grammar
