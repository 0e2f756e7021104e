// SPDX-License-Identifier: MIT
#pragma once

#include "grammar/checker.hpp"

#include <vector>

/// The `run` functions of the built-in rules, one family per source file; `builtin_rules` lists them.
namespace vorlith::grammar::rules {

/// Sentences of more than 40 words.
void long_sentences(const Rule&, const Document& doc, const LintConfig& config, std::vector<Lint>& out);
/// A sentence that opens with a lower-case word.
void sentence_capitalization(const Rule&, const Document& doc, const LintConfig& config,
                             std::vector<Lint>& out);
/// Two or more spaces between two marks or words of a line.
void spaces(const Rule&, const Document& doc, const LintConfig& config, std::vector<Lint>& out);
/// The same word twice in a row.
void repeated_words(const Rule&, const Document& doc, const LintConfig& config, std::vector<Lint>& out);
/// ",,", ";;", ".." and a period before a comma after a word that is not an abbreviation.
void double_punctuation(const Rule&, const Document& doc, const LintConfig& config, std::vector<Lint>& out);
/// "1990's" for the decade "1990s".
void decade_apostrophe(const Rule&, const Document& doc, const LintConfig& config, std::vector<Lint>& out);
/// A word spelt as another dialect spells it, with this dialect's spelling.
void dialect_spelling(const Rule&, const Document& doc, const LintConfig& config, std::vector<Lint>& out);
/// A lower-case word the lexicon does not list, with near matches.
void spell_check(const Rule&, const Document& doc, const LintConfig& config, std::vector<Lint>& out);
/// The phrases of the rule's name in the phrase tables.
void phrases(const Rule& rule, const Document& doc, const LintConfig& config, std::vector<Lint>& out);
/// Brackets without their partner in the same paragraph.
void unbalanced_brackets(const Rule&, const Document& doc, const LintConfig& config, std::vector<Lint>& out);

} // namespace vorlith::grammar::rules
