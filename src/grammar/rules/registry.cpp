// SPDX-License-Identifier: MIT
#include "grammar/rules.hpp"

#include "grammar/rules/rule_runs.hpp"

namespace vorlith::grammar {

namespace {

const Rule builtin[] = {
    {.name = "DecadeApostrophe", .kind = LintKind::Punctuation, .run = rules::decade_apostrophe},
    {.name = "DialectSpelling", .kind = LintKind::Regionalism, .run = rules::dialect_spelling},
    {.name = "DoublePunctuation", .kind = LintKind::Punctuation, .run = rules::double_punctuation},
    {.name = "LongSentences", .kind = LintKind::Readability, .run = rules::long_sentences},
    {.name = "RepeatedWords", .kind = LintKind::Repetition, .run = rules::repeated_words},
    {.name = "SentenceCapitalization",
     .kind = LintKind::Capitalization,
     .run = rules::sentence_capitalization},
    {.name = "Spaces", .kind = LintKind::Formatting, .run = rules::spaces},
    {.name = "SpellCheck", .kind = LintKind::Spelling, .run = rules::spell_check},
    {.name = "UnbalancedBrackets", .kind = LintKind::Formatting, .run = rules::unbalanced_brackets},
};

} // namespace

std::span<const Rule> builtin_rules() {
    return builtin;
}

} // namespace vorlith::grammar
