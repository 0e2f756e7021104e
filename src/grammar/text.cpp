// SPDX-License-Identifier: MIT
#include "grammar/text.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace vorlith::grammar {

namespace {

// Converts text between UTF-8 and code points, classifies single code points with ICU, and builds
// word folding and case handling on top. `letter_case` reads a case pattern and `with_case`
// applies one; both find letters through `is_letter`, so they agree on which characters count. Bad
// input raises no error: it turns into the replacement character on decoding and on encoding. The
// functions keep no state between calls.
constexpr char32_t replacement_character = 0xFFFD;
constexpr char32_t typographic_apostrophe = 0x2019;

} // namespace

std::u32string decode_utf8(std::string_view bytes) {
    std::u32string text;
    // A code point takes at least one byte, so the byte count is enough room.
    text.reserve(bytes.size());
    const auto length = static_cast<std::int32_t>(bytes.size());
    std::int32_t offset = 0;
    while (offset < length) {
        UChar32 code_point = 0;
        // The macro moves `offset` past what it read, which is what ends the loop, and gives a
        // negative value for an ill-formed sequence.
        U8_NEXT(bytes.data(), offset, length, code_point);
        text.push_back(code_point < 0 ? replacement_character : static_cast<char32_t>(code_point));
    }
    return text;
}

void append_utf8(std::string& out, char32_t code_point) {
    char buffer[U8_MAX_LENGTH];
    std::int32_t length = 0;
    UBool failed = false;
    U8_APPEND(buffer, length, U8_MAX_LENGTH, static_cast<UChar32>(code_point), failed);
    if (failed) {
        // A surrogate or a value above U+10FFFF lands here. U+FFFD itself always encodes, so the
        // recursion goes one level deep.
        append_utf8(out, replacement_character);
        return;
    }
    out.append(buffer, static_cast<std::size_t>(length));
}

std::string encode_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t code_point : text) {
        append_utf8(out, code_point);
    }
    return out;
}

bool is_mark(char32_t code_point) {
    return (U_GET_GC_MASK(static_cast<UChar32>(code_point)) & U_GC_M_MASK) != 0;
}

bool is_letter(char32_t code_point) {
    // Unicode counts some combining vowel signs as alphabetic, hence the separate test for marks.
    return u_isUAlphabetic(static_cast<UChar32>(code_point)) && !is_mark(code_point);
}

bool is_digit(char32_t code_point) {
    return u_charType(static_cast<UChar32>(code_point)) == U_DECIMAL_DIGIT_NUMBER;
}

bool is_apostrophe(char32_t code_point) {
    return code_point == U'\'' || code_point == typographic_apostrophe;
}

std::string fold_word(std::u32string_view word) {
    std::string folded;
    folded.reserve(word.size());
    for (const char32_t code_point : word) {
        if (code_point == typographic_apostrophe) {
            folded.push_back('\'');
        } else if (code_point < 0x80) {
            folded.push_back(
                static_cast<char>(code_point >= 'A' && code_point <= 'Z' ? code_point + 32 : code_point));
        } else {
            // This is simple folding, one code point to one, so "ß" stays "ß" and does not become
            // "ss".
            append_utf8(folded, static_cast<char32_t>(
                                    u_foldCase(static_cast<UChar32>(code_point), U_FOLD_CASE_DEFAULT)));
        }
    }
    return folded;
}

LetterCase letter_case(std::u32string_view word) {
    std::size_t letters = 0;
    std::size_t capitals = 0;
    bool first_is_capital = false;
    for (const char32_t code_point : word) {
        if (!is_letter(code_point)) {
            continue;
        }
        const bool capital = u_isUUppercase(static_cast<UChar32>(code_point));
        // Only the first letter sets the flag, so a leading apostrophe does not matter: "'Tis" is
        // Title.
        first_is_capital = letters == 0 ? capital : first_is_capital;
        ++letters;
        capitals += capital ? 1 : 0;
    }
    // A word without letters also ends here as Lower.
    if (capitals == 0) {
        return LetterCase::Lower;
    }
    // A lone capital such as "A" fails the two-letter test and becomes Title below. "PhD" has two
    // capitals among three letters and falls through to Mixed.
    if (capitals == letters && letters > 1) {
        return LetterCase::Upper;
    }
    if (capitals == 1 && first_is_capital) {
        return LetterCase::Title;
    }
    return LetterCase::Mixed;
}

std::string with_case(std::string_view lower, LetterCase pattern) {
    if (pattern != LetterCase::Title && pattern != LetterCase::Upper) {
        return std::string(lower);
    }
    const std::u32string text = decode_utf8(lower);
    std::string out;
    out.reserve(lower.size());
    bool raised = false;
    for (const char32_t code_point : text) {
        // `raise` must be computed before `raised` is updated, or the first letter would count as
        // already done. For "'tis" the apostrophe is passed over and the "t" is raised, giving
        // "'Tis".
        const bool raise = pattern == LetterCase::Upper || (!raised && is_letter(code_point));
        raised = raised || is_letter(code_point);
        append_utf8(out,
                    raise ? static_cast<char32_t>(u_toupper(static_cast<UChar32>(code_point))) : code_point);
    }
    return out;
}

} // namespace vorlith::grammar
