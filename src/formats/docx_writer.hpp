// SPDX-License-Identifier: MIT
#pragma once

// Word documents (DOCX): a document of paragraphs and runs, built by the caller, written as the package's
// XML parts into a ZIP archive. The writer's styles part defines "Normal" and "Heading1" to "Heading3" with
// their outline levels and no look of their own: the look comes from the runs.

#include "core/result.hpp"
#include "formats/zip_writer.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vorlith {

/// One run: text with its character properties, a text-wrapping line break, or the page-number field.
struct DocxRun {
    enum class Kind { Text, LineBreak, PageNumber };

    Kind kind = Kind::Text;
    std::string text;
    /// In half-points, written for both the normal and the complex-script size.
    std::optional<int> size;
    bool bold = false;
    bool italic = false;
    /// Underlined with the style "single".
    bool underline = false;
};

/// A paragraph's alignment; `Both` is justified.
enum class DocxAlign { None, Center, Right, Both };

/// Paragraph indentation in twips; a zero is not written.
struct DocxIndent {
    int left = 0;
    int right = 0;
    int first_line = 0;
};

/// Paragraph spacing in twips, the line spacing with the rule "auto" (240 is single).
struct DocxSpacing {
    int before = 0;
    int after = 0;
    int line = 240;
};

/// One paragraph. Without spacing or style it takes the document defaults.
struct DocxParagraph {
    std::vector<DocxRun> runs;
    /// A style identifier such as "Heading1"; empty for none.
    std::string style;
    DocxAlign align = DocxAlign::None;
    std::optional<DocxIndent> indent;
    std::optional<DocxSpacing> spacing;
    bool page_break_before = false;
};

/// The section's page in twips: A4 portrait with the writer's margins unless set otherwise.
struct DocxPage {
    int width = 11906;
    int height = 16838;
    int top = 1985;
    int right = 1701;
    int bottom = 1701;
    int left = 1701;
    int header = 851;
    int footer = 992;
    int gutter = 0;
};

/// The whole document: one section, its headers and the body.
struct DocxDocument {
    DocxPage page;
    /// The default font of the ASCII, high-ANSI and complex-script ranges; empty leaves it to the reader.
    std::string default_font;
    /// The default run size in half-points.
    int default_size = 22;
    /// The header of every page (of every page but the first when `first_page_header` is set).
    std::optional<std::vector<DocxParagraph>> header;
    /// A separate header of the first page; an empty list gives an empty header.
    std::optional<std::vector<DocxParagraph>> first_page_header;
    std::vector<DocxParagraph> body;
};

/// A text run.
DocxRun docx_text_run(std::string text);

/// A run holding one text-wrapping line break.
DocxRun docx_line_break();

/// A run holding the PAGE field.
DocxRun docx_page_number();

/// Adds the package's XML parts to `archive`, deflated and stamped `created` (also the core properties'
/// creation time), and finishes it; the archive's error text on failure.
Result<void> write_docx(ZipWriter& archive, const DocxDocument& document,
                        std::chrono::system_clock::time_point created);

} // namespace vorlith
