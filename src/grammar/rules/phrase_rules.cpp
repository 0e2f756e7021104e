// SPDX-License-Identifier: MIT
// The rules whose findings come from the phrase tables.
#include "grammar/phrases.hpp"
#include "grammar/rules/rule_runs.hpp"

namespace vorlith::grammar::rules {

void phrases(const Rule& rule, const Document& doc, const LintConfig& config, std::vector<Lint>& out) {
    phrase_book(config.lexicon()).run(rule.name, doc, config, out);
}

} // namespace vorlith::grammar::rules
