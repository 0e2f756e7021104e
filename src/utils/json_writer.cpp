// SPDX-License-Identifier: MIT
#include "utils/json_writer.hpp"

#include <unicode/utf8.h>

#include <array>
#include <charconv>
#include <cstring>

namespace vorlith {

namespace {

/// How `serialize` writes one byte of a string: its escape, or empty for the byte itself.
constexpr std::array<std::string_view, 0x80> escapes = [] {
    std::array<std::string_view, 0x80> table{};
    constexpr std::string_view control[] = {
        "\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
        "\\b",     "\\t",     "\\n",     "\\u000b", "\\f",     "\\r",     "\\u000e", "\\u000f",
        "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
        "\\u0018", "\\u0019", "\\u001a", "\\u001b", "\\u001c", "\\u001d", "\\u001e", "\\u001f"};
    for (std::size_t byte = 0; byte < std::size(control); ++byte) {
        table[byte] = control[byte];
    }
    table['"'] = "\\\"";
    table['\\'] = "\\\\";
    return table;
}();

/// Whether any of the eight bytes of `bytes` is below `bound` (at most 0x80); bytes of 0x80 and up count
/// as not below.
constexpr bool has_byte_below(std::uint64_t bytes, std::uint8_t bound) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t high_bits = 0x8080808080808080;
    return ((bytes - ones * bound) & ~bytes & high_bits) != 0;
}

/// Whether any of the eight bytes of `bytes` equals `byte`.
constexpr bool has_byte(std::uint64_t bytes, std::uint8_t byte) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    return has_byte_below(bytes ^ (ones * byte), 1);
}

/// Whether a byte is written as it is, without a look at its neighbours: ASCII that needs no escape.
constexpr bool is_plain(std::uint8_t byte) {
    return byte < 0x80 && escapes[byte].empty();
}

/// The offset of the first byte at or after `offset` that is not plain. Plain runs, most of most texts, are
/// read eight bytes at a time.
std::size_t plain_run_end(std::string_view text, std::size_t offset) {
    constexpr std::uint64_t high_bits = 0x8080808080808080;
    while (text.size() - offset >= sizeof(std::uint64_t)) {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, text.data() + offset, sizeof bytes);
        if ((bytes & high_bits) != 0 || has_byte_below(bytes, 0x20) || has_byte(bytes, '"') ||
            has_byte(bytes, '\\')) {
            break;
        }
        offset += sizeof bytes;
    }
    while (offset < text.size() && is_plain(static_cast<std::uint8_t>(text[offset]))) {
        ++offset;
    }
    return offset;
}

/// Appends `text` as a JSON string if it is valid UTF-8 and answers true; otherwise answers false, having
/// appended part of it.
bool append_valid_string(std::string& out, std::string_view text) {
    out += '"';
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::size_t plain_from = 0;
    std::size_t offset = 0;
    while ((offset = plain_run_end(text, offset)) < text.size()) {
        if (bytes[offset] < 0x80) {
            out.append(text, plain_from, offset - plain_from);
            out += escapes[bytes[offset]];
            plain_from = ++offset;
            continue;
        }
        UChar32 code_point = 0;
        U8_NEXT(bytes, offset, text.size(), code_point);
        if (code_point < 0) {
            return false;
        }
    }
    out.append(text, plain_from);
    out += '"';
    return true;
}

} // namespace

void JsonWriter::separate() {
    if (m_after_value) {
        m_text += ',';
    }
    m_after_value = true;
}

void JsonWriter::begin_object() {
    separate();
    m_text += '{';
    m_after_value = false;
}

void JsonWriter::end_object() {
    m_text += '}';
    m_after_value = true;
}

void JsonWriter::begin_array() {
    separate();
    m_text += '[';
    m_after_value = false;
}

void JsonWriter::end_array() {
    m_text += ']';
    m_after_value = true;
}

void JsonWriter::key(std::string_view name) {
    if (plain_run_end(name, 0) == name.size()) {
        separate();
        m_text += '"';
        m_text += name;
        m_text += "\":";
    } else {
        value(name);
        m_text += ':';
    }
    m_after_value = false;
}

void JsonWriter::value(std::string_view text) {
    separate();
    const std::size_t start = m_text.size();
    if (!append_valid_string(m_text, text)) {
        // Rare: the replacement of each invalid sequence is left to the serializer itself.
        m_text.resize(start);
        m_text += serialize(json(text));
    }
}

void JsonWriter::value(std::int64_t number) {
    separate();
    std::array<char, 24> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    m_text.append(digits.data(), written.ptr);
}

void JsonWriter::value(double number) {
    separate();
    // The serializer's own shortest form, so that a number reads the same as in any other answer.
    m_text += serialize(json(number));
}

void JsonWriter::value(std::nullptr_t) {
    separate();
    m_text += "null";
}

} // namespace vorlith
