// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorlith {

/// True when the code point has the Unicode White_Space property.
bool is_white_space(char32_t code_point);

/// The text with Unicode White_Space removed from both ends. Invalid UTF-8 is kept as it is.
std::string trim_white_space(std::string_view text);

/// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view text);

/// True when every byte is below 0x80.
bool is_ascii(std::string_view text);

/// The length of the longest well-formed UTF-8 start of the bytes.
std::size_t valid_utf8_prefix(std::string_view text);

/// The text with Unicode White_Space removed from its end.
std::string trim_white_space_end(std::string_view text);

/// The code point at `offset`, advancing `offset` past it; an invalid sequence reads as U+FFFD and
/// advances past its maximal invalid part.
char32_t next_code_point(std::string_view text, std::size_t& offset);

/// Appends the UTF-8 form of a Unicode scalar value.
void append_code_point(std::string& text, char32_t code_point);

/// The text with every invalid UTF-8 sequence (each maximal invalid part) replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

/// True when the code point has the Unicode Alphabetic property.
bool is_letter(char32_t code_point);

/// True when the code point is a Unicode number: general category Nd, Nl or No.
bool is_numeric(char32_t code_point);

/// True when the code point is East Asian Wide or Fullwidth: set two columns wide in a fixed-pitch text.
bool is_wide(char32_t code_point);

/// True when the code point has a Hangul syllable type: a syllable or a conjoining jamo.
bool is_hangul(char32_t code_point);

/// The columns of the text: two for a wide character (`is_wide`), one for every other code point; an
/// invalid sequence counts as one U+FFFD.
std::size_t display_columns(std::string_view text);

/// True when the code point has the Unicode Lowercase property.
bool is_lower_case(char32_t code_point);

/// True when the code point has the Unicode Uppercase property.
bool is_upper_case(char32_t code_point);

/// The text in full Unicode lower case (root locale: U+0130 becomes "i" and a combining dot above).
std::string to_lower_case(std::string_view text);

/// The text in full Unicode upper case (root locale: "ß" becomes "SS").
std::string to_upper_case(std::string_view text);

} // namespace vorlith
