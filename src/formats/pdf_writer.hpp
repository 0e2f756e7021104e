// SPDX-License-Identifier: MIT
#pragma once

// A small PDF 1.3 writer for documents of text lines: pages of a given size, standard Type 1 fonts in
// WinAnsiEncoding (not embedded) with embedded subsets of installed fonts for the characters they lack,
// one optional-content layer per page holding all of its drawing, one Flate-compressed content stream per
// page, the document information and a cross-reference table.

#include "core/result.hpp"
#include "formats/pdf_embedded_fonts.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

/// A page size in points.
struct PdfPageSize {
    double width = 0;
    double height = 0;
};

/// The standard Type 1 fonts the writer offers.
enum class PdfStandardFont { TimesRoman, TimesBold };

/// A font added to a document: its place in the document's font list.
struct PdfFont {
    std::size_t index = 0;
};

/// Builds a file's bytes object by object (defined beside the document).
class PdfObjectWriter;

/// A document being built in memory. Not thread-safe.
class PdfDocument {
public:
    /// A document titled `title` with its first page of `size`, whose layer is named `layer`.
    PdfDocument(std::string title, PdfPageSize size, std::string layer);

    /// Adds a standard font to every page's resources; fails when the font is already added.
    Result<PdfFont> add_standard_font(PdfStandardFont font);

    /// Adds a page of `size` with its layer named `layer`; answers the page's index.
    std::size_t add_page(PdfPageSize size, std::string layer);

    /// The number of pages.
    std::size_t page_count() const { return m_pages.size(); }

    /// Draws one line on the layer of page `page` as one text object, its baseline starting at (`x`, `y`)
    /// points. Text that WinAnsiEncoding encodes is shown in `font` ("BT", "Tf", "Td", a hexadecimal
    /// "Tj", "ET"); the other characters in embedded fonts of its weight, shaped and in display order.
    void draw_text(std::size_t page, PdfFont font, double size, double x, double y, std::string_view utf8);

    /// How many characters drawn so far no installed font has; each is drawn as a missing-glyph box.
    std::size_t characters_without_font() const { return m_characters_without_font; }

    /// The whole file, the creation and modification dates being `created`.
    std::string to_bytes(std::chrono::system_clock::time_point created) const;

    /// Writes the whole file to the open descriptor `descriptor`; fails with the system's reason.
    Result<void> save(int descriptor, std::chrono::system_clock::time_point created) const;

private:
    struct Page {
        PdfPageSize size;
        std::string layer;
        std::string content;
    };

    /// Writes the catalog with the layers, the page tree and the document information.
    void write_catalog(PdfObjectWriter& writer, std::size_t first_page_object,
                       std::chrono::system_clock::time_point created) const;

    /// Draws a line that needs embedded fonts onto `content`.
    void draw_runs(std::string& content, PdfFont font, double size, double x, double y,
                   std::string_view utf8);

    /// Writes the standard font objects; answers the resource entries naming them.
    std::string write_fonts(PdfObjectWriter& writer) const;

    /// Writes the embedded fonts from object `first` on; answers the resource entries naming them.
    std::string write_embedded_fonts(PdfObjectWriter& writer, std::size_t first) const;

    /// The resource name of an embedded font.
    std::string embedded_name(const PdfEmbeddedFont* font) const;

    /// Writes one page, its content stream and its layer from object `page_object` on.
    static void write_page(PdfObjectWriter& writer, const Page& page, std::size_t page_object,
                           std::string_view fonts);

    std::string m_title;
    std::vector<PdfStandardFont> m_fonts;
    std::vector<Page> m_pages;
    PdfFontSet m_embedded;
    std::size_t m_characters_without_font = 0;
};

} // namespace vorlith
