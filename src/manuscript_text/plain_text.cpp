// SPDX-License-Identifier: MIT
// Plain text, word counts and export chapters over the parsed blocks.
#include "manuscript_text/block_reader.hpp"
#include "manuscript_text/inline_reader.hpp"
#include "manuscript_text/manuscript_text.hpp"
#include "manuscript_text/text_scan.hpp"
#include "manuscript_text/word_counter.hpp"

#include "utils/unicode.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace vorlith {

namespace {

constexpr std::string_view block_separator = "\n\n";
constexpr std::uint8_t title_heading_level = 1;

/// Counts the words of each block as the walk meets it, without making its spans: a text whose words
/// CommonMark keeps is counted as it stands, any other is read into one reused string first.
class CountingSink : public block_reader::BlockSink {
public:
    void paragraph(block_reader::Lines lines) override {
        const block_reader::ParagraphShape shape = block_reader::shape_of(lines);
        if (shape.kind == block_reader::ParagraphKind::Note ||
            shape.kind == block_reader::ParagraphKind::SceneBreak) {
            return;
        }
        if (lines.size() == 1) {
            count_block_text(shape.rest);
        } else {
            count_block_text(block_reader::joined_block_text(shape.rest, lines));
        }
    }

    void code(std::optional<Block> block) override {
        if (block) {
            count_spans(*block->spans());
        }
    }

    /// Counts the words of one block's spans.
    void count_spans(const std::vector<TextSpan>& spans) {
        if (spans.size() == 1) {
            m_counter.feed(spans.front().text);
        } else {
            m_text.clear();
            for (const TextSpan& span : spans) {
                m_text.append(span.text);
            }
            m_counter.feed(m_text);
        }
        m_counter.end_word();
    }

    std::uint32_t count() const { return m_counter.count(); }

private:
    void count_block_text(std::string_view text) {
        const std::string_view prepared = inline_reader::prepare_block_text(text, m_buffers.prepared);
        if (inline_reader::keeps_words(prepared)) {
            count_marked_text(prepared);
        } else {
            m_text.clear();
            inline_reader::append_prepared_text(prepared, m_text, m_buffers);
            m_counter.feed(m_text);
        }
        m_counter.end_word();
    }

    /// Counts text whose line-break marks stand for the line feeds they become in spans.
    void count_marked_text(std::string_view text) {
        std::size_t start = 0;
        for (std::size_t at = text.find(text_scan::line_break_mark); at != std::string_view::npos;
             at = text.find(text_scan::line_break_mark, start)) {
            m_counter.feed(text.substr(start, at - start));
            m_counter.end_word();
            start = at + text_scan::line_break_mark.size();
        }
        m_counter.feed(text.substr(start));
    }

    word_counter::WordCounter m_counter;
    inline_reader::Buffers m_buffers;
    std::string m_text;
};

} // namespace

std::string spans_text(std::span<const TextSpan> spans) {
    std::string text;
    for (const TextSpan& span : spans) {
        text.append(span.text);
    }
    return text;
}

std::optional<std::string> block_plain_text(const Block& block) {
    const auto* spans = block.spans();
    if (spans == nullptr) {
        return std::nullopt;
    }
    return spans_text(*spans);
}

std::string manuscript_to_plain_text(std::string_view stored_text) {
    std::string text;
    bool first = true;
    for (const Block& block : parse_blocks(stored_text)) {
        const auto piece = block_plain_text(block);
        if (!piece) {
            continue;
        }
        if (!first) {
            text.append(block_separator);
        }
        text.append(*piece);
        first = false;
    }
    return text;
}

// Counts block by block rather than over the joined plain text: the "\n\n" between blocks is
// whitespace, so ending the word at each block boundary counts the same words without the copy. A
// block's spans are joined first, so that bytes of invalid UTF-8 on either side of a seam read as they
// do in the plain text.
std::uint32_t count_body_words(std::span<const Block> blocks) {
    CountingSink counter;
    for (const Block& block : blocks) {
        if (const auto* spans = block.spans()) {
            counter.count_spans(*spans);
        }
    }
    return counter.count();
}

std::uint32_t count_body_words(std::string_view stored_text) {
    CountingSink counter;
    block_reader::walk_paragraphs(stored_text, counter);
    return counter.count();
}

std::int32_t count_tokens(std::string_view text) {
    std::int32_t count = 0;
    text_scan::for_each_word(text, [&](std::string_view) { ++count; });
    return count;
}

ExportChapter chapter_with_title(std::string_view title, std::string_view stored_text) {
    std::vector<Block> blocks = parse_blocks(stored_text);
    std::string trimmed = trim_white_space(title);
    const bool starts_with_heading =
        !blocks.empty() && std::holds_alternative<Block::Heading>(blocks.front().value);
    if (!trimmed.empty() && !starts_with_heading) {
        Block heading{Block::Heading{title_heading_level, {TextSpan{.text = std::move(trimmed)}}}};
        blocks.insert(blocks.begin(), std::move(heading));
    }
    return ExportChapter{std::string(title), std::move(blocks)};
}

} // namespace vorlith
