// SPDX-License-Identifier: MIT
#pragma once

#include "grammar/lexicon.hpp"
#include "grammar/text.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::grammar {

/// What a token holds.
enum class TokenKind : std::uint8_t {
    /// Letters and marks; an apostrophe or a hyphen between letters stays inside.
    Word,
    /// Digits; a '.' or ',' between digits stays inside.
    Number,
    /// Any other single character that is not white space.
    Punct,
    /// A run of white space within a line.
    Space,
    /// One line break.
    Newline,
    /// Two or more line breaks, with the white space between them.
    ParagraphBreak,
};

/// One token: its kind and its span in scalar values (end exclusive). Words and marks carry their lookup
/// form (a mark its own character); words also their lexicon flags and whether they begin a sentence.
struct Token {
    TokenKind kind = TokenKind::Punct;
    std::size_t start = 0;
    std::size_t end = 0;
    std::string folded;
    /// The hash of `folded` (std::hash of its text), 0 for tokens without one: phrase lookups reuse it.
    std::size_t key_hash = 0;
    std::uint32_t flags = 0;
    /// The first word of its sentence, or the first after an opening quotation mark.
    bool opens_sentence = false;
};

/// One sentence as a range of token indices [first, end); it never holds a line break.
struct Sentence {
    std::size_t first = 0;
    std::size_t end = 0;
};

/// A plain-English text split into tokens and sentences.
struct Document {
    /// The text's scalar values.
    std::u32string chars;
    std::vector<Token> tokens;
    std::vector<Sentence> sentences;

    /// The scalar values of a token.
    std::u32string_view text_of(const Token& token) const;

    /// The UTF-8 text of the scalar values [start, end).
    std::string utf8(std::size_t start, std::size_t end) const;

    /// True when the token is the single character `code_point`.
    bool is_char(std::size_t token_index, char32_t code_point) const;

    /// True when the word is capitalised but does not open its sentence: a name or a title, which rules
    /// that would change the word leave alone.
    bool is_name(std::size_t token_index) const;
};

/// True when a period after this lower-case word may mark an abbreviation ("mr", "etc", ...).
bool is_abbreviation(std::string_view folded);

/// Splits plain text (not Markdown) into tokens and sentences and looks its words up in the lexicon.
/// Sentences end at . ! ? (not after a known abbreviation or an initial) and at line breaks.
Document parse_plain_english(std::string_view text, const Lexicon& lexicon);

} // namespace vorlith::grammar
