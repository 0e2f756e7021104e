// SPDX-License-Identifier: MIT
// The RTF export: one RTF paragraph per block, one line each, a one-font table.
#include "commands/export/export.hpp"

#include <fmt/format.h>

#include <iterator>

namespace vorlith {

namespace {

// Builds the RTF file as one string. The header opens a group that the closing brace ends, and
// between them each block adds one paragraph, with a page break between chapters. append_rtf_block
// chooses the paragraph's control words by the kind of block, and rtf_spans fills in the text,
// escaped and with its character styles.
constexpr std::string_view rtf_header = "{\\rtf1\\ansi\\deff0\\uc1\n"
                                        "{\\fonttbl{\\f0 Times New Roman;}}\n"
                                        "\\f0\\fs24\n";
constexpr std::string_view rtf_page_break = "\\page\n";
constexpr std::string_view rtf_closing = "}\n";

constexpr std::string_view alignment_word(TextAlign align) {
    switch (align) {
    case TextAlign::Center:
        return "\\qc";
    case TextAlign::Right:
        return "\\qr";
    case TextAlign::Justify:
        return "\\qj";
    case TextAlign::Left:
        // Needs no word, because the \pard before it already resets the paragraph to left
        // alignment.
        break;
    }
    return "";
}

/// Appends the RTF line of one block, its line feed included.
void append_rtf_block(std::string& out, const Block& block) {
    // Each line below starts with \pard, so that indents and alignment of the previous paragraph
    // do not carry over.
    auto line = std::back_inserter(out);
    if (const auto* heading = std::get_if<Block::Heading>(&block.value)) {
        // \fs counts half-points, hence the doubling: level 1 is 18 points and gives \fs36. The
        // doubled braces print as single ones and form a group that keeps size and bold within the
        // heading.
        fmt::format_to(line, "\\pard\\sa240{{\\fs{}\\b {}}}\\par\n", 2 * heading_point_size(heading->level),
                       rtf_spans(heading->spans));
    } else if (const auto* paragraph = std::get_if<Block::Paragraph>(&block.value)) {
        fmt::format_to(line, "\\pard{}\\sa240 {}\\par\n", alignment_word(paragraph->align),
                       rtf_spans(paragraph->spans));
    } else if (const auto* quote = std::get_if<Block::Blockquote>(&block.value)) {
        fmt::format_to(line, "\\pard\\li720\\ri720\\sa240 {}\\par\n", rtf_spans(quote->spans));
    } else if (const auto* item = std::get_if<Block::ListItem>(&block.value)) {
        // The first space after \bullet only ends the control word; the second is the one that
        // shows.
        const std::string marker = item->number ? fmt::format("{}. ", *item->number) : "\\bullet  ";
        fmt::format_to(line, "\\pard\\li720\\sa120 {}{}\\par\n", marker, rtf_spans(item->spans));
    } else {
        out.append("\\pard\\qc\\sa240 *   *   *\\par\n");
    }
}

} // namespace

// Also sizes the headings of the A4 PDF. Levels other than 1 and 2 share the 14 points.
int heading_point_size(std::uint8_t level) {
    switch (level) {
    case 1:
        return 18;
    case 2:
        return 16;
    default:
        return 14;
    }
}

std::string rtf_spans(std::span<const TextSpan> spans) {
    std::string out;
    for (const TextSpan& span : spans) {
        std::string prefix;
        // The space after each word ends it, so that the text cannot run into its name.
        prefix.append(span.bold ? "\\b " : "")
            .append(span.italic ? "\\i " : "")
            .append(span.underline ? "\\ul " : "");
        if (prefix.empty()) {
            out.append(escape_rtf(span.text));
        } else {
            // The group ends the styles with the span: bold italic "x" becomes "{\b \i x}", and
            // the next span starts plain.
            out.append("{").append(prefix).append(escape_rtf(span.text)).append("}");
        }
    }
    return out;
}

std::string render_rtf(std::span<const ExportChapter> chapters) {
    std::string out(rtf_header);
    for (std::size_t index = 0; index < chapters.size(); ++index) {
        if (index > 0) {
            out.append(rtf_page_break);
        }
        for (const Block& block : chapters[index].blocks) {
            append_rtf_block(out, block);
        }
    }
    // Closes the group opened by rtf_header, so it must come last.
    out.append(rtf_closing);
    return out;
}

Result<std::string> export_rtf(std::string_view project_id, std::string_view project_path,
                               std::string_view project_name) {
    return export_manuscript(project_id, project_path, project_name, "rtf", render_rtf);
}

} // namespace vorlith
