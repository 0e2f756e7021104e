// SPDX-License-Identifier: MIT
#pragma once

// The small pieces of PDF syntax the writer and its embedded fonts share.

#include <fmt/format.h>

#include <iterator>
#include <string>
#include <string_view>

namespace vorlith {

/// A number as PDF writes it: at most four decimals, no trailing zeros.
inline std::string pdf_number(double value) {
    std::string text = fmt::format("{:.4f}", value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
        text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

/// Appends `bytes` as upper-case hexadecimal digits, as a hexadecimal string holds them.
inline void append_hex(std::string& out, std::string_view bytes) {
    for (const char byte : bytes) {
        fmt::format_to(std::back_inserter(out), "{:02X}", static_cast<unsigned char>(byte));
    }
}

/// Appends `code_point` in UTF-16BE, as text strings and ToUnicode maps hold it.
inline void append_utf16be(std::string& out, char32_t code_point) {
    constexpr char32_t first_supplementary = 0x10000;
    constexpr char32_t high_surrogate_base = 0xD800;
    constexpr char32_t low_surrogate_base = 0xDC00;
    constexpr unsigned surrogate_bits = 10;
    constexpr char32_t surrogate_mask = 0x3FF;
    const auto append_unit = [&out](char32_t unit) {
        out.push_back(static_cast<char>((unit >> 8U) & 0xFFU));
        out.push_back(static_cast<char>(unit & 0xFFU));
    };
    if (code_point < first_supplementary) {
        append_unit(code_point);
    } else {
        append_unit(high_surrogate_base + ((code_point - first_supplementary) >> surrogate_bits));
        append_unit(low_surrogate_base + ((code_point - first_supplementary) & surrogate_mask));
    }
}

} // namespace vorlith
