// SPDX-License-Identifier: MIT
#include "manuscript_text/text_scan.hpp"

#include "utils/unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <cstdint>

namespace vorlith::text_scan {

// Holds the Unicode lookups behind the header's inline ASCII tests, and the whole-text helpers
// built on them. The inline functions answer for code points below 0x80 themselves and come here
// for the rest, so the common case needs no property lookup. The helpers walk a text by letting
// the decoder advance a byte offset, and they keep no state between calls.
char32_t next_non_ascii_code_point(std::string_view text, std::size_t& offset) {
    return vorlith::next_code_point(text, offset);
}

bool is_non_ascii_white_space(char32_t code_point) {
    return vorlith::is_white_space(code_point);
}

bool is_non_ascii_alphanumeric(char32_t code_point) {
    const auto value = static_cast<UChar32>(code_point);
    if (u_isUAlphabetic(value)) {
        return true;
    }
    const auto category = u_charType(value);
    // The Alphabetic property leaves out digits and signs such as "½" (category No), so the number
    // categories are tested separately.
    return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

bool is_cjk_own_word(char32_t code_point) {
    const auto value = static_cast<UChar32>(code_point);
    // The alphanumeric test keeps out punctuation such as "、", whose script extensions also name
    // Han, Hiragana and Katakana.
    return is_non_ascii_alphanumeric(code_point) &&
           (uscript_hasScript(value, USCRIPT_HAN) || uscript_hasScript(value, USCRIPT_HIRAGANA) ||
            uscript_hasScript(value, USCRIPT_KATAKANA));
}

std::string_view skip_leading_white_space(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        // Decoding moves a copy, so that the offset still points at the first non-white character
        // when the loop stops.
        std::size_t next = offset;
        if (!is_white_space(next_code_point(text, next))) {
            break;
        }
        offset = next;
    }
    return text.substr(offset);
}

bool is_all_white_space(std::string_view text) {
    return skip_leading_white_space(text).empty();
}

bool is_all_no_break_space(std::string_view text) {
    // An empty text is refused here, as the loop below would accept it.
    if (text.empty() || text.size() % no_break_space.size() != 0) {
        return false;
    }
    for (std::size_t offset = 0; offset < text.size(); offset += no_break_space.size()) {
        if (text.substr(offset, no_break_space.size()) != no_break_space) {
            return false;
        }
    }
    return true;
}

std::size_t count_code_points(std::string_view text) {
    std::size_t count = 0;
    // The decoder advances the offset; an invalid sequence counts as one code point.
    for (std::size_t offset = 0; offset < text.size(); ++count) {
        next_code_point(text, offset);
    }
    return count;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    // The search resumes behind each match in the source, so inserted text is never matched again:
    // "aaa" with "aa" to "b" gives "ba". `from` must not be empty, or the search would never
    // advance.
    for (std::size_t found = text.find(from); found != std::string_view::npos;
         found = text.find(from, start)) {
        result.append(text.substr(start, found - start)).append(to);
        start = found + from.size();
    }
    result.append(text.substr(start));
    return result;
}

} // namespace vorlith::text_scan
