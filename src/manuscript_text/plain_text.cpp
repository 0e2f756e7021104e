// SPDX-License-Identifier: MIT
// Plain text, word counts and export chapters over the parsed blocks.
#include "manuscript_text.hpp"
#include "manuscript_text/text_scan.hpp"

#include "utils/unicode.hpp"

#include <limits>

namespace vorlith {

namespace {

constexpr std::string_view block_separator = "\n\n";
constexpr std::uint8_t title_heading_level = 1;

bool holds_alphanumeric(std::string_view word) {
    for (std::size_t offset = 0; offset < word.size();) {
        if (text_scan::is_alphanumeric(text_scan::next_code_point(word, offset))) {
            return true;
        }
    }
    return false;
}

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

std::uint32_t count_body_words(std::string_view stored_text) {
    std::uint32_t count = 0;
    text_scan::for_each_word(manuscript_to_plain_text(stored_text), [&count](std::string_view word) {
        if (holds_alphanumeric(word) && count < std::numeric_limits<std::uint32_t>::max()) {
            ++count;
        }
    });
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
