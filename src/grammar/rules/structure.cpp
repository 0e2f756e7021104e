// SPDX-License-Identifier: MIT
// Rules on the shape of sentences and lines: length, opening capitals, spacing and repeated words.
#include "grammar/rules/rule_runs.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace vorlith::grammar::rules {

namespace {

// Checks a document for overlong sentences, lower-case openings, runs of spaces and doubled words,
// and appends one lint to `out` per finding without changing the document. Two rules go by
// sentence, whose `first` and `end` form a half-open range of indices into `doc.tokens`. The other
// two slide a three-token window over the whole token list. The rules share no state, so they can
// run in any order.
constexpr std::size_t long_sentence_words = 40;
constexpr std::size_t spaces_allowed = 1;

/// Doubled words that are often meant: "had had", "that that", "is is".
constexpr std::array<std::string_view, 3> meant_doubles = {"had", "is", "that"};

bool is_word(const Token& token) {
    return token.kind == TokenKind::Word;
}

// True for an empty text as well, but `spaces` asks only about tokens longer than one character.
bool only_plain_spaces(std::u32string_view text) {
    return std::all_of(text.begin(), text.end(), [](char32_t c) { return c == U' '; });
}

} // namespace

void long_sentences(const Rule&, const Document& doc, const LintConfig&, std::vector<Lint>& out) {
    for (const Sentence& sentence : doc.sentences) {
        // Spaces and punctuation are tokens too, so the length of the range would overstate the
        // sentence. 40 words pass and 41 are reported.
        const auto words = static_cast<std::size_t>(std::count_if(
            doc.tokens.begin() + static_cast<std::ptrdiff_t>(sentence.first),
            doc.tokens.begin() + static_cast<std::ptrdiff_t>(sentence.end), [](const Token& token) {
                return token.kind == TokenKind::Word || token.kind == TokenKind::Number;
            }));
        if (words > long_sentence_words) {
            // `sentence.end - 1` is a valid index here because more than 40 tokens of the range
            // were counted.
            add_lint(out, doc.tokens[sentence.first].start, doc.tokens[sentence.end - 1].end,
                     fmt::format("This sentence is {} words long; consider splitting it.", words));
        }
    }
}

void sentence_capitalization(const Rule&, const Document& doc, const LintConfig&, std::vector<Lint>& out) {
    for (const Sentence& sentence : doc.sentences) {
        for (std::size_t index = sentence.first; index < sentence.end; ++index) {
            const Token& token = doc.tokens[index];
            if (token.kind != TokenKind::Punct) {
                // A word with a capital further in, such as "eBook", is Mixed and is left alone.
                if (is_word(token) && letter_case(doc.text_of(token)) == LetterCase::Lower) {
                    const std::string word = doc.utf8(token.start, token.end);
                    add_lint(out, token.start, token.end, "This sentence starts with a lower-case letter.",
                             {replace_with(with_case(word, LetterCase::Title))});
                }
                // The first token that is not punctuation decides, whatever its kind, so a
                // sentence opening with a number gets no lint.
                break;
            }
        }
    }
}

void spaces(const Rule&, const Document& doc, const LintConfig&, std::vector<Lint>& out) {
    // Both neighbours are read, so the first and last tokens are never examined. Writing the bound
    // as `index + 1` keeps an empty token list from wrapping below zero.
    for (std::size_t index = 1; index + 1 < doc.tokens.size(); ++index) {
        const Token& token = doc.tokens[index];
        const std::size_t length = token.end - token.start;
        const TokenKind before = doc.tokens[index - 1].kind;
        const TokenKind after = doc.tokens[index + 1].kind;
        // Spaces beside a line or paragraph break, such as an indent, are not reported.
        const bool inside_line = before != TokenKind::Newline && before != TokenKind::ParagraphBreak &&
                                 after != TokenKind::Newline && after != TokenKind::ParagraphBreak;
        if (token.kind == TokenKind::Space && length > spaces_allowed && inside_line &&
            only_plain_spaces(doc.text_of(token))) {
            add_lint(out, token.start, token.end, fmt::format("Use one space here, not {}.", length),
                     {replace_with(" ")});
        }
    }
}

void repeated_words(const Rule&, const Document& doc, const LintConfig&, std::vector<Lint>& out) {
    for (std::size_t index = 0; index + 2 < doc.tokens.size(); ++index) {
        const Token& first = doc.tokens[index];
        const Token& second = doc.tokens[index + 2];
        // Comparing `folded` ignores differences that only the written text has. The token between
        // must be a Space, so words separated by punctuation or a line break do not count.
        if (!is_word(first) || !is_word(second) || doc.tokens[index + 1].kind != TokenKind::Space ||
            first.folded != second.folded ||
            std::find(meant_doubles.begin(), meant_doubles.end(), first.folded) != meant_doubles.end()) {
            continue;
        }
        // The edit covers both words and the space, and puts back the first word as written.
        add_lint(out, first.start, second.end, fmt::format("The word `{}` is repeated.", first.folded),
                 {replace_with(doc.utf8(first.start, first.end))});
    }
}

} // namespace vorlith::grammar::rules
