// SPDX-License-Identifier: MIT
#include "manuscript_text/character_reference.hpp"
#include "manuscript_text/text_scan.hpp"

#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

namespace vorlith {

namespace {

// Turns one HTML character reference into the UTF-8 text it stands for, and gives back unchanged
// what it cannot read. `decode_character_reference` strips the "&" and ";" and then chooses by the
// next character: "#" leads through `numeric_value` to `utf8_of`, anything else to a binary search
// of the name table. The table is fixed at compile time, and its order is checked there too.
struct NamedReference {
    std::string_view name;
    std::string_view text;
};

constexpr NamedReference named_references[] = {
#include "manuscript_text/html_entities.inc"
};

constexpr bool by_name(const NamedReference& left, const NamedReference& right) {
    return left.name < right.name;
}

static_assert(std::is_sorted(std::begin(named_references), std::end(named_references), by_name),
              "the named-reference table must be sorted by name for binary search");

// U+10FFFF is 1114111 in decimal, seven digits, and six in hex. Leading zeros count towards the
// limit, and no value within it can overflow 32 bits.
constexpr std::size_t max_decimal_digits = 7;
constexpr std::size_t max_hex_digits = 6;
constexpr std::uint32_t max_code_point = 0x10FFFF;

std::optional<std::string_view> lookup_name(std::string_view name) {
    const NamedReference probe{name, {}};
    const auto* found =
        std::lower_bound(std::begin(named_references), std::end(named_references), probe, by_name);
    // `lower_bound` gives the first name not less than the probe, which may be a different name or
    // the end.
    if (found == std::end(named_references) || found->name != name) {
        return std::nullopt;
    }
    return found->text;
}

/// The value of "#123" or "#x7B" (without "&" and ";"), or nullopt when the digits are not valid.
std::optional<std::uint32_t> numeric_value(std::string_view body) {
    const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
    // For "#" or "#x" alone this leaves an empty view, refused below.
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > (hex ? max_hex_digits : max_decimal_digits)) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
    // Parsing stops at the first non-digit, so "12a" is caught by `end` falling short.
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

std::string utf8_of(std::uint32_t code_point) {
    // Zero, surrogates and values past the maximum become U+FFFD, so "&#0;" does not come back as
    // written. The unchecked append below relies on this.
    const bool valid = code_point != 0 && code_point <= max_code_point && !U_IS_SURROGATE(code_point);
    const auto value = static_cast<UChar32>(valid ? code_point : text_scan::replacement_character);
    char bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, value);
    return std::string(bytes, static_cast<std::size_t>(length));
}

} // namespace

std::string decode_character_reference(std::string_view reference) {
    // Three characters at least leave a non-empty body, which `body.front()` needs.
    if (reference.size() < 3 || reference.front() != '&' || reference.back() != ';') {
        return std::string(reference);
    }
    const std::string_view body = reference.substr(1, reference.size() - 2);
    if (body.front() == '#') {
        const auto value = numeric_value(body);
        return value ? utf8_of(*value) : std::string(reference);
    }
    const auto text = lookup_name(body);
    return text ? std::string(*text) : std::string(reference);
}

} // namespace vorlith
