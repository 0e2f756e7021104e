// SPDX-License-Identifier: MIT
#pragma once

// One line of text split into runs for drawing: what WinAnsiEncoding encodes stays with the standard
// font, everything else goes to the embedded font that has it; the runs are ordered for display by the
// Unicode bidirectional algorithm (fribidi) and the embedded ones shaped (HarfBuzz).

#include "formats/pdf_embedded_fonts.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

/// A stretch of a line in display order: WinAnsiEncoding bytes in the standard font when `font` is
/// none, else glyphs of that embedded font.
struct PdfTextRun {
    PdfEmbeddedFont* font = nullptr;
    std::string win_ansi;
    std::vector<PdfGlyph> glyphs;
};

/// A line ready to draw, with the number of its characters that no installed font has (drawn as
/// missing-glyph boxes).
struct PdfTextLine {
    std::vector<PdfTextRun> runs;
    std::size_t characters_without_font = 0;
};

/// True when the standard fonts draw the whole of `utf8`: every character has a WinAnsiEncoding code
/// or is a control character, which is left out.
bool win_ansi_suffices(std::string_view utf8);

/// `utf8` as runs in display order, the embedded ones taken from `fonts` at `weight`.
PdfTextLine set_text_line(std::string_view utf8, PdfWeight weight, PdfFontSet& fonts);

} // namespace vorlith
