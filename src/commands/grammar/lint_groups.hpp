// SPDX-License-Identifier: MIT
#pragma once

#include "commands/grammar/vesker_lint.hpp"
#include "grammar/checker.hpp"

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

/// The dialect a locale text chooses: "en-GB" British, "en-CA" Canadian, "en-AU" Australian (exact,
/// case-sensitive), anything else American.
grammar::Dialect dialect_for_locale(std::string_view locale);

/// Rules every offline configuration switches off by name.
inline constexpr std::string_view always_off_rules[] = {"SpellCheck", "LongSentences",
                                                        "SentenceCapitalization", "Spaces", "RepeatedWords"};

/// The cache of lint configurations, one per locale text exactly as received, each built whole at its
/// locale's first check and never changed. One lock is held for the whole of each check, so checks run one
/// at a time.
class LintGroups {
public:
    /// Configurations over `rules` and `lexicon`, which must outlive the cache.
    LintGroups(std::span<const grammar::Rule> rules, const grammar::Lexicon& lexicon);

    /// Parses and lints `text` with the locale's configuration (built first when missing) and converts the
    /// findings, leaving out the groups of `disabled`. A rule's exception propagates; the cache stays
    /// usable. Thread-safe.
    std::vector<VeskerLint> lint_text(const std::string& text, const std::string& locale,
                                      const std::vector<std::string>& disabled);

    /// How many configurations have been built; for tests. Thread-safe.
    std::size_t config_builds() const;

private:
    std::span<const grammar::Rule> m_rules;
    const grammar::Lexicon& m_lexicon;
    mutable std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<const grammar::LintConfig>> m_configs;
    std::size_t m_builds = 0;
};

/// The process-wide cache over the built-in rules, created at its first use.
LintGroups& lint_groups();

} // namespace vorlith
