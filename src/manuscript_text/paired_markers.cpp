// SPDX-License-Identifier: MIT
// Pairs of the editor's highlight and strikethrough markers, found the way the editor's reader finds
// them, and removed from a block's text before the CommonMark parse.
#include "manuscript_text/paired_markers.hpp"
#include "manuscript_text/text_scan.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <vector>

namespace vorlith::paired_markers {

namespace {

constexpr std::array<std::string_view, 2> markers = {"==", "~~"};
constexpr std::size_t marker_length = 2;

/// One marker in the text: its kind, byte offset and line, and whether it may open or close a pair.
struct Marker {
    std::size_t kind = 0;
    std::size_t offset = 0;
    std::size_t line = 0;
    bool may_open = false;
    bool may_close = false;
};

bool is_ascii_punctuation(char character) {
    const auto byte = static_cast<unsigned char>(character);
    return (byte >= '!' && byte <= '/') || (byte >= ':' && byte <= '@') || (byte >= '[' && byte <= '`') ||
           (byte >= '{' && byte <= '~');
}

std::optional<std::size_t> marker_at(std::string_view text, std::size_t offset) {
    for (std::size_t kind = 0; kind < markers.size(); ++kind) {
        if (text.substr(offset).starts_with(markers[kind])) {
            return kind;
        }
    }
    return std::nullopt;
}

/// The length of the run of backticks at `offset`.
std::size_t backtick_run(std::string_view text, std::size_t offset) {
    return std::min(text.find_first_not_of('`', offset), text.size()) - offset;
}

/// The offset just past the code span that a run of backticks at `offset` opens, or nullopt when no run
/// of the same length follows.
std::optional<std::size_t> code_span_end(std::string_view text, std::size_t offset, std::size_t run) {
    for (std::size_t at = text.find('`', offset + run); at != std::string_view::npos;) {
        const std::size_t length = backtick_run(text, at);
        if (length == run) {
            return at + length;
        }
        at = text.find('`', at + length);
    }
    return std::nullopt;
}

/// The line breaks in `text`: line-break marks and carriage returns.
std::size_t line_breaks(std::string_view text) {
    std::size_t count = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));
    for (std::size_t at = text.find(text_scan::line_break_mark); at != std::string_view::npos;
         at = text.find(text_scan::line_break_mark, at + text_scan::line_break_mark.size())) {
        ++count;
    }
    return count;
}

/// Walks the text once and lists its markers outside escapes and code spans.
class MarkerScan {
public:
    explicit MarkerScan(std::string_view text) : m_text(text) {}

    std::vector<Marker> run() {
        while (m_offset < m_text.size()) {
            step();
        }
        return std::move(m_markers);
    }

private:
    void step() {
        const char character = m_text[m_offset];
        if (character == '\\' && m_offset + 1 < m_text.size() && is_ascii_punctuation(m_text[m_offset + 1])) {
            // An escaped backslash still keeps a marker right behind it from opening.
            const bool backslash = m_text[m_offset + 1] == '\\';
            advance_to(m_offset + 2);
            m_after_backslash = backslash;
        } else if (character == '`') {
            const std::size_t end = past_code_span();
            m_line += line_breaks(m_text.substr(m_offset, end - m_offset));
            advance_to(end);
        } else if (const std::optional<std::size_t> kind = marker_at(m_text, m_offset)) {
            add_marker(*kind);
        } else if (character == '\r' || m_text.substr(m_offset).starts_with(text_scan::line_break_mark)) {
            ++m_line;
            advance_to(m_offset + (character == '\r' ? 1 : text_scan::line_break_mark.size()));
        } else {
            m_after_white_space = text_scan::is_white_space(text_scan::next_code_point(m_text, m_offset));
            m_after_backslash = false;
        }
    }

    void add_marker(std::size_t kind) {
        const std::size_t end = m_offset + marker_length;
        m_markers.push_back(
            Marker{.kind = kind,
                   .offset = m_offset,
                   .line = m_line,
                   .may_open = !m_after_backslash,
                   .may_close = !m_after_white_space && !m_text.substr(end).starts_with('\\')});
        advance_to(end);
    }

    /// The offset past the code span that opens here, or past its backticks when none closes. A length
    /// found unclosed once is not searched again: no run of it follows.
    std::size_t past_code_span() {
        const std::size_t run = backtick_run(m_text, m_offset);
        if (!m_unclosed_runs.contains(run)) {
            if (const std::optional<std::size_t> end = code_span_end(m_text, m_offset, run)) {
                return *end;
            }
            m_unclosed_runs.insert(run);
        }
        return m_offset + run;
    }

    /// Moves to `offset` past text that ends in no whitespace.
    void advance_to(std::size_t offset) {
        m_offset = offset;
        m_after_white_space = false;
        m_after_backslash = false;
    }

    std::string_view m_text;
    std::size_t m_offset = 0;
    std::size_t m_line = 0;
    bool m_after_white_space = true;
    bool m_after_backslash = false;
    std::set<std::size_t> m_unclosed_runs;
    std::vector<Marker> m_markers;
};

/// The offsets of the markers that pair up: per kind, the earliest opener takes the first closer after it.
std::vector<std::size_t> paired_offsets(const std::vector<Marker>& found) {
    std::vector<std::size_t> paired;
    std::array<std::optional<Marker>, markers.size()> open;
    for (const Marker& marker : found) {
        std::optional<Marker>& opener = open[marker.kind];
        if (opener && opener->line != marker.line) {
            opener.reset();
        }
        if (opener && marker.may_close && marker.offset > opener->offset + marker_length) {
            paired.push_back(opener->offset);
            paired.push_back(marker.offset);
            opener.reset();
        } else if (!opener && marker.may_open) {
            opener = marker;
        }
    }
    return paired;
}

} // namespace

bool may_hold_pairs(std::string_view text) {
    return text.find(markers[0]) != std::string_view::npos || text.find(markers[1]) != std::string_view::npos;
}

std::string remove_pairs(std::string_view text) {
    std::vector<std::size_t> paired = paired_offsets(MarkerScan(text).run());
    std::sort(paired.begin(), paired.end());
    std::string kept;
    kept.reserve(text.size());
    std::size_t cursor = 0;
    for (const std::size_t offset : paired) {
        kept.append(text.substr(cursor, offset - cursor));
        cursor = offset + marker_length;
    }
    kept.append(text.substr(cursor));
    return kept;
}

} // namespace vorlith::paired_markers
