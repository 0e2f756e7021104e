// SPDX-License-Identifier: MIT
// Plain text, word counts and export chapters over the parsed blocks.
#include "manuscript_text/manuscript_text.hpp"
#include "manuscript_text/text_scan.hpp"

#include "utils/unicode.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace vorlith {

namespace {

constexpr std::string_view block_separator = "\n\n";
constexpr std::uint8_t title_heading_level = 1;

// ASCII character classes as bits, so that the counting loop needs no branch per byte.
constexpr unsigned white_bit = 1;
constexpr unsigned alphanumeric_bit = 2;

constexpr unsigned class_bits(char32_t code_point) {
    if (text_scan::is_white_space(code_point)) {
        return white_bit;
    }
    return text_scan::is_alphanumeric(code_point) ? alphanumeric_bit : 0;
}

constexpr std::array<unsigned char, text_scan::ascii_limit> ascii_class_bits = [] {
    std::array<unsigned char, text_scan::ascii_limit> classes{};
    for (char32_t code_point = 0; code_point < text_scan::ascii_limit; ++code_point) {
        classes[code_point] = static_cast<unsigned char>(class_bits(code_point));
    }
    return classes;
}();

/// Counts the whitespace-separated words that hold a letter or number over the texts it is fed; a word
/// may go on from one text into the next until end_word.
class WordCounter {
public:
    void feed(std::string_view text) {
        // Locals rather than members in the loop: the byte loads may alias the members.
        unsigned word_counts = m_word_counts;
        std::uint64_t count = m_count;
        for (std::size_t offset = 0; offset < text.size();) {
            const auto byte = static_cast<unsigned char>(text[offset]);
            unsigned bits = 0;
            if (byte < text_scan::ascii_limit) {
                bits = ascii_class_bits[byte];
                ++offset;
            } else {
                bits = class_bits(text_scan::next_non_ascii_code_point(text, offset));
            }
            // Whitespace ends the word (counting it if it holds a letter or number); a letter or number
            // makes the current word count.
            count += word_counts & bits & white_bit;
            word_counts = (word_counts & ~bits & white_bit) | ((bits & alphanumeric_bit) >> 1);
        }
        m_word_counts = word_counts;
        m_count = count;
    }

    /// Ends the current word, as the whitespace between two blocks does.
    void end_word() {
        m_count += m_word_counts;
        m_word_counts = 0;
    }

    /// The count so far, the current word included; saturates at the 32-bit maximum.
    std::uint32_t count() {
        end_word();
        return static_cast<std::uint32_t>(
            std::min<std::uint64_t>(m_count, std::numeric_limits<std::uint32_t>::max()));
    }

private:
    std::uint64_t m_count = 0;
    unsigned m_word_counts = 0;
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
    WordCounter counter;
    for (const Block& block : blocks) {
        const auto* spans = block.spans();
        if (spans == nullptr) {
            continue;
        }
        if (spans->size() == 1) {
            counter.feed(spans->front().text);
        } else {
            counter.feed(spans_text(*spans));
        }
        counter.end_word();
    }
    return counter.count();
}

std::uint32_t count_body_words(std::string_view stored_text) {
    return count_body_words(parse_blocks(stored_text));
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
