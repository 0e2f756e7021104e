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

} // namespace vorlith
