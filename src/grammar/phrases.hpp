// SPDX-License-Identifier: MIT
#pragma once

#include "grammar/checker.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorlith::grammar {

/// One element of a phrase pattern: it matches a token by its lower-case text (a word or a single mark),
/// by lexicon class, as any number or any word. Optional elements may match nothing; context elements
/// (written `!...` at a pattern's start or end) consume nothing and require that the token before (or
/// after) the match is not one they match.
struct PatternElement {
    std::vector<std::string> literals;
    std::uint32_t classes = 0;
    bool any_number = false;
    bool any_word = false;
    bool optional = false;

    /// True when the element matches the token.
    bool matches(const Token& token) const;
};

/// One phrase: the rule it belongs to, its elements, the flagged range of elements [flag_first, flag_end),
/// the replacement texts (may hold `{N}` for the N-th element's word and `{participle}`), the message
/// (may hold `{N}`, `{flagged}` and `{participle}`), and the optional context before and after.
struct Phrase {
    std::string rule;
    std::vector<PatternElement> elements;
    std::size_t flag_first = 0;
    std::size_t flag_end = 0;
    std::vector<std::string> replacements;
    std::string message;
    std::optional<PatternElement> not_before;
    std::optional<PatternElement> not_after;
};

/// The checker's phrase tables, read from the lexicon's hand-written TSV tables and indexed by each
/// phrase's first literal, so that a check costs one lookup per word and rule however large the tables.
///
/// Tables: "classes" (NAME<TAB>words: closed word classes written `<NAME>`), "irregular_verbs"
/// (base<TAB>past forms<TAB>participles, alternatives split by `|`), and the phrase tables
/// (rule<TAB>pattern<TAB>replacements<TAB>message). A pattern is elements split by spaces; an element is
/// alternatives split by `|`, each a lower-case word, a single mark or a class (<VERB>, <NOUN>, <ADJ>,
/// <ADV>, <PAST>, <PARTICIPLE>, <ING>, <PLURAL>, <COMPARATIVE>, <SUPERLATIVE>, <NUMBER>, <WORD>,
/// <PAST_ONLY> or a class of "classes"); `?` after an element makes it optional; `[` and `]` around
/// elements mark the flagged range (the whole match when absent).
class PhraseBook {
public:
    /// Reads and indexes every table of the lexicon; lines that cannot be read are kept as errors.
    explicit PhraseBook(const Lexicon& lexicon);

    /// "table:line: reason" for each line that could not be read; empty for the built-in tables.
    const std::vector<std::string>& errors() const { return m_errors; }

    /// The names of the rules that have phrases, in byte order.
    std::vector<std::string> rule_names() const;

    /// Appends the findings of one rule's phrases in text order.
    void run(std::string_view rule, const Document& doc, const LintConfig& config,
             std::vector<Lint>& out) const;

    /// The first participle of an irregular verb's past form that is not also a participle ("went" ->
    /// "gone"); none for other words.
    std::optional<std::string> participle_of(std::string_view past) const;

private:
    /// The phrases of one rule by the word their first element matches: an open-addressing table over
    /// the tokens' precomputed hashes behind a bit filter, so that a word no phrase starts with mostly
    /// costs one bit test.
    class FirstWordIndex {
    public:
        /// Files a phrase under one of its first words; `finish` builds the table once all are added.
        void add(const std::string& word, std::size_t phrase);
        void finish();

        /// The phrases that start with the token's text, or null.
        const std::vector<std::size_t>* find(const Token& token) const;

    private:
        struct Entry {
            std::string word;
            std::size_t hash = 0;
            std::vector<std::size_t> phrases;
        };
        std::vector<Entry> m_entries;
        std::vector<std::uint32_t> m_slots;
        std::vector<std::uint64_t> m_filter;
    };

    /// A rule's phrases: by the words their first element matches, and those that start with a class.
    struct RuleIndex {
        FirstWordIndex by_first_word;
        std::vector<std::size_t> by_class;
    };

    void read_classes(std::string_view text);
    void read_irregular_verbs(std::string_view text);
    void read_phrases(std::string_view table, std::string_view text);
    std::optional<PatternElement> parse_element(std::string_view text, std::string& error) const;
    std::optional<Phrase> parse_phrase(std::string_view line, std::string& error) const;
    void match_at(const Phrase& phrase, std::size_t first, const Document& doc, std::vector<Lint>& out) const;

    std::map<std::string, std::vector<std::string>, std::less<>> m_classes;
    std::unordered_map<std::string, std::string> m_participles;
    std::vector<Phrase> m_phrases;
    std::map<std::string, RuleIndex, std::less<>> m_rules;
    std::vector<std::string> m_errors;
};

/// The phrase book of a lexicon, read at its first use and kept for the process. Thread-safe.
const PhraseBook& phrase_book(const Lexicon& lexicon);

} // namespace vorlith::grammar
