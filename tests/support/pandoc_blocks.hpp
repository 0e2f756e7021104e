// SPDX-License-Identifier: MIT
#pragma once

// Documents read back by pandoc, as one text per block.

#include "core/json.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlith::testing {

/// Pandoc's inline elements as one text: "**…**" strong, "*…*" emphasis, "_…_" underline, "\n" a line break.
inline std::string inline_text(const json& inlines) {
    std::string text;
    for (const json& element : inlines) {
        const std::string type = element["t"];
        if (type == "Str") {
            text += element["c"].get<std::string>();
        } else if (type == "Space" || type == "SoftBreak") {
            text += " ";
        } else if (type == "LineBreak") {
            text += "\n";
        } else if (type == "Strong") {
            text += "**" + inline_text(element["c"]) + "**";
        } else if (type == "Emph") {
            text += "*" + inline_text(element["c"]) + "*";
        } else if (type == "Underline") {
            text += "_" + inline_text(element["c"]) + "_";
        } else {
            text += "<" + type + ">";
        }
    }
    return text;
}

/// Pandoc's blocks, one text each: "h{level} " before a heading's text, "<HorizontalRule>" and the like
/// for others.
inline std::vector<std::string> block_texts(const json& blocks) {
    std::vector<std::string> texts;
    for (const json& block : blocks) {
        const std::string type = block["t"];
        if (type == "Header") {
            texts.push_back("h" + std::to_string(block["c"][0].get<int>()) + " " +
                            inline_text(block["c"][2]));
        } else if (type == "Para" || type == "Plain") {
            texts.push_back(inline_text(block["c"]));
        } else {
            texts.push_back("<" + type + ">");
        }
    }
    return texts;
}

/// The blocks pandoc reads from `file` in `format`.
inline std::vector<std::string> pandoc_blocks(const std::string& format, const std::string& file) {
    const std::string pandoc = run_tool({"pandoc", "-f", format, "-t", "json", file});
    const json document = json::parse(pandoc, nullptr, false);
    EXPECT_TRUE(document.is_object()) << pandoc;
    return document.is_object() ? block_texts(document["blocks"]) : std::vector<std::string>{};
}

} // namespace vorlith::testing
