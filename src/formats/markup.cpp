// SPDX-License-Identifier: MIT
#include "formats/markup.hpp"

#include "manuscript_text/character_reference.hpp"
#include "manuscript_text/text_scan.hpp"
#include "utils/ascii.hpp"
#include "utils/text_file.hpp"
#include "utils/unicode.hpp"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/edits.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace vorlith {

namespace {

/// A lower-cased copy of a text that maps its offsets back onto the original, so that a place found in
/// the copy cuts the text as written (the mapping changes the length of a few characters, K KELVIN SIGN
/// or İ for instance). Offsets are mapped by the mapping's own edit record, walked forward mostly.
class LoweredText {
public:
    explicit LoweredText(std::string_view text) : m_original_size(text.size()) {
        if (is_ascii(text)) {
            m_lowered = to_lower_case(text);
            return;
        }
        icu::StringByteSink<std::string> sink(&m_lowered, static_cast<std::int32_t>(text.size()));
        UErrorCode status = U_ZERO_ERROR;
        icu::CaseMap::utf8ToLower("", 0,
                                  icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())), sink,
                                  &m_edits, status);
        m_same_offsets = !changes_lengths(m_edits);
        m_position = m_edits.getFineIterator();
    }
    LoweredText(const LoweredText&) = delete;
    LoweredText& operator=(const LoweredText&) = delete;

    const std::string& text() const { return m_lowered; }

    /// The original offset for an offset of the copy at the start of a character that lower-casing left
    /// as it was (every place the scanners look up: "<", ">", quotation marks and what follows them).
    std::size_t original(std::size_t offset) {
        if (m_same_offsets) {
            return offset;
        }
        if (offset >= m_lowered.size()) {
            return m_original_size;
        }
        UErrorCode status = U_ZERO_ERROR;
        return static_cast<std::size_t>(
            m_position.sourceIndexFromDestinationIndex(static_cast<std::int32_t>(offset), status));
    }

private:
    static bool changes_lengths(const icu::Edits& edits) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Edits::Iterator change = edits.getFineChangesIterator();
        while (change.next(status)) {
            if (change.oldLength() != change.newLength()) {
                return true;
            }
        }
        return false;
    }

    std::string m_lowered;
    icu::Edits m_edits;
    icu::Edits::Iterator m_position;
    std::size_t m_original_size;
    bool m_same_offsets = true;
};

/// The part of a document between its body tags; the whole document when it has no body tag.
std::string_view body_of(std::string_view document) {
    LoweredText lowered(document);
    const std::string& text = lowered.text();
    const std::size_t open = text.find("<body");
    if (open == std::string::npos) {
        return document;
    }
    const std::size_t open_end = text.find('>', open);
    const std::size_t begin = open_end == std::string::npos ? open + 1 : open_end + 1;
    std::size_t end = text.rfind("</body>");
    if (end == std::string::npos || end < begin) {
        end = text.size();
    }
    const std::size_t original_begin = lowered.original(begin);
    return document.substr(original_begin, lowered.original(end) - original_begin);
}

/// The document without its comments; one left open runs to the end.
std::string without_comments(std::string_view document) {
    std::string kept;
    std::size_t offset = 0;
    for (;;) {
        const std::size_t open = document.find("<!--", offset);
        kept.append(document.substr(offset, open - offset));
        if (open == std::string_view::npos) {
            return kept;
        }
        const std::size_t close = document.find("-->", open + 4);
        if (close == std::string_view::npos) {
            return kept;
        }
        offset = close + 3;
    }
}

constexpr std::array block_names = {"p",          "pre", "div", "section", "article", "blockquote",
                                    "figcaption", "h1",  "h2",  "h3",      "h4",      "h5",
                                    "h6",         "li",  "tr",  "dt",      "dd",      "br"};

/// Elements whose text is not the document's: the head (title included), style sheets, scripts, templates.
constexpr std::array skipped_names = {"head", "style", "script", "template"};

/// The body's characters with tags turned into paragraph and line breaks, before references are decoded.
class BodyScanner {
public:
    std::string scan(std::string_view body) {
        std::size_t offset = 0;
        while (offset < body.size()) {
            const std::size_t start = offset;
            const char32_t c = text_scan::next_code_point(body, offset);
            take(c, body.substr(start, offset - start));
        }
        return std::move(m_output);
    }

private:
    void take(char32_t c, std::string_view bytes) {
        if (c == U'<') {
            m_tag.clear();
            m_in_tag = true;
        } else if (c == U'>' && m_in_tag) {
            finish_tag();
            m_in_tag = false;
        } else if (c == U'>') {
            if (!m_skipping) {
                m_output += '>';
                m_at_break = false;
            }
        } else if (m_in_tag) {
            m_tag.append(bytes);
        } else if (m_skipping) {
            return;
        } else if (c == U'\n' || c == U'\r') {
            if (m_output.empty() || (m_output.back() != '\n' && m_output.back() != ' ')) {
                m_output += ' ';
            }
        } else {
            m_output.append(bytes);
            if (!text_scan::is_white_space(c)) {
                m_at_break = false;
            }
        }
    }

    /// The tag's name: after its leading "/" characters, up to white space or "/", lower-cased.
    static std::string tag_name(std::string_view tag) {
        const std::size_t start = std::min(tag.find_first_not_of('/'), tag.size());
        std::size_t offset = start;
        std::size_t end = start;
        while (offset < tag.size()) {
            const char32_t c = text_scan::next_code_point(tag, offset);
            if (c == U'/' || text_scan::is_white_space(c)) {
                break;
            }
            end = offset;
        }
        return to_lower_case(tag.substr(start, end - start));
    }

    void finish_tag() {
        const bool closing = m_tag.starts_with('/');
        const std::string name = tag_name(m_tag);
        if (m_skipping) {
            m_skipping = !(closing && name == m_skipped);
        } else if (std::find(skipped_names.begin(), skipped_names.end(), name) != skipped_names.end()) {
            // "<script/>" of XHTML holds nothing.
            m_skipping = !closing && !trim_white_space(m_tag).ends_with('/');
            m_skipped = name;
        } else if (std::find(block_names.begin(), block_names.end(), name) != block_names.end()) {
            if (!m_at_break) {
                m_output += "\n\n";
                m_at_break = true;
            }
        }
    }

    std::string m_output;
    std::string m_tag;
    /// The element whose closing tag ends the skipping.
    std::string m_skipped;
    bool m_in_tag = false;
    bool m_skipping = false;
    bool m_at_break = false;
};

/// A reference and the text it stands for.
struct Reference {
    std::string_view written;
    std::string_view text;
};

constexpr std::array xml_references = {
    Reference{"&amp;", "&"},   Reference{"&lt;", "<"},   Reference{"&gt;", ">"},
    Reference{"&quot;", "\""}, Reference{"&apos;", "'"}, Reference{"&#39;", "'"},
};

/// The reference of the list that `text` begins with.
template <std::size_t N>
const Reference* reference_at(std::string_view text, const std::array<Reference, N>& references) {
    for (const Reference& reference : references) {
        if (text.starts_with(reference.written)) {
            return &reference;
        }
    }
    return nullptr;
}

/// The longest name of the HTML table, and more digits than any code point needs.
constexpr std::size_t max_reference_body = 32;

/// The reference `text` begins with, "&" to ";", written as the decoder reads it: numeric ones without
/// their leading zeros. None when no reference of the right shape begins there.
std::optional<std::pair<std::string, std::size_t>> reference_written(std::string_view text) {
    const bool numeric = text.starts_with("&#");
    const bool hex = numeric && text.size() > 2 && (text[2] == 'x' || text[2] == 'X');
    const std::size_t body = numeric ? (hex ? 3 : 2) : 1;
    std::size_t end = body;
    while (end < text.size() && end - body < max_reference_body && is_ascii_alphanumeric(text[end])) {
        ++end;
    }
    if (end == body || end >= text.size() || text[end] != ';') {
        return std::nullopt;
    }
    std::string_view name = text.substr(body, end - body);
    if (numeric) {
        name.remove_prefix(std::min(name.find_first_not_of('0'), name.size() - 1));
    }
    return std::pair{std::string(text.substr(0, body)) + std::string(name) + ';', end + 1};
}

/// `text` with each reference that `decode_at` reads at an ampersand replaced by its value, each once:
/// what one gives never becomes part of another. `decode_at` answers the value and the length written, or
/// nothing, in which case the ampersand stays as written.
template <class DecodeAt> std::string decode_references(std::string_view text, DecodeAt decode_at) {
    std::string decoded;
    decoded.reserve(text.size());
    std::size_t offset = 0;
    for (;;) {
        const std::size_t amp = text.find('&', offset);
        decoded.append(text.substr(offset, amp - offset));
        if (amp == std::string_view::npos) {
            return decoded;
        }
        const std::optional<std::pair<std::string, std::size_t>> reference = decode_at(text.substr(amp));
        decoded.append(reference ? reference->first : "&");
        offset = amp + (reference ? reference->second : 1);
    }
}

/// The scanned body with every HTML character reference decoded. Unknown names and malformed references
/// stay as written.
std::string decode_body_references(std::string_view text) {
    return decode_references(text,
                             [](std::string_view at) -> std::optional<std::pair<std::string, std::size_t>> {
                                 const auto reference = reference_written(at);
                                 if (!reference) {
                                     return std::nullopt;
                                 }
                                 std::string value = decode_character_reference(reference->first);
                                 if (value == reference->first) {
                                     return std::nullopt;
                                 }
                                 return std::pair{std::move(value), reference->second};
                             });
}

/// Each piece between "\n\n" with its white-space runs collapsed and its ends trimmed; empty pieces
/// dropped; the rest joined with "\n\n".
std::string join_paragraphs(std::string_view text) {
    std::string joined;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t cut = std::min(text.find("\n\n", start), text.size());
        std::string paragraph;
        text_scan::for_each_word(text.substr(start, cut - start), [&](std::string_view word) {
            paragraph.append(paragraph.empty() ? "" : " ").append(word);
        });
        if (!paragraph.empty()) {
            joined.append(joined.empty() ? "" : "\n\n").append(paragraph);
        }
        start = cut + 2;
    }
    return joined;
}

/// True when `rest` begins with `name` and one of the characters that can end a tag's name.
bool names_element(std::string_view rest, std::string_view name) {
    if (!rest.starts_with(name) || rest.size() == name.size()) {
        return false;
    }
    const char after = rest[name.size()];
    return after == '\t' || after == '\n' || after == '\r' || after == ' ' || after == '/' || after == '>';
}

/// How far into a tag a namespace prefix's ":" may stand.
constexpr std::size_t max_prefix_bytes = 20;

/// True when the text after a "<" opens a tag of the element: its name, or a prefix and its name.
bool opens_element(std::string_view rest, std::string_view name) {
    if (rest.starts_with(name)) {
        return names_element(rest, name);
    }
    const std::size_t colon = rest.find(':');
    return colon < max_prefix_bytes && names_element(rest.substr(colon + 1), name);
}

/// The value after the first `name=` followed by `quote`, up to the next `quote`.
std::optional<std::string> quoted_value(std::string_view tag, LoweredText& lowered, std::string_view name,
                                        char quote) {
    const std::string pattern = std::string(name) + '=' + quote;
    const std::size_t at = lowered.text().find(pattern);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t begin = at + pattern.size();
    const std::size_t end = lowered.text().find(quote, begin);
    if (end == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t original_begin = lowered.original(begin);
    return std::string(tag.substr(original_begin, lowered.original(end) - original_begin));
}

} // namespace

std::string extract_text_from_xhtml(std::string_view document) {
    const std::string text = without_comments(document);
    return join_paragraphs(decode_body_references(BodyScanner().scan(body_of(text))));
}

std::string html_to_line(std::string_view html) {
    std::string stripped;
    stripped.reserve(html.size());
    bool in_tag = false;
    for (const char c : html) {
        if (c == '<') {
            in_tag = true;
        } else if (c == '>') {
            in_tag = false;
            stripped += ' ';
        } else if (!in_tag) {
            stripped += c;
        }
    }
    std::string line;
    text_scan::for_each_word(
        stripped, [&](std::string_view word) { line.append(line.empty() ? "" : " ").append(word); });
    return line;
}

Result<std::string> extract_html(const std::filesystem::path& path) {
    Result<std::string> html = read_text_file(path);
    if (!html) {
        return fail("Failed to read HTML: " + html.error().message);
    }
    return extract_text_from_xhtml(*html);
}

std::vector<std::string> xml_tags(std::string_view text, std::string_view name) {
    LoweredText lowered(text);
    const std::string& low = lowered.text();
    const std::string wanted = to_lower_case(name);
    std::vector<std::string> tags;
    std::size_t offset = low.find('<');
    while (offset != std::string::npos) {
        if (!opens_element(std::string_view(low).substr(offset + 1), wanted)) {
            offset = low.find('<', offset + 1);
            continue;
        }
        const std::size_t close = low.find('>', offset);
        if (close == std::string::npos) {
            break;
        }
        const std::size_t begin = lowered.original(offset);
        tags.emplace_back(text.substr(begin, lowered.original(close + 1) - begin));
        offset = low.find('<', close + 1);
    }
    return tags;
}

std::optional<std::string> extract_xml_attr(std::string_view tag, std::string_view name) {
    LoweredText lowered(tag);
    const std::string wanted = to_lower_case(name);
    if (auto value = quoted_value(tag, lowered, wanted, '"')) {
        return value;
    }
    return quoted_value(tag, lowered, wanted, '\'');
}

std::string decode_xml_entities(std::string_view text) {
    return decode_references(text,
                             [](std::string_view at) -> std::optional<std::pair<std::string, std::size_t>> {
                                 const Reference* reference = reference_at(at, xml_references);
                                 if (reference == nullptr) {
                                     return std::nullopt;
                                 }
                                 return std::pair{std::string(reference->text), reference->written.size()};
                             });
}

} // namespace vorlith
