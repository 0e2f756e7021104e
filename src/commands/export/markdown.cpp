// SPDX-License-Identifier: MIT
// The Markdown and plain-text exports.
#include "commands/export/export.hpp"

#include "utils/unicode.hpp"

#include <fmt/format.h>

#include <iterator>

namespace vorlith {

namespace {

// Renders chapters as Markdown or as plain text. Both renderers only build a string;
// export_manuscript receives one of them as a function and does the reading, naming and writing
// around it. Markdown builds each line from the block's spans, while plain text takes the block's
// text without marks, and both share the same block ending and scene break mark.
constexpr std::string_view block_end = "\n\n";
constexpr std::string_view scene_break_mark = "* * *";

/// The Markdown line of one block, without its line end.
std::string markdown_line(const Block& block) {
    if (const auto* heading = std::get_if<Block::Heading>(&block.value)) {
        // Repeats the sign once per level, so level 3 starts with "### ".
        return std::string(heading->level, '#') + " " + spans_to_markdown(heading->spans);
    }
    if (const auto* quote = std::get_if<Block::Blockquote>(&block.value)) {
        return "> " + spans_to_markdown(quote->spans);
    }
    if (const auto* item = std::get_if<Block::ListItem>(&block.value)) {
        const std::string marker = item->number ? fmt::format("{}. ", *item->number) : "- ";
        return marker + spans_to_markdown(item->spans);
    }
    if (const auto* paragraph = std::get_if<Block::Paragraph>(&block.value)) {
        return spans_to_markdown(paragraph->spans);
    }
    return std::string(scene_break_mark);
}

} // namespace

std::string spans_to_markdown(std::span<const TextSpan> spans) {
    std::string out;
    for (const TextSpan& span : spans) {
        // A span that is just a line feed is a line break inside the block. Markdown needs two
        // spaces before the line feed to keep it, and emphasis marks are left off.
        if (span.text == "\n") {
            out.append("  \n");
            continue;
        }
        const std::string_view bold = span.bold ? "**" : "";
        const std::string_view italic = span.italic ? "*" : "";
        // The closing marks mirror the opening ones, so bold italic "x" becomes "***x***".
        // Underline leaves no mark.
        fmt::format_to(std::back_inserter(out), "{}{}{}{}{}", bold, italic, span.text, italic, bold);
    }
    return out;
}

std::string render_markdown(std::span<const ExportChapter> chapters) {
    std::string out;
    for (const ExportChapter& chapter : chapters) {
        for (const Block& block : chapter.blocks) {
            out.append(markdown_line(block)).append(block_end);
        }
    }
    return out;
}

std::string render_plain_text(std::span<const ExportChapter> chapters) {
    std::string out;
    for (std::size_t index = 0; index < chapters.size(); ++index) {
        if (index > 0) {
            // The previous block already ended with two line feeds, so chapters stand three blank
            // lines apart.
            out.append(block_end);
        }
        for (const Block& block : chapters[index].blocks) {
            // A block without plain text of its own is written as the scene break mark.
            out.append(block_plain_text(block).value_or(std::string(scene_break_mark))).append(block_end);
        }
    }
    // Drops the blank lines after the last block and ends with one line feed; with no chapters the
    // result is that line feed alone.
    return trim_white_space_end(out) + "\n";
}

Result<std::string> export_markdown(std::string_view project_id, std::string_view project_path,
                                    std::string_view project_name) {
    return export_manuscript(project_id, project_path, project_name, "md", render_markdown);
}

Result<std::string> export_text(std::string_view project_id, std::string_view project_path,
                                std::string_view project_name) {
    return export_manuscript(project_id, project_path, project_name, "txt", render_plain_text);
}

} // namespace vorlith
