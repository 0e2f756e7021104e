// SPDX-License-Identifier: MIT
#include "utils/unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace vorlith {

namespace {

/// Byte offset just past the leading white space.
std::size_t leading_white_space_end(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        std::int32_t next = static_cast<std::int32_t>(offset);
        UChar32 code_point = 0;
        U8_NEXT(text.data(), next, static_cast<std::int32_t>(text.size()), code_point);
        if (code_point < 0 || !u_isUWhiteSpace(code_point)) {
            break;
        }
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
        U8_PREV(text.data(), static_cast<std::int32_t>(floor), previous, code_point);
        if (code_point < 0 || !u_isUWhiteSpace(code_point)) {
            break;
        }
        end = static_cast<std::size_t>(previous);
    }
    return end;
}

} // namespace

bool is_white_space(char32_t code_point) {
    return u_isUWhiteSpace(static_cast<UChar32>(code_point));
}

std::string trim_white_space(std::string_view text) {
    const std::size_t begin = leading_white_space_end(text);
    const std::size_t end = trailing_white_space_start(text, begin);
    return std::string(text.substr(begin, end - begin));
}

bool is_valid_utf8(std::string_view text) {
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        UChar32 code_point = 0;
        U8_NEXT(text.data(), offset, length, code_point);
        if (code_point < 0) {
            return false;
        }
    }
    return true;
}

std::string to_valid_utf8(std::string_view bytes) {
    if (is_valid_utf8(bytes)) {
        return std::string(bytes);
    }
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(bytes.size() + replacement.size());
    const auto length = static_cast<std::int32_t>(bytes.size());
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 code_point = 0;
        U8_NEXT(bytes.data(), offset, length, code_point);
        if (code_point < 0) {
            text.append(replacement);
        } else {
            text.append(
                bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
        }
    }
    return text;
}

std::string trim_white_space_end(std::string_view text) {
    return std::string(text.substr(0, trailing_white_space_start(text, 0)));
}

} // namespace vorlith
