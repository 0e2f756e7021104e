// SPDX-License-Identifier: MIT
// The PDF exports' shared layout and flow, and the A4 reading copy.
#include "commands/export/export.hpp"

#include "diagnostics/logger.hpp"
#include "utils/fs_atomic.hpp"
#include "utils/time.hpp"
#include "utils/unicode.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace vorlith {

namespace {

// Lays chapters out on PDF pages and writes the result. A PdfLayout supplies the page measures,
// the fonts and a function that turns a block into a PdfBlockSetting; PdfCursor draws those
// settings down the pages, so other layouts can use the same flow. Positions are in millimetres
// from the lower left corner and become points only when drawn, while font sizes are in points
// throughout. The whole document is laid out in memory before the file is created, so a failed
// read or layout leaves no file.
constexpr double points_per_mm = 2.834646;
constexpr double mm_per_point = 0.3528;
// In millimetres, and the same for every font size, headings included.
constexpr double line_pitch = 6;
constexpr std::string_view layer_name = "Layer 1";

/// Places the lines of blocks on pages, one cursor from the top of each page down.
class PdfCursor {
public:
    // Keeps references to both arguments, so they must outlive the cursor. Drawing starts on page
    // 0, which the document has from its construction.
    PdfCursor(PdfDocument& document, const PdfPageFormat& page) : m_document(document), m_page(page) {}

    /// Continues on a new page.
    void new_page() {
        m_current = m_document.add_page(m_page.size, std::string(layer_name));
        m_y = m_page.top;
    }

    void set_block(const PdfBlockSetting& setting) {
        for (const std::string& line : setting.lines) {
            // Tested before each line, so a block can split across pages. On A4, from 270 down to
            // 30 in steps of 6, a page holds 41 lines when no block spacing comes between.
            if (m_y < m_page.bottom) {
                new_page();
            }
            // An empty line draws nothing but still moves the cursor down.
            if (!line.empty()) {
                // A setting without x is centred by its width in display columns.
                const double x =
                    setting.x.value_or(centred_line_x(m_page, display_columns(line), setting.size));
                m_document.draw_text(m_current, setting.font, setting.size, x * points_per_mm,
                                     m_y * points_per_mm, line);
            }
            m_y -= line_pitch;
        }
        // This may take the cursor below the bottom margin; the next line then opens a page at the
        // top, and the leftover space is dropped.
        m_y -= setting.space_after;
    }

private:
    PdfDocument& m_document;
    const PdfPageFormat& m_page;
    std::size_t m_current = 0;
    double m_y = m_page.top;
};

constexpr PdfStandardFont a4_fonts[] = {PdfStandardFont::TimesRoman, PdfStandardFont::TimesBold};
constexpr double a4_margin = 20;
constexpr double a4_quote_x = 30;
constexpr double a4_body_size = 12;

PdfBlockSetting set_a4_block(const Block& block, std::span<const PdfFont> fonts) {
    // The indexes follow the order of a4_fonts: 0 is roman and 1 is bold.
    const PdfFont roman = fonts[0];
    const std::string text = block_plain_text(block).value_or("");
    if (const auto* heading = std::get_if<Block::Heading>(&block.value)) {
        return {wrap_pdf_lines(text, 50), fonts[1], static_cast<double>(heading_point_size(heading->level)),
                a4_margin, 6};
    }
    if (const auto* paragraph = std::get_if<Block::Paragraph>(&block.value)) {
        // An empty x asks set_block to centre each line; the other alignments start at the left
        // margin.
        const std::optional<double> x =
            paragraph->align == TextAlign::Center ? std::nullopt : std::optional<double>(a4_margin);
        return {wrap_pdf_lines(text, 85), roman, a4_body_size, x, 3};
    }
    if (std::holds_alternative<Block::Blockquote>(block.value)) {
        return {wrap_pdf_lines(text, 78), roman, a4_body_size, a4_quote_x, 3};
    }
    if (const auto* item = std::get_if<Block::ListItem>(&block.value)) {
        // The marker is wrapped together with the text, so it counts towards the 85 columns.
        return {wrap_pdf_lines(list_marker(*item) + text, 85), roman, a4_body_size, a4_margin, 3};
    }
    return {{std::string(spaced_scene_break)}, roman, a4_body_size, std::nullopt, 3};
}

} // namespace

double centred_line_x(const PdfPageFormat& page, std::size_t columns, double size) {
    // Takes a column as half the font size wide: 20 columns at 12 points are 42.3 mm, so on a 210
    // mm page the line starts at 83.8 mm.
    const double x = (page.width - static_cast<double>(columns) * size * 0.5 * mm_per_point) * 0.5;
    // Long lines stop at the minimum: 85 columns at 12 points would start at 15.0 mm, and on A4
    // start at 20.
    return x < page.min_centred_x ? page.min_centred_x : x;
}

std::vector<std::string> wrap_pdf_lines(std::string_view text, std::size_t columns) {
    return wrap_text_lines(text, columns, WrapRule::EastAsian);
}

Result<PdfDocument> lay_out_pdf(std::span<const ExportChapter> chapters, std::string_view title,
                                const PdfLayout& layout) {
    PdfDocument document(std::string(title), layout.page.size, std::string(layer_name));
    std::vector<PdfFont> fonts;
    for (const PdfStandardFont font : layout.fonts) {
        Result<PdfFont> added = document.add_standard_font(font);
        if (!added) {
            return fail(fmt::format("Failed to add font: {}", added.error().message));
        }
        // Kept in the order of layout.fonts, because the layout's set_block picks fonts by index.
        fonts.push_back(*added);
    }
    PdfCursor cursor(document, layout.page);
    for (std::size_t index = 0; index < chapters.size(); ++index) {
        // The new document already has its first page, so only later chapters add one.
        if (index > 0) {
            cursor.new_page();
        }
        for (const Block& block : chapters[index].blocks) {
            cursor.set_block(layout.set_block(block, fonts));
        }
    }
    return document;
}

Result<std::string> export_pdf_file(std::string_view project_id, std::string_view project_path,
                                    std::string_view project_name, std::string_view file_name,
                                    const PdfLayout& layout) {
    Result<std::vector<ExportChapter>> chapters =
        read_export_chapters(project_id, project_path, project_name);
    if (!chapters) {
        return chapters.error();
    }
    Result<std::filesystem::path> target = export_target(project_path, file_name, "pdf");
    if (!target) {
        return target.error();
    }
    Result<PdfDocument> document = lay_out_pdf(*chapters, project_name, layout);
    if (!document) {
        return document.error();
    }
    Result<int> descriptor = create_file_in_place(*target);
    if (!descriptor) {
        return descriptor.error();
    }
    Result<void> saved = document->save(*descriptor, clock_now());
    // The close comes first in the condition so that it runs even after a failed save; its own
    // error is taken only if the save succeeded, so the earlier error is the one reported.
    if (::close(*descriptor) != 0 && saved) {
        saved = fail(std::error_code(errno, std::generic_category()).message());
    }
    if (!saved) {
        return fail(fmt::format("Failed to save PDF: {}", saved.error().message));
    }
    // Characters without a font do not fail the export; they are only logged.
    if (const std::size_t missing = document->characters_without_font(); missing > 0) {
        log_warn("PDF export: no installed font has {} of the characters; they are drawn as missing-glyph "
                 "boxes in {}",
                 missing, target->string());
    }
    return to_valid_utf8(target->string());
}

const PdfLayout& a4_pdf_layout() {
    // The page size is in points and the other measures in millimetres: 210 mm times 2.834646 is
    // 595.2756.
    static const PdfLayout layout{{{595.2756, 841.8898}, 210, 270, 30, a4_margin}, a4_fonts, set_a4_block};
    return layout;
}

Result<std::string> export_pdf(std::string_view project_id, std::string_view project_path,
                               std::string_view project_name) {
    return export_pdf_file(project_id, project_path, project_name, project_name, a4_pdf_layout());
}

} // namespace vorlith
