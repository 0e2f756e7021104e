// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace vorlith::grammar {

/// The scalar values of UTF-8 bytes; each ill-formed sequence becomes one U+FFFD.
std::u32string decode_utf8(std::string_view bytes);

/// The UTF-8 bytes of scalar values.
std::string encode_utf8(std::u32string_view text);

/// Appends the UTF-8 bytes of one scalar value.
void append_utf8(std::string& out, char32_t code_point);

/// True for a letter (Unicode Alphabetic, not a mark).
bool is_letter(char32_t code_point);

/// True for a combining mark (general categories Mn, Mc, Me).
bool is_mark(char32_t code_point);

/// True for a decimal digit (general category Nd).
bool is_digit(char32_t code_point);

/// True for ' and the typographic apostrophe.
bool is_apostrophe(char32_t code_point);

/// The lookup form of a word: case-folded UTF-8 with the typographic apostrophe written as '.
std::string fold_word(std::u32string_view word);

/// How a word's letters are cased.
enum class LetterCase { Lower, Title, Upper, Mixed };

/// The case pattern of a word: all lower, a capital then lower, all capitals (two letters or more), else
/// mixed. Marks and non-letters are not looked at.
LetterCase letter_case(std::u32string_view word);

/// A lower-case text given the case pattern of the word it replaces: Title raises the first letter,
/// Upper every letter, Lower and Mixed leave it as it is.
std::string with_case(std::string_view lower, LetterCase pattern);

} // namespace vorlith::grammar
