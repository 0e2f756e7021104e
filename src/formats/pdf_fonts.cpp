// SPDX-License-Identifier: MIT
#include "formats/pdf_fonts.hpp"

#include "formats/text_lines.hpp"
#include "utils/unicode.hpp"

#include <qpdf/Buffer.hh>

#include <array>
#include <exception>
#include <vector>

namespace vorlith {

namespace {

// Tested after each digit in parse_hex_token, so the 64-bit running value never passes 0xFFFFFFFF
// * 16 + 15 before the token is refused and cannot overflow.
constexpr std::uint64_t largest_code = 0xFFFFFFFFu;
constexpr char32_t largest_scalar = 0x10FFFF;
// Counted in bytes, not characters. The limit keeps out names whose parts are words: "f_f_i"
// passes, while a part of four or more bytes refuses the whole name.
constexpr std::size_t longest_ligature_piece = 3;

/// Glyph-name suffixes whose stem is the text, tried in this order; ".sc" stems are lower-cased.
constexpr std::array<std::string_view, 9> stem_suffixes = {
    ".sc", ".smcp", ".sups", ".sinf", ".titl", ".swash", ".alt", ".ss01", ".ss02",
};

// Plain range tests, so a byte above 0x7F, which is negative where char is signed, is simply not a
// digit.
bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a character that is_hex_digit accepted; other input gives a meaningless number. Setting
// bit 0x20 folds upper case onto lower, so 'F' becomes 'f' and yields 5 + 10 = 15.
std::uint32_t hex_digit_value(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<std::uint32_t>(c - '0');
    }
    return static_cast<std::uint32_t>((c | 0x20) - 'a' + 10);
}

// Takes 64 bits so that a range's sum can be tested before it is narrowed to char32_t. Surrogates
// are refused because they are not characters on their own.
bool is_scalar_value(std::uint64_t value) {
    return value <= largest_scalar && !(value >= 0xD800 && value <= 0xDFFF);
}

// The second test has no upper bound because the mapped characters it is given have already passed
// is_scalar_value.
bool is_private_use(char32_t code_point) {
    return (code_point >= 0xE000 && code_point <= 0xF8FF) || code_point >= 0xF0000;
}

/// The runs of non-white-space characters of a line.
std::vector<std::string_view> split_tokens(std::string_view line) {
    // The tokens are views into the caller's line and must not outlive it.
    std::vector<std::string_view> tokens;
    std::size_t offset = 0;
    std::size_t token_start = std::string_view::npos;
    while (offset < line.size()) {
        // next_code_point moves `offset` past the character, so the character's own start has to
        // be kept first: it is where a token begins or ends.
        const std::size_t here = offset;
        const bool white = is_white_space(next_code_point(line, offset));
        if (white && token_start != std::string_view::npos) {
            tokens.push_back(line.substr(token_start, here - token_start));
            token_start = std::string_view::npos;
        } else if (!white && token_start == std::string_view::npos) {
            token_start = here;
        }
    }
    // A token that runs to the end of the line meets no white space to close it.
    if (token_start != std::string_view::npos) {
        tokens.push_back(line.substr(token_start));
    }
    return tokens;
}

// Handles one bfchar line: "<41> <F761>" maps code 0x41 to U+F761 if 0x41 is wanted. A line with
// fewer than two tokens, an unreadable token or a target that is no single character, such as
// <00660069>, leaves the map untouched. A code listed twice keeps its last target.
void read_single_mapping(std::string_view line, const DifferencesMap& wanted, ToUnicodeMap& map) {
    const std::vector<std::string_view> tokens = split_tokens(line);
    if (tokens.size() < 2) {
        return;
    }
    const std::optional<std::uint32_t> code = parse_hex_token(tokens[0]);
    const std::optional<std::uint32_t> target = parse_hex_token(tokens[1]);
    if (code && target && is_scalar_value(*target) && wanted.contains(*code)) {
        map[*code] = static_cast<char32_t>(*target);
    }
}

/// Maps the wanted codes of the range low..high (one code when high is below low) to target onwards.
void read_range_mapping(std::string_view line, const DifferencesMap& wanted, ToUnicodeMap& map) {
    const std::vector<std::string_view> tokens = split_tokens(line);
    if (tokens.size() < 3) {
        return;
    }
    const std::optional<std::uint32_t> low = parse_hex_token(tokens[0]);
    const std::optional<std::uint32_t> high = parse_hex_token(tokens[1]);
    const std::optional<std::uint32_t> target = parse_hex_token(tokens[2]);
    // A third token that opens an array with "[" is not hexadecimal, so such a line ends here as
    // well.
    if (!low || !high || !target) {
        return;
    }
    const std::uint32_t last = *high >= *low ? *high : *low;
    // Walks the wanted codes, not the range, which relies on DifferencesMap being ordered. With 3
    // and 7 wanted, the range 5..FFFFFFFF onto E000 makes a single step: 7 maps to E000 + 2 =
    // E002.
    for (auto entry = wanted.lower_bound(*low); entry != wanted.end() && entry->first <= last; ++entry) {
        // Added in 64 bits: in 32 bits a target of FFFFFFFF plus 1 would wrap to 0 and pass as a
        // valid character.
        const std::uint64_t value = std::uint64_t{*target} + (entry->first - *low);
        if (is_scalar_value(value)) {
            map[entry->first] = static_cast<char32_t>(value);
        }
    }
}

using MappingReader = void (*)(std::string_view, const DifferencesMap&, ToUnicodeMap&);

/// Reads the lines after a begin line up to the end keyword; the index of the end line (or the last).
std::size_t read_section(const std::vector<std::string_view>& lines, std::size_t begin,
                         std::string_view end_keyword, MappingReader read, const DifferencesMap& wanted,
                         ToUnicodeMap& map) {
    std::size_t index = begin + 1;
    for (; index < lines.size(); ++index) {
        const std::string line = trim_white_space(lines[index]);
        if (line.find(end_keyword) != std::string::npos) {
            break;
        }
        read(line, wanted, map);
    }
    // Without an end line this equals lines.size(), which also ends the loop in
    // read_to_unicode_map.
    return index;
}

// Joins the pieces between underscores, so "f_f_i" gives "ffi". Names without an underscore, or
// starting with "uni", are not treated as ligatures.
std::optional<std::string> ligature_text(std::string_view name) {
    if (name.find('_') == std::string_view::npos || name.starts_with("uni")) {
        return std::nullopt;
    }
    std::string text;
    std::size_t pieces = 0;
    std::size_t start = 0;
    for (;;) {
        // For the last piece find returns npos, which min turns into the end of the name.
        const std::size_t end = std::min(name.find('_', start), name.size());
        const std::size_t length = end - start;
        // An empty piece comes from a leading, trailing or doubled underscore and refuses the
        // whole name.
        if (length == 0 || length > longest_ligature_piece) {
            return std::nullopt;
        }
        text += name.substr(start, length);
        ++pieces;
        if (end == name.size()) {
            break;
        }
        start = end + 1;
    }
    return pieces >= 2 ? std::optional(text) : std::nullopt;
}

/// Reads the font's Differences array into (code → text) entries.
DifferencesMap read_differences(QPDF& document, QPDFObjectHandle differences) {
    DifferencesMap map;
    std::uint32_t code = 0;
    for (QPDFObjectHandle item : differences.aitems()) {
        item = deref_obj(document, item);
        if (item.isInteger()) {
            // A number sets the code of the next name, and the names after it count up from there:
            // [65 /a.sc /b /f_f] gives 65 → "a" and 67 → "ff".
            code = static_cast<std::uint32_t>(static_cast<std::uint64_t>(item.getIntValue()));
        } else if (item.isName()) {
            const std::string name = item.getName();
            // qpdf returns names with their leading slash, which is not part of the glyph name.
            if (std::optional<std::string> text = glyph_name_text(std::string_view(name).substr(1))) {
                map[code] = std::move(*text);
            }
            // Advances for names without a text too; otherwise all later names in the run would
            // land on the wrong codes.
            ++code;
        }
    }
    return map;
}

/// The differences map of a font with an encoding dictionary, or an empty map for any other font.
DifferencesMap font_differences(QPDF& document, QPDFObjectHandle font) {
    // A Type 0 font's Encoding is a CMap, which has no Differences array.
    QPDFObjectHandle subtype = deref_obj(document, font.getKey("/Subtype"));
    if (subtype.isName() && subtype.getName() == "/Type0") {
        return {};
    }
    std::optional<QPDFObjectHandle> encoding = resolve_to_dict(document, font, "/Encoding");
    if (!encoding) {
        return {};
    }
    QPDFObjectHandle differences = deref_obj(document, encoding->getKey("/Differences"));
    return differences.isArray() ? read_differences(document, differences) : DifferencesMap{};
}

/// The ToUnicode stream's content: decoded, else as stored.
std::optional<std::string> to_unicode_content(QPDF& document, QPDFObjectHandle font) {
    QPDFObjectHandle stream = deref_obj(document, font.getKey("/ToUnicode"));
    if (!stream.isStream()) {
        return std::nullopt;
    }
    std::shared_ptr<Buffer> data;
    try {
        data = stream.getStreamData();
    } catch (const std::exception&) {
        data = stream.getRawStreamData();
    }
    // The result is a string of its own, so it stays valid after the qpdf buffer is released.
    return to_valid_utf8(std::string_view(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
}

// Joins two maps on the character code. If Differences gives 65 → "a" and ToUnicode sends 65 to
// U+F761, the correction is U+F761 → "a". Differences are read first because they decide which
// ToUnicode entries are kept, and a font without any never has its stream decoded.
void add_font_corrections(QPDF& document, QPDFObjectHandle font, PuaCorrections& corrections) {
    const DifferencesMap differences = font_differences(document, font);
    if (differences.empty()) {
        return;
    }
    const std::optional<std::string> content = to_unicode_content(document, font);
    if (!content) {
        return;
    }
    const ToUnicodeMap to_unicode = read_to_unicode_map(*content, differences);
    for (const auto& [code, text] : differences) {
        const auto mapped = to_unicode.find(code);
        // Only private-use targets become corrections, so an ordinary character is never replaced
        // in the extracted text.
        if (mapped != to_unicode.end() && is_private_use(mapped->second)) {
            // The key is the character alone, not the font, so one text per character holds for
            // the whole document. Within a font the highest code wins, as the map runs in
            // ascending order.
            corrections[mapped->second] = text;
        }
    }
}

void add_page_corrections(QPDF& document, QPDFObjectHandle page, PuaCorrections& corrections) {
    if (!page.isDictionary()) {
        return;
    }
    std::optional<QPDFObjectHandle> resources = resolve_to_dict(document, page, "/Resources");
    std::optional<QPDFObjectHandle> fonts =
        resources ? resolve_to_dict(document, *resources, "/Font") : std::nullopt;
    if (!fonts) {
        return;
    }
    // qpdf keeps a dictionary's entries in key order, not in the order the file stores them.
    for (auto [name, value] : fonts->ditems()) {
        // Caught per font, so the page's remaining fonts are still read.
        try {
            QPDFObjectHandle font = deref_obj(document, value);
            if (font.isDictionary()) {
                add_font_corrections(document, font, corrections);
            }
        } catch (const std::exception&) {
            // A damaged font is passed over.
        }
    }
}

} // namespace

// Brackets are stripped in any number and need not pair up; the "+" is looked for only after that.
// "<1F>" becomes 1, then 1 * 16 + 15 = 31, while "<>" is empty and gives none.
std::optional<std::uint32_t> parse_hex_token(std::string_view token) {
    while (token.starts_with('<')) {
        token.remove_prefix(1);
    }
    while (token.ends_with('>')) {
        token.remove_suffix(1);
    }
    if (token.starts_with('+')) {
        token.remove_prefix(1);
    }
    if (token.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : token) {
        if (!is_hex_digit(c)) {
            return std::nullopt;
        }
        value = value * 16 + hex_digit_value(c);
        // The value is limited, not the number of digits, so leading zeros do no harm:
        // "<000000000041>" is 65.
        if (value > largest_code) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

ToUnicodeMap read_to_unicode_map(std::string_view content, const DifferencesMap& wanted) {
    const std::vector<std::string_view> lines = split_lines(content);
    ToUnicodeMap map;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string line = trim_white_space(lines[index]);
        if (line.find("beginbfchar") != std::string::npos) {
            // Continues from the section's end line, which the loop's own increment then steps
            // over.
            index = read_section(lines, index, "endbfchar", read_single_mapping, wanted, map);
        } else if (line.find("beginbfrange") != std::string::npos) {
            index = read_section(lines, index, "endbfrange", read_range_mapping, wanted, map);
        }
    }
    return map;
}

std::optional<std::string> glyph_name_text(std::string_view raw_name) {
    const std::string name = to_valid_utf8(raw_name);
    for (const std::string_view suffix : stem_suffixes) {
        // The name must be longer than the suffix, so a bare ".sc" has no stem and is not taken
        // for empty text.
        if (name.size() > suffix.size() && name.ends_with(suffix)) {
            const std::string_view stem = std::string_view(name).substr(0, name.size() - suffix.size());
            return suffix == ".sc" ? to_lower_case(stem) : std::string(stem);
        }
    }
    return ligature_text(name);
}

// A reference that leads to null comes back as the reference itself, so callers still have to test
// the type of what they get.
QPDFObjectHandle deref_obj(QPDF& document, QPDFObjectHandle object) {
    if (!object.isIndirect()) {
        return object;
    }
    QPDFObjectHandle fetched = document.getObject(object.getObjGen());
    return fetched.isNull() ? object : fetched;
}

std::optional<QPDFObjectHandle> resolve_to_dict(QPDF& document, QPDFObjectHandle dictionary,
                                                const std::string& key) {
    // The type is tested before the key, so callers can pass whatever object they hold.
    if (!dictionary.isDictionary() || !dictionary.hasKey(key)) {
        return std::nullopt;
    }
    QPDFObjectHandle value = deref_obj(document, dictionary.getKey(key));
    return value.isDictionary() ? std::optional(value) : std::nullopt;
}

PuaCorrections collect_font_corrections(QPDF& document, const std::vector<QPDFObjectHandle>& pages) {
    PuaCorrections corrections;
    for (QPDFObjectHandle page : pages) {
        // Catches what fails outside the per-font handling, such as reaching the resources;
        // corrections gathered before the failure are kept.
        try {
            add_page_corrections(document, page, corrections);
        } catch (const std::exception&) {
            // A page whose resources cannot be read is passed over.
        }
    }
    return corrections;
}

} // namespace vorlith
