// SPDX-License-Identifier: MIT
#include "formats/rtf.hpp"

#include "utils/ascii.hpp"
#include "utils/text_file.hpp"
#include "utils/unicode.hpp"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vorlith {

namespace {

constexpr int windows_latin_code_page = 1252;
/// How many fallback characters follow a "\uN" escape unless "\ucN" says otherwise.
constexpr int default_fallback_count = 1;
/// RTF writes the UTF-16 code units above U+7FFF as negative numbers.
constexpr int code_unit_count = 0x10000;
/// Numeric parameters are 32-bit; longer digit runs are held at this.
constexpr long long parameter_limit = 0x7fffffff;
constexpr char32_t replacement_code_point = U'\uFFFD';

/// Destinations whose text is not part of the document (ignorable ones are marked "\*" besides).
constexpr std::array<std::string_view, 9> skipped_destinations = {
    "fonttbl", "colortbl",  "stylesheet",       "info", "pict", "filetbl",
    "revtbl",  "listtable", "listoverridetable"};

/// Control words that end a line unless one has just ended.
constexpr std::array<std::string_view, 4> soft_line_ends = {"cell", "row", "page", "sect"};

/// Control words that stand for one character.
struct CharacterWord {
    std::string_view word;
    std::string_view text;
};
constexpr std::array<CharacterWord, 10> character_words = {{{"emdash", "\u2014"},
                                                            {"endash", "\u2013"},
                                                            {"lquote", "\u2018"},
                                                            {"rquote", "\u2019"},
                                                            {"ldblquote", "\u201c"},
                                                            {"rdblquote", "\u201d"},
                                                            {"bullet", "\u2022"},
                                                            {"emspace", "\u2003"},
                                                            {"enspace", "\u2002"},
                                                            {"qmspace", "\u2005"}}};

template <std::size_t count>
bool is_listed(const std::array<std::string_view, count>& words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<int> hex_digit(char c) {
    if (is_digit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return std::nullopt;
}

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

/// The converter of a Windows code page; Windows-1252's when ICU knows the page by neither of its names.
Converter open_code_page(int code_page) {
    for (const std::string& name : {"cp" + std::to_string(code_page), "windows-" + std::to_string(code_page),
                                    "cp" + std::to_string(windows_latin_code_page)}) {
        // The status must start clean for each name, because ICU functions return at once when
        // handed a status that already holds a failure.
        UErrorCode status = U_ZERO_ERROR;
        Converter converter(ucnv_open(name.c_str(), &status));
        if (U_SUCCESS(status) && converter) {
            return converter;
        }
    }
    // Without a converter `decode_bytes` still works, reading each byte as the code point of the
    // same value.
    return nullptr;
}

/// The bytes read through the converter as UTF-8; one character per byte (ISO 8859-1) without one.
std::string decode_bytes(UConverter* converter, std::string_view bytes) {
    std::string text;
    if (converter == nullptr) {
        for (const char byte : bytes) {
            // The cast keeps bytes above 0x7F positive: 0xE9 becomes U+00E9 and not a huge value
            // made by sign extension.
            append_code_point(text, static_cast<unsigned char>(byte));
        }
        return text;
    }
    // A byte gives at most two UTF-16 code units.
    std::u16string units(bytes.size() * 2 + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    // The converter is reused from run to run, so each run must start in its initial state: half a
    // pair left by one run must not join the next.
    ucnv_reset(converter);
    const int32_t length = ucnv_toUChars(converter, units.data(), static_cast<int32_t>(units.size()),
                                         bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    for (int32_t index = 0; U_SUCCESS(status) && index < length;) {
        UChar32 code_point = 0;
        // This advances `index` by one or two units, which is why the loop has no step of its own.
        // A surrogate without its partner comes back as it is and is replaced below.
        U16_NEXT(units.data(), index, length, code_point);
        append_code_point(text, U_IS_SURROGATE(code_point) ? replacement_code_point
                                                           : static_cast<char32_t>(code_point));
    }
    return text;
}

/// What a group carries from its parent: whether its text counts, and the "\uc" fallback count.
struct Group {
    bool skipped = false;
    int fallback_count = default_fallback_count;
};

/// One pass over an RTF text, appending the document's characters as it goes.
class RtfReader {
public:
    explicit RtfReader(std::string_view rtf) : m_rtf(rtf) {}

    std::string read();

private:
    // With no group open nothing is written, so text before the first "{" or after the last "}" is
    // dropped.
    bool writing() const { return !m_groups.empty() && !m_groups.back().skipped; }
    void open_group();
    void close_group();
    void read_control();
    void read_control_word();
    std::optional<int> read_parameter();
    void apply_word(std::string_view word, std::optional<int> parameter);
    void read_hex_byte();
    void write_character(std::string_view text);
    void write_unicode(int parameter);
    void end_line(bool always);
    void append(std::string_view text);
    void settle_surrogate();
    void flush_bytes();

    // A view of the caller's text, which must stay alive until `read` returns.
    std::string_view m_rtf;
    std::size_t m_offset = 0;
    std::vector<Group> m_groups;
    std::string m_out;
    /// Escaped bytes not yet decoded: a double-byte code page needs them in pairs.
    std::string m_bytes;
    int m_code_page = windows_latin_code_page;
    // Opened by `flush_bytes` when the first bytes need it, and dropped when the document names a
    // code page.
    Converter m_converter;
    int m_fallback_left = 0;
    /// The first half of a character above U+FFFF written as two "\u" escapes.
    char16_t m_high_surrogate = 0;
};

std::string RtfReader::read() {
    while (m_offset < m_rtf.size()) {
        const char c = m_rtf[m_offset];
        // Adjacent hex escapes are decoded as one run: under code page 932, "\'82\'a0" is a single
        // character. Anything else ends the run, and the flush comes before that input is handled,
        // while the code page that applied to the bytes is still set.
        const bool hex_escape = c == '\\' && m_rtf.substr(m_offset + 1, 1) == "'";
        if (!hex_escape) {
            flush_bytes();
        }
        const std::size_t start = m_offset++;
        switch (c) {
        case '{':
            open_group();
            break;
        case '}':
            close_group();
            break;
        case '\\':
            read_control();
            break;
        case '\r':
        case '\n':
            // Line ends of the file are not text.
            break;
        default:
            // Steps back so that `next_code_point` takes the whole UTF-8 sequence; a character of
            // several bytes then counts as one fallback character.
            m_offset = start;
            next_code_point(m_rtf, m_offset);
            write_character(m_rtf.substr(start, m_offset - start));
            break;
        }
    }
    // The text may end right after a hex escape or a first surrogate half, with nothing following
    // to push either of them out.
    flush_bytes();
    settle_surrogate();
    return trim_white_space(m_out);
}

void RtfReader::open_group() {
    m_groups.push_back(m_groups.empty() ? Group{} : m_groups.back());
    m_fallback_left = 0;
}

void RtfReader::close_group() {
    // A surplus closing brace is ignored.
    if (!m_groups.empty()) {
        m_groups.pop_back();
    }
    m_fallback_left = 0;
}

void RtfReader::read_control() {
    if (m_offset >= m_rtf.size()) {
        return;
    }
    const char c = m_rtf[m_offset];
    if (is_ascii_letter(c)) {
        read_control_word();
        return;
    }
    // The symbol is consumed before the switch, so the escaped backslash and braces are taken from
    // one position back.
    ++m_offset;
    switch (c) {
    case '\'':
        read_hex_byte();
        break;
    case '\\':
    case '{':
    case '}':
        write_character(m_rtf.substr(m_offset - 1, 1));
        break;
    case '~':
        write_character("\u00a0");
        break;
    case '_':
        write_character("\u2011");
        break;
    case '*':
        if (!m_groups.empty()) {
            // Skips the rest of the group whatever destination word follows, known to this reader
            // or not.
            m_groups.back().skipped = true;
        }
        break;
    case '\r':
    case '\n':
        // A backslash before a line end works like "\par". For a carriage return and line feed
        // only the first is taken here; `read` then ignores the second, so one line ends and not
        // two.
        end_line(true);
        break;
    default:
        // The optional hyphen and the index and formula marks leave nothing.
        break;
    }
}

void RtfReader::read_control_word() {
    const std::size_t start = m_offset;
    while (m_offset < m_rtf.size() && is_ascii_letter(m_rtf[m_offset])) {
        ++m_offset;
    }
    const std::string_view word = m_rtf.substr(start, m_offset - start);
    const std::optional<int> parameter = read_parameter();
    // A single space after a control word is its delimiter and not text; a second space is kept as
    // text.
    if (m_offset < m_rtf.size() && m_rtf[m_offset] == ' ') {
        ++m_offset;
    }
    apply_word(word, parameter);
}

std::optional<int> RtfReader::read_parameter() {
    const std::size_t start = m_offset;
    const bool negative = m_offset < m_rtf.size() && m_rtf[m_offset] == '-';
    if (negative) {
        ++m_offset;
    }
    long long value = 0;
    const std::size_t digits = m_offset;
    while (m_offset < m_rtf.size() && is_digit(m_rtf[m_offset])) {
        // Holding the value at the limit after each digit keeps the next multiplication from
        // overflowing and the result within an int for either sign, while the whole digit run is
        // still consumed.
        value = std::min(value * 10 + (m_rtf[m_offset] - '0'), parameter_limit);
        ++m_offset;
    }
    if (m_offset == digits) {
        // A minus sign without digits is not a parameter. Going back leaves it as text, so
        // "\tab-x" gives a tab and then "-x".
        m_offset = start;
        return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

// Words matched by no branch have no effect, so formatting words vanish while the text after them
// stays. The "\bin" branch has to jump over its data, as braces among the raw bytes would
// otherwise open or close groups.
void RtfReader::apply_word(std::string_view word, std::optional<int> parameter) {
    if (word == "par" || word == "line") {
        end_line(true);
    } else if (is_listed(soft_line_ends, word)) {
        end_line(false);
    } else if (word == "tab") {
        write_character("\t");
    } else if (word == "u" && parameter) {
        write_unicode(*parameter);
    } else if (word == "uc" && parameter && *parameter >= 0 && !m_groups.empty()) {
        // Set on the innermost group only, so the count ends with that group.
        m_groups.back().fallback_count = *parameter;
    } else if (word == "ansicpg" && parameter) {
        m_code_page = *parameter;
        // Bytes read under the former page are already decoded, since `read` flushes them before
        // any control word. The next flush opens the new page.
        m_converter.reset();
    } else if (word == "bin" && parameter) {
        // Raw bytes follow, as many as the parameter says.
        m_offset +=
            std::min<std::size_t>(static_cast<std::size_t>(std::max(*parameter, 0)), m_rtf.size() - m_offset);
    } else if (is_listed(skipped_destinations, word)) {
        if (!m_groups.empty()) {
            m_groups.back().skipped = true;
        }
    } else {
        const auto* found = std::find_if(character_words.begin(), character_words.end(),
                                         [word](const CharacterWord& entry) { return entry.word == word; });
        if (found != character_words.end()) {
            write_character(found->text);
        }
    }
}

void RtfReader::read_hex_byte() {
    if (m_offset + 1 >= m_rtf.size()) {
        return;
    }
    const std::optional<int> high = hex_digit(m_rtf[m_offset]);
    const std::optional<int> low = hex_digit(m_rtf[m_offset + 1]);
    if (!high || !low) {
        // The offset has not moved, so the characters after the apostrophe are read as ordinary
        // text.
        return;
    }
    m_offset += 2;
    if (m_fallback_left > 0) {
        --m_fallback_left;
    } else if (writing()) {
        m_bytes += static_cast<char>(*high * 16 + *low);
    }
}

void RtfReader::write_character(std::string_view text) {
    // The fallback is dropped before `append` is reached, so a "?" between the two halves of a
    // surrogate pair does not settle the first half too early.
    if (m_fallback_left > 0) {
        --m_fallback_left;
    } else if (writing()) {
        append(text);
    }
}

void RtfReader::write_unicode(int parameter) {
    const int unit = parameter < 0 ? parameter + code_unit_count : parameter;
    // Set before the check for skipped text, and replaces whatever was left of an earlier
    // fallback.
    m_fallback_left = m_groups.empty() ? 0 : m_groups.back().fallback_count;
    if (!writing()) {
        return;
    }
    if (U16_IS_TRAIL(unit) && m_high_surrogate != 0) {
        const char16_t high = std::exchange(m_high_surrogate, 0);
        append_code_point(m_out, static_cast<char32_t>(U16_GET_SUPPLEMENTARY(high, unit)));
    } else if (U16_IS_LEAD(unit)) {
        // If another first half is still waiting, it can no longer be completed and becomes U+FFFD
        // here.
        settle_surrogate();
        m_high_surrogate = static_cast<char16_t>(unit);
    } else if (unit < 0 || unit > 0x10ffff || U16_IS_TRAIL(unit)) {
        // Values outside the Unicode range and a second half without a first are written as
        // U+FFFD.
        settle_surrogate();
        append_code_point(m_out, replacement_code_point);
    } else {
        settle_surrogate();
        append_code_point(m_out, static_cast<char32_t>(unit));
    }
}

void RtfReader::end_line(bool always) {
    m_fallback_left = 0;
    // A soft end adds nothing at the start of the output or after a line feed: "a\cell b\cell\row"
    // gives "a" and "b" on a line each, without an empty line for the row.
    if (writing() && (always || (!m_out.empty() && m_out.back() != '\n'))) {
        append("\n");
    }
}

void RtfReader::append(std::string_view text) {
    settle_surrogate();
    m_out += text;
}

void RtfReader::settle_surrogate() {
    if (m_high_surrogate != 0) {
        // A first half that no second half followed.
        append_code_point(m_out, replacement_code_point);
        m_high_surrogate = 0;
    }
}

void RtfReader::flush_bytes() {
    if (m_bytes.empty()) {
        return;
    }
    if (!m_converter) {
        m_converter = open_code_page(m_code_page);
    }
    // No check of the group is needed here, because `read_hex_byte` stores bytes only while text
    // is being written.
    append(decode_bytes(m_converter.get(), m_bytes));
    m_bytes.clear();
}

} // namespace

std::string rtf_to_text(std::string_view rtf) {
    return RtfReader(rtf).read();
}

Result<std::string> extract_rtf(const std::filesystem::path& path) {
    Result<std::string> rtf = read_text_file(path);
    if (!rtf) {
        return fail("Failed to read RTF: " + rtf.error().message);
    }
    return rtf_to_text(*rtf);
}

} // namespace vorlith
