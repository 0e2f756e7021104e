// SPDX-License-Identifier: MIT
// The print-ready interior on 6 × 9 in pages.
#include "commands/publishing/publishing.hpp"

#include <fmt/format.h>

namespace vorlith {

namespace {

// Defines the print interior, set in Times Roman throughout, and exports manuscripts in it.
// `print_pdf_layout` ties the page measures to `set_print_block`, the callback that turns one
// block into wrapped lines with a font, size, position and spacing. The named exports differ only
// in the label they pass to `export_print_pdf_with_options`, which leaves the writing to
// `export_pdf_file`. The callback takes `fonts[0]` as the roman face, so this list's order
// matters.
constexpr PdfStandardFont print_fonts[] = {PdfStandardFont::TimesRoman};
constexpr double print_margin = 19.05;
constexpr double print_body_size = 12;
constexpr double print_block_space = 2;
constexpr std::size_t print_narrow_wrap = 47;

PdfBlockSetting set_print_block(const Block& block, std::span<const PdfFont> fonts) {
    const PdfFont roman = fonts[0];
    const std::string text = block_plain_text(block).value_or("");
    if (const auto* heading = std::get_if<Block::Heading>(&block.value)) {
        // An empty x position centres the lines. The wrap is 35 characters at every level, while
        // the size follows the level.
        return {wrap_pdf_lines(text, 35), roman, static_cast<double>(heading_point_size(heading->level)),
                std::nullopt, print_block_space};
    }
    if (const auto* paragraph = std::get_if<Block::Paragraph>(&block.value)) {
        // Only centred paragraphs drop the x; every other alignment starts at the margin.
        const std::optional<double> x =
            paragraph->align == TextAlign::Center ? std::nullopt : std::optional<double>(print_margin);
        return {wrap_pdf_lines(text, 53), roman, print_body_size, x, print_block_space};
    }
    if (std::holds_alternative<Block::SceneBreak>(block.value)) {
        return {{std::string(spaced_scene_break)}, roman, print_body_size, std::nullopt, print_block_space};
    }
    // Any remaining kind of block lands here and wraps at 47 characters, narrower than a
    // paragraph's 53.
    return {wrap_pdf_lines(text, print_narrow_wrap), roman, print_body_size, print_margin, print_block_space};
}

} // namespace

const PdfLayout& print_pdf_layout() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. At 72 points an inch, 432 by 648 is 6 by 9 inches.
    static const PdfLayout layout{
        {{432, 648}, 152.4, 205.74, 32.86, print_margin}, print_fonts, set_print_block};
    return layout;
}

Result<std::string> export_print_pdf_with_options(std::string_view project_id, std::string_view project_path,
                                                  std::string_view project_name, std::string_view label) {
    // Project "Novel" with label "print" gives "Novel_print".
    return export_pdf_file(project_id, project_path, project_name, fmt::format("{}_{}", project_name, label),
                           print_pdf_layout());
}

Result<std::string> export_print_pdf(std::string_view project_id, std::string_view project_path,
                                     std::string_view project_name) {
    return export_print_pdf_with_options(project_id, project_path, project_name, "print");
}

Result<std::string> export_kdp_paperback(std::string_view project_id, std::string_view project_path,
                                         std::string_view project_name) {
    return export_print_pdf_with_options(project_id, project_path, project_name, "paperback");
}

Result<std::string> export_kdp_hardcover(std::string_view project_id, std::string_view project_path,
                                         std::string_view project_name) {
    return export_print_pdf_with_options(project_id, project_path, project_name, "hardcover");
}

} // namespace vorlith
