// SPDX-License-Identifier: MIT
// The block reader: one stored file to lines, lines to paragraphs, paragraphs to blocks.
#include "manuscript_text/block_reader.hpp"
#include "manuscript_text/inline_reader.hpp"
#include "manuscript_text/manuscript_text.hpp"
#include "manuscript_text/text_scan.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <optional>
#include <type_traits>

namespace vorlith::block_reader {

namespace {

using text_scan::line_break_mark;

constexpr std::string_view hard_break_suffix = "  ";
constexpr std::string_view author_note_prefix = "\xF0\x9F\x93\x9D "; // U+1F4DD MEMO and a space
constexpr std::array<std::string_view, 4> scene_break_lines = {"#", "* * *", "---", "***"};
constexpr std::size_t max_heading_level = 6;
constexpr std::string_view quote_prefix = "> ";
constexpr std::array<std::string_view, 3> bullet_prefixes = {"- ", "* ", "+ "};
constexpr std::string_view list_number_suffix = ". ";
constexpr std::string_view code_fence = "```";
constexpr std::string_view fence_indent = " \t";

struct AlignMarker {
    std::string_view marker;
    TextAlign align;
};
constexpr std::array<AlignMarker, 3> align_markers = {{{"[[align:center]]", TextAlign::Center},
                                                       {"[[align:right]]", TextAlign::Right},
                                                       {"[[align:justify]]", TextAlign::Justify}}};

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

/// The spans of a paragraph's text, or nullopt when they wait in the reader.
std::optional<std::vector<TextSpan>> block_spans(std::string_view first_rest, Lines lines,
                                                 inline_reader::SpanReader& reader) {
    if (lines.size() == 1) {
        return reader.read(first_rest);
    }
    return reader.read(joined_block_text(first_rest, lines));
}

bool is_scene_break(std::string_view first, Lines lines) {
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

/// The alignment marker at the start of a paragraph's first line, and the text behind it.
std::pair<TextAlign, std::string_view> split_align_marker(std::string_view first) {
    for (const AlignMarker& marker : align_markers) {
        if (first.starts_with(marker.marker)) {
            return {marker.align, first.substr(marker.marker.size())};
        }
    }
    return {TextAlign::Left, first};
}

bool has_visible_text(const std::vector<TextSpan>& spans) {
    return std::any_of(spans.begin(), spans.end(),
                       [](const TextSpan& span) { return !text_scan::is_all_white_space(span.text); });
}

/// The spans of any variant of a block, const or not, or nullptr for a scene break.
template <class AnyBlock> auto* spans_of(AnyBlock& block) {
    using Spans =
        std::conditional_t<std::is_const_v<AnyBlock>, const std::vector<TextSpan>, std::vector<TextSpan>>;
    return std::visit(
        [](auto& variant) -> Spans* {
            if constexpr (requires { variant.spans; }) {
                return &variant.spans;
            } else {
                return nullptr;
            }
        },
        block.value);
}

/// A paragraph's block, whose spans may wait in the span reader.
struct ReadBlock {
    Block block;
    bool spans_waiting = false;
};

/// The block of a paragraph; nullopt for an author's note and for a paragraph without visible text. A
/// text that waits opens with a letter, and so is visible.
std::optional<ReadBlock> block_of(Lines lines, inline_reader::SpanReader& reader) {
    const ParagraphShape shape = shape_of(lines);
    if (shape.kind == ParagraphKind::Note) {
        return std::nullopt;
    }
    if (shape.kind == ParagraphKind::SceneBreak) {
        return ReadBlock{Block{Block::SceneBreak{}}};
    }
    std::optional<std::vector<TextSpan>> read = block_spans(shape.rest, lines, reader);
    const bool waiting = !read.has_value();
    std::vector<TextSpan> spans = waiting ? std::vector<TextSpan>() : std::move(*read);
    switch (shape.kind) {
    case ParagraphKind::Heading:
        return ReadBlock{Block{Block::Heading{shape.level, std::move(spans)}}, waiting};
    case ParagraphKind::Quote:
        return ReadBlock{Block{Block::Blockquote{std::move(spans)}}, waiting};
    case ParagraphKind::ListItem:
        return ReadBlock{Block{Block::ListItem{shape.number, std::move(spans)}}, waiting};
    default:
        break;
    }
    if (!waiting && !has_visible_text(spans)) {
        return std::nullopt;
    }
    return ReadBlock{Block{Block::Paragraph{shape.align, std::move(spans)}}, waiting};
}

/// A code fence's opening line, split: the language name behind "```" (letters, digits, "_", "-") and
/// the text after it.
struct FenceOpening {
    std::string_view language;
    std::string_view rest;
};

/// The opening of a code block: optional spaces or tabs, then "```"; nullopt when `line` opens none.
std::optional<FenceOpening> fence_opening(std::string_view line) {
    const std::size_t start = line.find_first_not_of(fence_indent);
    if (start == std::string_view::npos || !line.substr(start).starts_with(code_fence)) {
        return std::nullopt;
    }
    line.remove_prefix(start + code_fence.size());
    std::size_t length = 0;
    while (length < line.size() && (std::isalnum(static_cast<unsigned char>(line[length])) != 0 ||
                                    line[length] == '_' || line[length] == '-')) {
        ++length;
    }
    return FenceOpening{line.substr(0, length), line.substr(length)};
}

/// `line` without a closing fence at its end ("```" after optional spaces or tabs), or nullopt when it
/// ends in none.
std::optional<std::string_view> before_closing_fence(std::string_view line) {
    if (!line.ends_with(code_fence)) {
        return std::nullopt;
    }
    line.remove_suffix(code_fence.size());
    const std::size_t last = line.find_last_not_of(fence_indent);
    return line.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

/// A code block's text as one paragraph: the lines as written, a line break between two lines; nullopt
/// when it holds no visible text.
std::optional<Block> code_paragraph(const std::vector<std::string_view>& lines) {
    std::vector<TextSpan> spans;
    bool visible = false;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index > 0) {
            spans.push_back(TextSpan{.text = "\n"});
        }
        if (!lines[index].empty()) {
            spans.push_back(TextSpan{.text = std::string(lines[index])});
            visible = visible || !text_scan::is_all_white_space(lines[index]);
        }
    }
    return visible ? std::optional<Block>(Block{Block::Paragraph{TextAlign::Left, std::move(spans)}})
                   : std::nullopt;
}

/// The lines of a code block that the editor wrote: one paragraph per line of code, and every blank line
/// beyond the first between two of them an empty line of code. Markup inside is text.
class CodeBlock {
public:
    explicit CodeBlock(std::string_view first_line) { m_lines.push_back(first_line); }

    /// Adds a paragraph after `blank_lines` blank lines; answers whether it closed the block.
    bool add(Lines paragraph, std::size_t blank_lines) {
        m_lines.insert(m_lines.end(), blank_lines > 1 ? blank_lines - 1 : 0, std::string_view());
        m_lines.insert(m_lines.end(), paragraph.begin(), paragraph.end() - 1);
        const std::optional<std::string_view> closed = before_closing_fence(paragraph.back());
        m_lines.push_back(closed.value_or(paragraph.back()));
        return closed.has_value();
    }

    /// The block's paragraph: blank first lines dropped (else the first line's leading space), empty
    /// last lines dropped.
    std::optional<Block> finish() {
        if (text_scan::is_all_white_space(m_lines.front())) {
            while (!m_lines.empty() && m_lines.front().empty()) {
                m_lines.erase(m_lines.begin());
            }
        } else if (m_lines.front().starts_with(' ')) {
            m_lines.front().remove_prefix(1);
        }
        while (!m_lines.empty() && m_lines.back().empty()) {
            m_lines.pop_back();
        }
        return code_paragraph(m_lines);
    }

private:
    std::vector<std::string_view> m_lines;
};

/// The blocks of the paragraphs, in order; the spans that wait in the reader are put in at the end.
class BlockCollector : public BlockSink {
public:
    void paragraph(Lines lines) override {
        std::optional<ReadBlock> read = block_of(lines, m_reader);
        if (!read) {
            return;
        }
        if (read->spans_waiting) {
            m_waiting_blocks.push_back(m_blocks.size());
        }
        m_blocks.push_back(std::move(read->block));
    }

    void code(std::optional<Block> block) override {
        if (block) {
            m_blocks.push_back(std::move(*block));
        }
    }

    std::vector<Block> take() {
        std::vector<std::vector<TextSpan>> waiting = m_reader.read_waiting();
        for (std::size_t index = 0; index < waiting.size(); ++index) {
            *spans_of(m_blocks[m_waiting_blocks[index]]) = std::move(waiting[index]);
        }
        return std::move(m_blocks);
    }

private:
    std::vector<Block> m_blocks;
    inline_reader::SpanReader m_reader;
    /// The indices of the blocks whose spans wait in the reader, in order.
    std::vector<std::size_t> m_waiting_blocks;
};

/// Walks the lines into paragraphs and hands each closed paragraph to the sink, or to the code block that
/// a fence opened.
class ParagraphWalker {
public:
    explicit ParagraphWalker(BlockSink& sink) : m_sink(&sink) {}

    void add_line(std::string_view line) {
        if (is_blank_line(line)) {
            close();
            ++m_blank_lines;
            return;
        }
        const bool hard_break = line.ends_with(hard_break_suffix);
        m_lines.push_back(strip_trailing_spaces(line));
        if (!hard_break) {
            close();
        }
    }

    void finish() {
        close();
        if (m_code) {
            m_sink->code(m_code->finish());
        }
    }

private:
    void close() {
        if (m_lines.empty()) {
            return;
        }
        if (m_code) {
            if (m_code->add(m_lines, m_blank_lines)) {
                m_sink->code(m_code->finish());
                m_code.reset();
            }
        } else if (const std::optional<FenceOpening> fence = fence_opening(m_lines.front())) {
            open_code(*fence);
        } else {
            m_sink->paragraph(m_lines);
        }
        m_lines.clear();
        m_blank_lines = 0;
    }

    /// A fence closed on its own line holds that line's text, the language name included; any other
    /// opens a block that runs to the closing fence or the end of the text.
    void open_code(const FenceOpening& fence) {
        const std::optional<std::string_view> same_line = before_closing_fence(fence.rest);
        if (same_line && m_lines.size() == 1) {
            const std::string text = std::string(fence.language).append(*same_line);
            m_sink->code(code_paragraph({text}));
            return;
        }
        m_code.emplace(fence.rest);
        const Lines rest = Lines(m_lines).subspan(1);
        if (!rest.empty() && m_code->add(rest, 0)) {
            m_sink->code(m_code->finish());
            m_code.reset();
        }
    }

    BlockSink* m_sink;
    std::vector<std::string_view> m_lines;
    std::size_t m_blank_lines = 0;
    std::optional<CodeBlock> m_code;
};

} // namespace

std::string joined_block_text(std::string_view first_rest, Lines lines) {
    std::string text(first_rest);
    for (std::size_t index = 1; index < lines.size(); ++index) {
        text.append(line_break_mark);
        if (!is_empty_or_no_break_spaces(lines[index])) {
            text.append(lines[index]);
        }
    }
    return text;
}

ParagraphShape shape_of(Lines lines) {
    const std::string_view first = text_scan::skip_leading_white_space(lines.front());
    if (first.starts_with(author_note_prefix)) {
        return {.kind = ParagraphKind::Note};
    }
    if (is_scene_break(first, lines)) {
        return {.kind = ParagraphKind::SceneBreak};
    }
    if (const std::size_t level = heading_level(first); level > 0) {
        return {.kind = ParagraphKind::Heading,
                .rest = first.substr(level + 1),
                .level = static_cast<std::uint8_t>(level)};
    }
    if (first.starts_with(quote_prefix)) {
        return {.kind = ParagraphKind::Quote, .rest = first.substr(quote_prefix.size())};
    }
    if (const auto rest = bullet_rest(first)) {
        return {.kind = ParagraphKind::ListItem, .rest = *rest};
    }
    if (const auto prefix = parse_list_prefix(first)) {
        return {
            .kind = ParagraphKind::ListItem, .rest = first.substr(prefix->length), .number = prefix->number};
    }
    const auto [align, rest] = split_align_marker(first);
    return {.kind = ParagraphKind::Paragraph, .rest = rest, .align = align};
}

void walk_paragraphs(std::string_view text, BlockSink& sink) {
    std::string normalized;
    std::string_view all = text;
    if (text.find("\r\n") != std::string_view::npos) {
        normalized = text_scan::replace_all(text, "\r\n", "\n");
        all = normalized;
    }
    ParagraphWalker walker(sink);
    std::size_t start = 0;
    for (std::size_t end = all.find('\n'); end != std::string_view::npos; end = all.find('\n', start)) {
        walker.add_line(all.substr(start, end - start));
        start = end + 1;
    }
    walker.add_line(all.substr(start));
    walker.finish();
}

} // namespace vorlith::block_reader

namespace vorlith {

const std::vector<TextSpan>* Block::spans() const {
    return block_reader::spans_of(*this);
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
    if (digits == 0 || !line.substr(digits).starts_with(block_reader::list_number_suffix)) {
        return std::nullopt;
    }
    return ListPrefix{number, digits + block_reader::list_number_suffix.size()};
}

std::vector<Block> parse_blocks(std::string_view text) {
    block_reader::BlockCollector collector;
    block_reader::walk_paragraphs(text, collector);
    return collector.take();
}

} // namespace vorlith
