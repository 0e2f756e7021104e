// SPDX-License-Identifier: MIT
// The block reader: one stored file to lines, lines to paragraphs, paragraphs to blocks.
#include "manuscript_text/manuscript_text.hpp"
#include "manuscript_text/text_scan.hpp"

#include <array>
#include <limits>

namespace vorlith {

namespace {

using text_scan::line_break_mark;

constexpr std::string_view hard_break_suffix = "  ";
constexpr std::string_view author_note_prefix = "\xF0\x9F\x93\x9D "; // U+1F4DD MEMO and a space
constexpr std::array<std::string_view, 4> scene_break_lines = {"#", "* * *", "---", "***"};
constexpr std::size_t max_heading_level = 6;
constexpr std::string_view quote_prefix = "> ";
constexpr std::array<std::string_view, 3> bullet_prefixes = {"- ", "* ", "+ "};
constexpr std::string_view list_number_suffix = ". ";

struct AlignMarker {
    std::string_view marker;
    TextAlign align;
};
constexpr std::array<AlignMarker, 3> align_markers = {{{"[[align:center]]", TextAlign::Center},
                                                       {"[[align:right]]", TextAlign::Right},
                                                       {"[[align:justify]]", TextAlign::Justify}}};

using Lines = std::vector<std::string_view>;

std::string_view strip_trailing_spaces(std::string_view line) {
    const std::size_t last = line.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : line.substr(0, last + 1);
}

bool is_empty_or_no_break_spaces(std::string_view line) {
    return line.empty() || text_scan::is_all_no_break_space(line);
}

/// A blank line separates paragraphs. A line of spaces, or of no-break spaces and then spaces, is the
/// editor's empty line inside a paragraph and so is content.
bool is_blank_line(std::string_view line) {
    if (line.empty()) {
        return true;
    }
    if (is_empty_or_no_break_spaces(strip_trailing_spaces(line))) {
        return false;
    }
    return text_scan::is_all_white_space(line);
}

/// The text that the inline reader gets: the rest of the first line, then each further line behind a
/// line-break mark (an empty line adds the mark alone).
std::string joined_block_text(std::string_view first_rest, const Lines& lines) {
    std::string text(first_rest);
    for (std::size_t index = 1; index < lines.size(); ++index) {
        text.append(line_break_mark);
        if (!is_empty_or_no_break_spaces(lines[index])) {
            text.append(lines[index]);
        }
    }
    return text;
}

std::vector<TextSpan> block_spans(std::string_view first_rest, const Lines& lines) {
    if (lines.size() == 1) {
        return parse_inline_markdown(first_rest);
    }
    return parse_inline_markdown(joined_block_text(first_rest, lines));
}

bool is_scene_break(std::string_view first, const Lines& lines) {
    if (lines.size() != 1) {
        return false;
    }
    // `first` without its trailing whitespace equals the spelling: compared without trimming a copy.
    for (const std::string_view scene_break : scene_break_lines) {
        if (first.starts_with(scene_break) &&
            text_scan::is_all_white_space(first.substr(scene_break.size()))) {
            return true;
        }
    }
    return false;
}

/// The heading level of "#" to "######" followed by a space; 0 when `first` is no heading.
std::size_t heading_level(std::string_view first) {
    std::size_t level = 0;
    while (level < first.size() && level <= max_heading_level && first[level] == '#') {
        ++level;
    }
    const bool valid =
        level >= 1 && level <= max_heading_level && level < first.size() && first[level] == ' ';
    return valid ? level : 0;
}

std::optional<std::string_view> bullet_rest(std::string_view first) {
    for (const std::string_view prefix : bullet_prefixes) {
        if (first.starts_with(prefix)) {
            return first.substr(prefix.size());
        }
    }
    return std::nullopt;
}

std::optional<Block> paragraph_block(std::string_view first, const Lines& lines) {
    TextAlign align = TextAlign::Left;
    for (const AlignMarker& marker : align_markers) {
        if (first.starts_with(marker.marker)) {
            align = marker.align;
            first.remove_prefix(marker.marker.size());
            break;
        }
    }
    std::vector<TextSpan> spans = block_spans(first, lines);
    for (const TextSpan& span : spans) {
        if (!text_scan::is_all_white_space(span.text)) {
            return Block{Block::Paragraph{align, std::move(spans)}};
        }
    }
    return std::nullopt;
}

/// The block of one paragraph, by the first rule that matches; nullopt for an author's note and for a
/// paragraph without visible text.
std::optional<Block> block_of(const Lines& lines) {
    const std::string_view first = text_scan::skip_leading_white_space(lines.front());
    if (first.starts_with(author_note_prefix)) {
        return std::nullopt;
    }
    if (is_scene_break(first, lines)) {
        return Block{Block::SceneBreak{}};
    }
    if (const std::size_t level = heading_level(first); level > 0) {
        return Block{
            Block::Heading{static_cast<std::uint8_t>(level), block_spans(first.substr(level + 1), lines)}};
    }
    if (first.starts_with(quote_prefix)) {
        return Block{Block::Blockquote{block_spans(first.substr(quote_prefix.size()), lines)}};
    }
    if (const auto rest = bullet_rest(first)) {
        return Block{Block::ListItem{std::nullopt, block_spans(*rest, lines)}};
    }
    if (const auto prefix = parse_list_prefix(first)) {
        return Block{Block::ListItem{prefix->number, block_spans(first.substr(prefix->length), lines)}};
    }
    return paragraph_block(first, lines);
}

/// Walks the lines into paragraphs and hands each closed paragraph to `block_of`.
class ParagraphWalker {
public:
    void add_line(std::string_view line) {
        if (is_blank_line(line)) {
            close();
            return;
        }
        const bool hard_break = line.ends_with(hard_break_suffix);
        m_lines.push_back(strip_trailing_spaces(line));
        if (!hard_break) {
            close();
        }
    }

    std::vector<Block> finish() {
        close();
        return std::move(m_blocks);
    }

private:
    void close() {
        if (m_lines.empty()) {
            return;
        }
        if (auto block = block_of(m_lines)) {
            m_blocks.push_back(std::move(*block));
        }
        m_lines.clear();
    }

    Lines m_lines;
    std::vector<Block> m_blocks;
};

} // namespace

const std::vector<TextSpan>* Block::spans() const {
    return std::visit(
        [](const auto& variant) -> const std::vector<TextSpan>* {
            if constexpr (requires { variant.spans; }) {
                return &variant.spans;
            } else {
                return nullptr;
            }
        },
        value);
}

std::optional<ListPrefix> parse_list_prefix(std::string_view line) {
    std::size_t digits = 0;
    std::optional<std::uint32_t> number = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') {
        const auto digit = static_cast<std::uint32_t>(line[digits] - '0');
        constexpr std::uint32_t max = std::numeric_limits<std::uint32_t>::max();
        if (number && *number <= (max - digit) / 10) {
            number = *number * 10 + digit;
        } else {
            number.reset();
        }
        ++digits;
    }
    if (digits == 0 || !line.substr(digits).starts_with(list_number_suffix)) {
        return std::nullopt;
    }
    return ListPrefix{number, digits + list_number_suffix.size()};
}

std::vector<Block> parse_blocks(std::string_view text) {
    std::string normalized;
    std::string_view all = text;
    if (text.find("\r\n") != std::string_view::npos) {
        normalized = text_scan::replace_all(text, "\r\n", "\n");
        all = normalized;
    }
    ParagraphWalker walker;
    std::size_t start = 0;
    for (std::size_t end = all.find('\n'); end != std::string_view::npos; end = all.find('\n', start)) {
        walker.add_line(all.substr(start, end - start));
        start = end + 1;
    }
    walker.add_line(all.substr(start));
    return walker.finish();
}

} // namespace vorlith
