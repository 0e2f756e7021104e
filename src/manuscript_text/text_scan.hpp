// SPDX-License-Identifier: MIT
#pragma once

// Small UTF-8 scanning pieces shared by the text model's readers and helpers.

#include <cstddef>
#include <string>
#include <string_view>

namespace vorlith::text_scan {

/// Internal mark for one underline toggle (each stored "++"); U+E000.
inline constexpr std::string_view underline_mark = "\xEE\x80\x80";
/// Internal mark for a line break inside a block (each stored hard break); U+E001.
inline constexpr std::string_view line_break_mark = "\xEE\x80\x81";
/// U+00A0 NO-BREAK SPACE, which the editor writes for an empty line inside a paragraph.
inline constexpr std::string_view no_break_space = "\xC2\xA0";
/// U+FFFD, read in place of every invalid UTF-8 sequence.
inline constexpr char32_t replacement_character = 0xFFFD;

/// Code points below this are ASCII and take the inline fast paths below.
inline constexpr char32_t ascii_limit = 0x80;

/// The non-ASCII code point at `offset`, advancing `offset` past it (the slow path of next_code_point).
char32_t next_non_ascii_code_point(std::string_view text, std::size_t& offset);

/// The code point at `offset`, advancing `offset` past it; an invalid sequence reads as U+FFFD and
/// advances past its maximal invalid part.
inline char32_t next_code_point(std::string_view text, std::size_t& offset) {
    const auto lead = static_cast<unsigned char>(text[offset]);
    if (lead < ascii_limit) {
        ++offset;
        return lead;
    }
    return next_non_ascii_code_point(text, offset);
}

/// White_Space for a non-ASCII code point (the slow path of is_white_space).
bool is_non_ascii_white_space(char32_t code_point);

/// True for a code point with the Unicode White_Space property.
constexpr bool is_white_space(char32_t code_point) {
    if (code_point < ascii_limit) {
        return code_point == U' ' || (code_point >= U'\t' && code_point <= U'\r');
    }
    return is_non_ascii_white_space(code_point);
}

/// Alphabetic or numeric for a non-ASCII code point (the slow path of is_alphanumeric).
bool is_non_ascii_alphanumeric(char32_t code_point);

/// True for a code point with the Alphabetic property or of general category Nd, Nl or No.
constexpr bool is_alphanumeric(char32_t code_point) {
    if (code_point < ascii_limit) {
        return (code_point >= U'0' && code_point <= U'9') || (code_point >= U'a' && code_point <= U'z') ||
               (code_point >= U'A' && code_point <= U'Z');
    }
    return is_non_ascii_alphanumeric(code_point);
}

/// No Han, Hiragana or Katakana letter comes before the CJK blocks, which begin here.
inline constexpr char32_t first_cjk = 0x2E80;

/// Own-word test for a code point from first_cjk on (the slow path of is_own_word).
bool is_cjk_own_word(char32_t code_point);

/// True for an alphanumeric character that is a word by itself: a Han, Hiragana or Katakana letter (by
/// script extension), as Chinese and Japanese write their words without spaces between them.
constexpr bool is_own_word(char32_t code_point) {
    return code_point >= first_cjk && is_cjk_own_word(code_point);
}

/// The text behind its leading whitespace.
std::string_view skip_leading_white_space(std::string_view text);

/// True when every character of the text is whitespace (also for the empty text).
bool is_all_white_space(std::string_view text);

/// True when the text is one or more U+00A0 characters and nothing else.
bool is_all_no_break_space(std::string_view text);

/// The number of code points in the text.
std::size_t count_code_points(std::string_view text);

/// The text with every `from` replaced by `to`, left to right without overlap.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

/// Calls `visit(word)` for each maximal run of non-whitespace characters, in order.
template <class Visit> void for_each_word(std::string_view text, Visit&& visit) {
    std::size_t offset = 0;
    std::size_t word_start = std::string_view::npos;
    while (offset < text.size()) {
        const std::size_t here = offset;
        const bool white = is_white_space(next_code_point(text, offset));
        if (white && word_start != std::string_view::npos) {
            visit(text.substr(word_start, here - word_start));
            word_start = std::string_view::npos;
        } else if (!white && word_start == std::string_view::npos) {
            word_start = here;
        }
    }
    if (word_start != std::string_view::npos) {
        visit(text.substr(word_start));
    }
}

} // namespace vorlith::text_scan
