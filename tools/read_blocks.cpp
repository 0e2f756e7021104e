// SPDX-License-Identifier: MIT
// Prints the text model's reading of stored texts as JSON, for the interface's cross-check of its writer.
// Each argument is a file; the output is one JSON array per file, all inside one array.

#include "core/json.hpp"
#include "manuscript_text/manuscript_text.hpp"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>

namespace {

std::string_view align_name(vorlith::TextAlign align) {
    switch (align) {
    case vorlith::TextAlign::Left:
        return "left";
    case vorlith::TextAlign::Center:
        return "center";
    case vorlith::TextAlign::Right:
        return "right";
    case vorlith::TextAlign::Justify:
        return "justify";
    }
    return "left";
}

// Gives one object per span, in order. All three style flags are written even when false, and a
// block with no spans yields [].
vorlith::json spans_json(const std::vector<vorlith::TextSpan>& spans) {
    vorlith::json list = vorlith::json::array();
    for (const vorlith::TextSpan& span : spans) {
        list.push_back({{"text", span.text},
                        {"bold", span.bold},
                        {"italic", span.italic},
                        {"underline", span.underline}});
    }
    return list;
}

vorlith::json block_json(const vorlith::Block& block) {
    // The lambda names its return type because each branch returns a braced list, from which no
    // type could be deduced.
    return std::visit(
        [](const auto& value) -> vorlith::json {
            using T = std::decay_t<decltype(value)>;
            // decay_t strips the const reference from value's type; without it no comparison would
            // match and every block would take the last branch. if constexpr also keeps
            // value.level from being compiled for alternatives that lack it.
            if constexpr (std::is_same_v<T, vorlith::Block::Heading>) {
                return {{"kind", "heading"}, {"level", value.level}, {"spans", spans_json(value.spans)}};
            } else if constexpr (std::is_same_v<T, vorlith::Block::Paragraph>) {
                return {{"kind", "paragraph"},
                        {"align", align_name(value.align)},
                        {"spans", spans_json(value.spans)}};
            } else if constexpr (std::is_same_v<T, vorlith::Block::Blockquote>) {
                return {{"kind", "quote"}, {"spans", spans_json(value.spans)}};
            } else if constexpr (std::is_same_v<T, vorlith::Block::ListItem>) {
                // An item without a number gets an explicit null, so the key is present either
                // way: 3 prints as 3, an unset number as null.
                vorlith::json number = value.number ? vorlith::json(*value.number) : vorlith::json(nullptr);
                return {{"kind", "item"}, {"number", number}, {"spans", spans_json(value.spans)}};
            } else {
                // This branch takes every remaining alternative, so a new block kind needs its own
                // test above or it prints as a scene break.
                return {{"kind", "scene-break"}};
            }
        },
        block.value);
}

} // namespace

int main(int argc, char** argv) {
    vorlith::json files = vorlith::json::array();
    for (int index = 1; index < argc; ++index) {
        // Binary mode hands the file's line endings to the parser unchanged.
        std::ifstream input(argv[index], std::ios::binary);
        // Output is printed only after the loop, so one unreadable file leaves standard output
        // empty, even if earlier files parsed.
        if (!input) {
            std::cerr << "cannot read \"" << argv[index] << "\"\n";
            return 1;
        }
        std::ostringstream text;
        text << input.rdbuf();
        vorlith::json blocks = vorlith::json::array();
        for (const vorlith::Block& block : vorlith::parse_blocks(text.str())) {
            blocks.push_back(block_json(block));
        }
        // Entries follow argument order, so the first file is at index 0; with no arguments the
        // program prints [].
        files.push_back(std::move(blocks));
    }
    std::cout << files.dump() << '\n';
    return 0;
}
