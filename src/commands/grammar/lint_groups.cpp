// SPDX-License-Identifier: MIT
#include "commands/grammar/lint_groups.hpp"

#include "grammar/rules.hpp"

namespace vorlith {

// Turns a text and a locale into lint findings, building one configuration per distinct locale
// string and reusing it for later checks. lint_text finds or builds that configuration under
// m_mutex, parses the text with the same lexicon, runs the linter and passes its result to
// to_vesker_lints.
grammar::Dialect dialect_for_locale(std::string_view locale) {
    if (locale == "en-GB") {
        return grammar::Dialect::British;
    }
    if (locale == "en-CA") {
        return grammar::Dialect::Canadian;
    }
    if (locale == "en-AU") {
        return grammar::Dialect::Australian;
    }
    return grammar::Dialect::American;
}

LintGroups::LintGroups(std::span<const grammar::Rule> rules, const grammar::Lexicon& lexicon)
    : m_rules(rules), m_lexicon(lexicon) {}

std::vector<VeskerLint> LintGroups::lint_text(const std::string& text, const std::string& locale,
                                              const std::vector<std::string>& disabled) {
    const std::lock_guard lock(m_mutex);
    auto found = m_configs.find(locale);
    if (found == m_configs.end()) {
        auto config = std::make_unique<grammar::LintConfig>(dialect_for_locale(locale), m_rules, m_lexicon);
        for (const std::string_view name : always_off_rules) {
            config->set_rule_enabled(name, false);
        }
        ++m_builds;
        found = m_configs.emplace(locale, std::move(config)).first;
    }
    const grammar::Document doc = grammar::parse_plain_english(text, m_lexicon);
    // The disabled names filter the findings after linting and are not set on the configuration,
    // because later checks of the same locale share it and may come with another list.
    return to_vesker_lints(doc.chars, grammar::lint(doc, *found->second), disabled);
}

std::size_t LintGroups::config_builds() const {
    const std::lock_guard lock(m_mutex);
    return m_builds;
}

LintGroups& lint_groups() {
    static LintGroups groups(grammar::builtin_rules(), grammar::builtin_lexicon());
    return groups;
}

} // namespace vorlith
