// SPDX-License-Identifier: MIT
// Text helpers of the exporters: line wrapping for the PDF writers, XML and RTF escaping.
#include "manuscript_text/line_breaks.hpp"
#include "manuscript_text/manuscript_text.hpp"
#include "manuscript_text/text_scan.hpp"
#include "utils/unicode.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

namespace vorlith {

namespace {

// Turns text into forms that the exporters can write: wrapped lines, escaped XML and escaped RTF.
// Wrapping cuts the text at each "\n" and hands every piece to a packer of its own, and all of
// them append to one vector of lines. The wrap rule decides both how width is measured and whether
// a word may be split. The escapers build a new string in one pass, XML byte by byte and RTF by
// code point, since RTF needs UTF-16 units for what lies outside ASCII.
constexpr char32_t first_supplementary = 0x10000;
constexpr char32_t high_surrogate_base = 0xD800;
constexpr char32_t low_surrogate_base = 0xDC00;
constexpr unsigned surrogate_bits = 10;
constexpr char32_t surrogate_mask = 0x3FF;

/// Greedy packing into lines of at most `max_columns`: a part joins the current line when it fits there
/// after its gap of spaces, and otherwise starts the next line.
class LinePacker {
public:
    LinePacker(std::size_t max_columns, std::vector<std::string>& lines)
        : m_max_columns(max_columns), m_lines(lines) {}

    void place(std::string_view part, std::size_t columns, std::size_t gap) {
        // The gap counts towards the width: with a limit of 10 and "hello" placed, a 4-column word
        // fits (5 + 1 + 4) and a 5-column one starts a new line. A part wider than the limit is
        // still placed whole, on a line of its own.
        if (!m_line.empty() && m_line_columns + gap + columns <= m_max_columns) {
            m_line.append(gap, ' ');
            m_line_columns += gap;
        } else if (!m_line.empty()) {
            m_lines.push_back(std::move(m_line));
            // A moved-from string has unspecified content, so it is cleared before it is filled
            // again.
            m_line.clear();
            m_line_columns = 0;
        }
        m_line.append(part);
        m_line_columns += columns;
    }

    /// Ends the piece with its last line, the empty line when nothing was placed.
    void finish() { m_lines.push_back(std::move(m_line)); }

private:
    std::size_t m_max_columns;
    std::vector<std::string>& m_lines;
    std::string m_line;
    std::size_t m_line_columns = 0;
};

/// Appends the wrap of one "\n"-free piece to `lines`; words break only where `breaks` allows, when
/// given.
void wrap_piece(std::string_view piece, std::size_t max_columns, SpacelessBreaks* breaks,
                std::vector<std::string>& lines) {
    LinePacker packer(max_columns, lines);
    text_scan::for_each_word(piece, [&](std::string_view word) {
        if (breaks == nullptr) {
            // Without breaks the width is the number of code points, and a word is never split.
            packer.place(word, text_scan::count_code_points(word), 1);
            return;
        }
        // Only the first part of a word has a space before it; later parts follow with gap 0, so a
        // split adds no space inside the word.
        std::size_t gap = 1;
        for (const std::string_view part : breaks->split(word, display_columns(word) > max_columns)) {
            packer.place(part, display_columns(part), gap);
            gap = 0;
        }
    });
    packer.finish();
}

/// "\uN?" for one UTF-16 code unit, N written as a signed 16-bit number.
void append_rtf_unit(std::string& out, char32_t unit) {
    const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(unit));
    fmt::format_to(std::back_inserter(out), "\\u{}?", value);
}

void append_rtf_character(std::string& out, char32_t code_point) {
    if (code_point < first_supplementary) {
        append_rtf_unit(out, code_point);
        return;
    }
    // For code points up to U+10FFFF the offset fits in 20 bits, ten for each surrogate. U+1F600
    // has offset 0xF600: the high part is 0x3D, the low part 0x200.
    const char32_t offset = code_point - first_supplementary;
    append_rtf_unit(out, high_surrogate_base + (offset >> surrogate_bits));
    append_rtf_unit(out, low_surrogate_base + (offset & surrogate_mask));
}

} // namespace

// Every piece yields at least one line, so blank lines survive: "a\n" gives "a" and "", and empty
// text gives one empty line.
std::vector<std::string> wrap_text_lines(std::string_view text, std::size_t max_chars, WrapRule rule) {
    std::vector<std::string> lines;
    SpacelessBreaks spaceless;
    SpacelessBreaks* breaks = rule == WrapRule::EastAsian ? &spaceless : nullptr;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', start)) {
        wrap_piece(text.substr(start, end - start), max_chars, breaks, lines);
        start = end + 1;
    }
    wrap_piece(text.substr(start), max_chars, breaks, lines);
    return lines;
}

// The apostrophe stays as it is, so an attribute value must stand in double quotes.
std::string escape_xml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char character : text) {
        switch (character) {
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        case '"':
            out.append("&quot;");
            break;
        default:
            out.push_back(character);
            break;
        }
    }
    return out;
}

std::string xml_text(std::string_view text) {
    std::string allowed;
    allowed.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(allowed), [](char character) {
        // Where char is signed, UTF-8 bytes from 0x80 up would compare as negative and be dropped
        // without this cast.
        const auto byte = static_cast<unsigned char>(character);
        return byte >= 0x20 || character == '\t' || character == '\n' || character == '\r';
    });
    return escape_xml(allowed);
}

std::string escape_rtf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // The loop has no step of its own: next_code_point advances the offset.
    for (std::size_t offset = 0; offset < text.size();) {
        const char32_t code_point = text_scan::next_code_point(text, offset);
        switch (code_point) {
        case U'\\':
            out.append("\\\\");
            break;
        case U'{':
            out.append("\\{");
            break;
        case U'}':
            out.append("\\}");
            break;
        case U'\n':
            // The space ends the control word; without it, letters that follow would be read as
            // part of its name.
            out.append("\\line ");
            break;
        default:
            if (code_point < text_scan::ascii_limit) {
                out.push_back(static_cast<char>(code_point));
            } else {
                append_rtf_character(out, code_point);
            }
            break;
        }
    }
    return out;
}

} // namespace vorlith
