// SPDX-License-Identifier: MIT
#pragma once

#include "core/command_table.hpp"
#include "core/result.hpp"
#include "formats/docx_writer.hpp"
#include "formats/pdf_writer.hpp"
#include "manuscript_text/manuscript_text.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorlith {

/// The command rows of the export family.
std::span<const CommandRow> export_command_rows();

/// The path of a new export file: `project_path` as given, "exports" and
/// "{stem}_{UTC time %Y%m%d_%H%M%S}.{extension}", the stem being `name` with every " " and "/" turned
/// into "_". Creates the exports folder and its missing parents first; their error is the answer.
Result<std::filesystem::path> export_target(std::string_view project_path, std::string_view name,
                                            std::string_view extension);

/// The first steps every export shares: refuses a NUL in `project_path` or `project_name`, then reads the
/// manuscript. Either error is the answer.
Result<std::vector<ExportChapter>> read_export_chapters(std::string_view project_id,
                                                        std::string_view project_path,
                                                        std::string_view project_name);

/// Renders a manuscript into the whole text of one export file.
using ExportRenderer = std::string (*)(std::span<const ExportChapter> chapters);

/// The flow every export shares: refuses a NUL in `project_path` or `project_name`, reads the manuscript,
/// renders it, names the file with `export_target`, writes it in place and answers its path (invalid
/// UTF-8 as U+FFFD). Every error is the failing step's own text.
Result<std::string> export_manuscript(std::string_view project_id, std::string_view project_path,
                                      std::string_view project_name, std::string_view extension,
                                      ExportRenderer render);

/// The one line a scene break draws in the DOCX and PDF exports.
inline constexpr std::string_view spaced_scene_break = "*   *   *";

/// The point size of a heading in the RTF and PDF exports: 18, 16, or 14 from level 3 on.
int heading_point_size(std::uint8_t level);

// Markdown and plain text.

/// Inline Markdown of one block's spans: "*…*" inside "**…**", a line break as two spaces and "\n",
/// underline dropped, nothing escaped.
std::string spans_to_markdown(std::span<const TextSpan> spans);

/// Every block as its Markdown line followed by "\n\n"; nothing between chapters.
std::string render_markdown(std::span<const ExportChapter> chapters);

/// Every block's plain text followed by "\n\n", "\n\n" more before each chapter but the first, the
/// trailing white space trimmed and one "\n" appended.
std::string render_plain_text(std::span<const ExportChapter> chapters);

/// Writes the manuscript as "{name}_{time}.md" in the exports folder and answers the path.
Result<std::string> export_markdown(std::string_view project_id, std::string_view project_path,
                                    std::string_view project_name);

/// Writes the manuscript as "{name}_{time}.txt" in the exports folder and answers the path.
Result<std::string> export_text(std::string_view project_id, std::string_view project_path,
                                std::string_view project_name);

// RTF.

/// Inline RTF of one block's spans: each span escaped, inside "{\b \i \ul …}" when it has a flag.
std::string rtf_spans(std::span<const TextSpan> spans);

/// The RTF document: the header, one line per block, "\page" before each chapter but the first, "}".
std::string render_rtf(std::span<const ExportChapter> chapters);

/// Writes the manuscript as "{name}_{time}.rtf" in the exports folder and answers the path.
Result<std::string> export_rtf(std::string_view project_id, std::string_view project_path,
                               std::string_view project_name);

// DOCX.

/// The marker run's text of a list item: "{number}. ", or "•" and a space without a number.
std::string list_marker(const Block::ListItem& item);

/// The DOCX alignment of a paragraph: none for `Left`, "both" for `Justify`.
DocxAlign docx_align(TextAlign align);

/// `paragraph` with one run per span appended: a "\n" span as a bare line break, any other as its text,
/// sized `size` when given, bold when `force_bold` or the span is, italic and underlined as the span is.
DocxParagraph docx_runs(DocxParagraph paragraph, std::span<const TextSpan> spans, std::optional<int> size,
                        bool force_bold);

/// The plain layout on the writer's default page: one paragraph per block, headings as "Heading1" to
/// "Heading3" with bold sized runs, and a page break before the first paragraph of every chapter but the
/// first.
DocxDocument plain_docx_layout(std::span<const ExportChapter> chapters);

// DOCX in the standard manuscript format.

/// The body words of one block: the white-space-separated words of its plain text holding a letter or a
/// digit; 0 for headings and scene breaks.
std::uint32_t body_word_count(const Block& block);

/// A word total rounded for the title page, to the hundred below 1000 and to the thousand from there
/// (halves up), with "," between groups of three digits.
std::string manuscript_word_count(std::uint64_t words);

/// The author: `author_name` trimmed when not blank, else the book metadata's author trimmed when
/// not blank (`metadata_author` is asked only then), else "Author Name".
std::string manuscript_author(const std::optional<std::string>& author_name,
                              const std::function<std::optional<std::string>()>& metadata_author);

/// The standard manuscript format: Letter pages, Times New Roman 12 pt, a title page, a running head
/// "{surname} / {TITLE} / {page}" from page 2, double-spaced body, "#" scene breaks and "END".
DocxDocument manuscript_docx_layout(std::span<const ExportChapter> chapters, std::string_view project_name,
                                    std::string_view author);

/// Writes the manuscript as "{name}_{time}.docx" in the exports folder, or with `preset` exactly
/// "manuscript" as "{name}_manuscript_{time}.docx" in the standard manuscript format, and answers the
/// path. Writing failures read "Failed to write DOCX: {reason}".
Result<std::string> export_docx(std::string_view project_id, std::string_view project_path,
                                std::string_view project_name, const std::optional<std::string>& preset,
                                const std::optional<std::string>& author_name);

// PDF.

/// The page of a PDF export. Lengths in millimetres, y measured up from the bottom edge.
struct PdfPageFormat {
    /// The page size in points, as the document states it.
    PdfPageSize size;
    /// The page width, which centred lines are placed across.
    double width = 0;
    /// The baseline of the first line of a page.
    double top = 0;
    /// A line that would sit below this baseline goes to a new page.
    double bottom = 0;
    /// The least x of a centred line.
    double min_centred_x = 0;
};

/// How one block is set: its lines, font and size, the x of every line (none: each line centred) and
/// the space after the block in millimetres.
struct PdfBlockSetting {
    std::vector<std::string> lines;
    PdfFont font;
    double size = 0;
    std::optional<double> x;
    double space_after = 0;
};

/// A PDF export's layout: its page, the fonts added in order, and the setting of a block given those
/// fonts.
struct PdfLayout {
    PdfPageFormat page;
    std::span<const PdfStandardFont> fonts;
    PdfBlockSetting (*set_block)(const Block& block, std::span<const PdfFont> fonts);
};

/// The x of a centred line of `columns` columns (`display_columns`) at `size` points, each column
/// estimated half an em wide, on `page`; never below its least centred x.
double centred_line_x(const PdfPageFormat& page, std::size_t columns, double size);

/// A block's text in the lines of a PDF export, at most `columns` columns each: broken at white space
/// and between the characters of scripts written without spaces (`WrapRule::EastAsian`).
std::vector<std::string> wrap_pdf_lines(std::string_view text, std::size_t columns);

/// The whole document in memory: titled `title`, the layout's fonts added, every chapter from a new
/// page, each line drawn with its baseline at or above the page's bottom. Fails with "Failed to add
/// font: {reason}".
Result<PdfDocument> lay_out_pdf(std::span<const ExportChapter> chapters, std::string_view title,
                                const PdfLayout& layout);

/// The flow of a PDF export: reads the manuscript, names the file with `export_target` for `file_name`,
/// lays it out titled `project_name`, writes it and answers its path. Writing fails with "Failed to save
/// PDF: {reason}", leaving the file.
Result<std::string> export_pdf_file(std::string_view project_id, std::string_view project_path,
                                    std::string_view project_name, std::string_view file_name,
                                    const PdfLayout& layout);

/// The A4 reading copy: Times-Roman and bold headings, 6 mm lines from a fixed character-count wrap.
const PdfLayout& a4_pdf_layout();

/// Writes the manuscript as the A4 reading copy "{name}_{time}.pdf" in the exports folder and answers
/// the path.
Result<std::string> export_pdf(std::string_view project_id, std::string_view project_path,
                               std::string_view project_name);

} // namespace vorlith
