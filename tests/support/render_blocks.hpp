// SPDX-License-Identifier: MIT
#pragma once

// A compact text form of blocks for test tables and golden files, one block per line:
//   H2 «Title»   P «Text»   P:center «x»   Q «quote»   LI «bullet»   LI7 «seventh»   ---
// Each span is «text» followed by its styles (b, i, u); a line feed inside a span is written \n.

#include "manuscript_text/manuscript_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlith::testing {

inline std::string render_span(const TextSpan& span) {
    std::string out = "«";
    for (const char character : span.text) {
        out += character == '\n' ? std::string("\\n") : std::string(1, character);
    }
    out += "»";
    out += span.bold ? "b" : "";
    out += span.italic ? "i" : "";
    out += span.underline ? "u" : "";
    return out;
}

inline std::string render_spans(const std::vector<TextSpan>& spans) {
    std::string out;
    for (const TextSpan& span : spans) {
        out += (out.empty() ? "" : " ") + render_span(span);
    }
    return out;
}

inline std::string render_block(const Block& block) {
    const auto head_and_spans = [](std::string head, const std::vector<TextSpan>& spans) {
        return spans.empty() ? head : head + " " + render_spans(spans);
    };
    const auto align_suffix = [](TextAlign align) -> std::string {
        switch (align) {
        case TextAlign::Left:
            return "";
        case TextAlign::Center:
            return ":center";
        case TextAlign::Right:
            return ":right";
        case TextAlign::Justify:
            return ":justify";
        }
        return ":?";
    };
    if (const auto* heading = std::get_if<Block::Heading>(&block.value)) {
        return head_and_spans("H" + std::to_string(heading->level), heading->spans);
    }
    if (const auto* paragraph = std::get_if<Block::Paragraph>(&block.value)) {
        return head_and_spans("P" + align_suffix(paragraph->align), paragraph->spans);
    }
    if (const auto* quote = std::get_if<Block::Blockquote>(&block.value)) {
        return head_and_spans("Q", quote->spans);
    }
    if (const auto* item = std::get_if<Block::ListItem>(&block.value)) {
        return head_and_spans("LI" + (item->number ? std::to_string(*item->number) : ""), item->spans);
    }
    return "---";
}

/// The rendered blocks joined by `separator`.
inline std::string render_blocks(const std::vector<Block>& blocks, const std::string& separator = " | ") {
    std::string out;
    for (const Block& block : blocks) {
        out += (out.empty() ? "" : separator) + render_block(block);
    }
    return out;
}

/// Compares two renderings and, unlike EXPECT_EQ, prints them as UTF-8 text when they differ.
inline ::testing::AssertionResult same_rendering(const std::string& actual, std::string_view expected) {
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "\n  actual: " << actual << "\nexpected: " << expected;
}

} // namespace vorlith::testing
