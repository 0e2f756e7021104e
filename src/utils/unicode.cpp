// SPDX-License-Identifier: MIT
#include "utils/unicode.hpp"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace vorlith {

namespace {

// Answers questions about Unicode text held as UTF-8 and converts it, using ICU for character
// properties, decoding and case mapping. Decoding goes through ICU's macros, which give a negative
// code point for an ill-formed sequence; trimming stops there, validation reports its position and
// `next_code_point` turns it into U+FFFD. `display_columns` and `to_valid_utf8` walk text with
// `next_code_point` and so inherit that rule. ASCII text takes shorter routes in validation and
// case mapping.
constexpr char32_t replacement_character = 0xFFFD;

/// Byte offset just past the leading white space.
std::size_t leading_white_space_end(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        std::int32_t next = static_cast<std::int32_t>(offset);
        UChar32 code_point = 0;
        U8_NEXT(text.data(), next, static_cast<std::int32_t>(text.size()), code_point);
        // An ill-formed sequence counts as content and ends the trimming.
        if (code_point < 0 || !u_isUWhiteSpace(code_point)) {
            break;
        }
        // Moves on after a whole code point has proved to be white space, so the offset stays on a
        // character boundary.
        offset = static_cast<std::size_t>(next);
    }
    return offset;
}

/// Byte offset where the trailing white space begins.
std::size_t trailing_white_space_start(std::string_view text, std::size_t floor) {
    std::size_t end = text.size();
    while (end > floor) {
        std::int32_t previous = static_cast<std::int32_t>(end);
        UChar32 code_point = 0;
        // Steps back over one code point without reading before `floor`. Multi-byte white space
        // such as U+3000 is therefore removed whole.
        U8_PREV(text.data(), static_cast<std::int32_t>(floor), previous, code_point);
        if (code_point < 0 || !u_isUWhiteSpace(code_point)) {
            break;
        }
        end = static_cast<std::size_t>(previous);
    }
    return end;
}

/// Offset of the first byte at or after `offset` that is not ASCII. Runs of ASCII, most of most texts,
/// are read eight bytes at a time.
std::size_t ascii_run_end(std::string_view text, std::size_t offset) {
    constexpr std::uint64_t high_bits = 0x8080808080808080;
    while (text.size() - offset >= sizeof(std::uint64_t)) {
        std::uint64_t bytes = 0;
        // `memcpy` reads the word without needing `text` to be aligned. The test looks at the top
        // bit of each byte, so byte order does not matter.
        std::memcpy(&bytes, text.data() + offset, sizeof bytes);
        if ((bytes & high_bits) != 0) {
            break;
        }
        offset += sizeof bytes;
    }
    // Handles a tail shorter than eight bytes, and finds the exact position inside a word that
    // held a non-ASCII byte.
    while (offset < text.size() && static_cast<unsigned char>(text[offset]) < 0x80) {
        ++offset;
    }
    return offset;
}

} // namespace

bool is_white_space(char32_t code_point) {
    return u_isUWhiteSpace(static_cast<UChar32>(code_point));
}

std::string trim_white_space(std::string_view text) {
    const std::size_t begin = leading_white_space_end(text);
    // Passing `begin` as the floor keeps the two ends from crossing. For two spaces both offsets
    // are 2, and the result is empty.
    const std::size_t end = trailing_white_space_start(text, begin);
    return std::string(text.substr(begin, end - begin));
}

bool is_ascii(std::string_view text) {
    return ascii_run_end(text, 0) == text.size();
}

bool is_valid_utf8(std::string_view text) {
    return valid_utf8_prefix(text) == text.size();
}

std::size_t valid_utf8_prefix(std::string_view text) {
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        offset = static_cast<std::int32_t>(ascii_run_end(text, static_cast<std::size_t>(offset)));
        if (offset == length) {
            break;
        }
        // `U8_NEXT` moves `offset` even when it fails, so the start is kept for the answer. For
        // "ab" followed by a lone byte 0xC3 the result is 2.
        const std::int32_t start = offset;
        UChar32 code_point = 0;
        U8_NEXT(text.data(), offset, length, code_point);
        if (code_point < 0) {
            return static_cast<std::size_t>(start);
        }
    }
    return text.size();
}

std::string trim_white_space_end(std::string_view text) {
    return std::string(text.substr(0, trailing_white_space_start(text, 0)));
}

// `offset` must be below `text.size()`, since `U8_NEXT` reads the first byte without a bounds
// check. It moves forward by at least one byte, so loops over the text end even on invalid input.
char32_t next_code_point(std::string_view text, std::size_t& offset) {
    auto next = static_cast<std::int32_t>(offset);
    UChar32 code_point = 0;
    U8_NEXT(text.data(), next, static_cast<std::int32_t>(text.size()), code_point);
    offset = static_cast<std::size_t>(next);
    return code_point < 0 ? replacement_character : static_cast<char32_t>(code_point);
}

void append_code_point(std::string& text, char32_t code_point) {
    char bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    // This macro does not check its argument: a value beyond U+10FFFF or a surrogate would give
    // bytes that are not valid UTF-8.
    U8_APPEND_UNSAFE(bytes, length, static_cast<UChar32>(code_point));
    text.append(bytes, static_cast<std::size_t>(length));
}

std::string to_valid_utf8(std::string_view text) {
    // Text that is already valid is copied as it stands, without decoding it a second time.
    if (is_valid_utf8(text)) {
        return std::string(text);
    }
    std::string valid;
    // This is a starting size, not a limit: one invalid byte grows to the three bytes of U+FFFD.
    valid.reserve(text.size());
    std::size_t offset = 0;
    while (offset < text.size()) {
        append_code_point(valid, next_code_point(text, offset));
    }
    return valid;
}

bool is_letter(char32_t code_point) {
    // Alphabetic is wider than the letter categories. The Roman numeral U+2160 has it too, so both
    // this function and `is_numeric` accept that character.
    return u_isUAlphabetic(static_cast<UChar32>(code_point));
}

bool is_numeric(char32_t code_point) {
    constexpr std::uint32_t numbers = U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK;
    // The macro turns the category into a single bit, so one AND tests the three number categories
    // together. "½" is category No and passes.
    return (U_GET_GC_MASK(static_cast<UChar32>(code_point)) & numbers) != 0;
}

bool is_wide(char32_t code_point) {
    const auto width = u_getIntPropertyValue(static_cast<UChar32>(code_point), UCHAR_EAST_ASIAN_WIDTH);
    // Characters of ambiguous width are not counted as wide.
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH;
}

bool is_hangul(char32_t code_point) {
    return u_getIntPropertyValue(static_cast<UChar32>(code_point), UCHAR_HANGUL_SYLLABLE_TYPE) !=
           U_HST_NOT_APPLICABLE;
}

std::size_t display_columns(std::string_view text) {
    std::size_t columns = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        // "a漢" gives 1 + 2 = 3. A combining mark also adds 1, so "e" followed by U+0301 counts as
        // 2.
        columns += is_wide(next_code_point(text, offset)) ? 2 : 1;
    }
    return columns;
}

bool is_lower_case(char32_t code_point) {
    return u_isULowercase(static_cast<UChar32>(code_point));
}

bool is_upper_case(char32_t code_point) {
    return u_isUUppercase(static_cast<UChar32>(code_point));
}

namespace {

using IcuCaseMapping = std::int32_t (*)(const UCaseMap*, char*, std::int32_t, const char*, std::int32_t,
                                        UErrorCode*);

/// `text` mapped by ICU in the root locale, ASCII text by `ascii` alone.
std::string map_case(std::string_view text, char (*ascii)(char), IcuCaseMapping icu) {
    std::string mapped(text);
    const bool is_ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
    if (is_ascii) {
        std::transform(mapped.begin(), mapped.end(), mapped.begin(), ascii);
        return mapped;
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status),
                                                                   ucasemap_close);
    const auto size = static_cast<std::int32_t>(text.size());
    // This first call has no buffer and measures the result. The byte length can change: U+0130
    // takes two bytes, its lower-case form three.
    const std::int32_t length = icu(map.get(), nullptr, 0, text.data(), size, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // ICU functions return at once when the status already holds an error, so without this
        // reset the second call would write nothing.
        status = U_ZERO_ERROR;
        mapped.resize(static_cast<std::size_t>(length));
        icu(map.get(), mapped.data(), length, text.data(), size, &status);
    }
    // ICU fails here only when it runs out of memory; the text then stays as it was.
    return U_SUCCESS(status) ? mapped : std::string(text);
}

} // namespace

std::string to_lower_case(std::string_view text) {
    return map_case(
        text, [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; },
        ucasemap_utf8ToLower);
}

std::string to_upper_case(std::string_view text) {
    return map_case(
        text, [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; },
        ucasemap_utf8ToUpper);
}

} // namespace vorlith
