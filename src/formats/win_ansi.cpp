// SPDX-License-Identifier: MIT
#include "formats/win_ansi.hpp"

#include "utils/unicode.hpp"

#include <algorithm>
#include <array>

namespace vorlith {

namespace {

/// The characters WinAnsiEncoding places at 0x80 to 0x9F; zero where it has none.
constexpr std::array<char32_t, 32> win_ansi_specials = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr std::uint8_t first_special = 0x80;
constexpr char32_t last_printable_ascii = 0x7E;
constexpr char32_t first_latin1 = 0xA0;
constexpr char32_t last_latin1 = 0xFF;

} // namespace

std::optional<std::uint8_t> win_ansi_byte(char32_t code_point) {
    // In these two ranges the byte equals the code point. Tabs, line feeds and other control
    // characters fall outside both and get no byte.
    if ((code_point >= ' ' && code_point <= last_printable_ascii) ||
        (code_point >= first_latin1 && code_point <= last_latin1)) {
        return static_cast<std::uint8_t>(code_point);
    }
    const auto* special = std::find(win_ansi_specials.begin(), win_ansi_specials.end(), code_point);
    // Zero marks the unused places of the table, so without this check U+0000 would match the
    // first of them and come out as 0x81.
    if (code_point == 0 || special == win_ansi_specials.end()) {
        return std::nullopt;
    }
    // The place in the table gives the byte: U+2014 is at index 23, so it becomes 0x80 + 23 =
    // 0x97.
    return static_cast<std::uint8_t>(first_special + (special - win_ansi_specials.begin()));
}

std::string to_win_ansi(std::string_view utf8) {
    std::string out;
    // Enough for any input, as each character takes at least one byte of UTF-8 and gives at most
    // one here.
    out.reserve(utf8.size());
    for (std::size_t offset = 0; offset < utf8.size();) {
        if (const std::optional<std::uint8_t> byte = win_ansi_byte(next_code_point(utf8, offset))) {
            out.push_back(static_cast<char>(*byte));
        }
    }
    return out;
}

} // namespace vorlith
