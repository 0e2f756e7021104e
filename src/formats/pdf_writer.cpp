// SPDX-License-Identifier: MIT
#include "formats/pdf_writer.hpp"

#include "formats/pdf_syntax.hpp"
#include "formats/pdf_text_line.hpp"
#include "formats/win_ansi.hpp"
#include "utils/fs_atomic.hpp"
#include "utils/time.hpp"
#include "utils/unicode.hpp"
#include "utils/uuid.hpp"

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <system_error>

namespace vorlith {

namespace {

/// Object numbers of the fixed objects; fonts follow them, then three objects per page.
constexpr std::size_t catalog_object = 1;
constexpr std::size_t pages_object = 2;
constexpr std::size_t info_object = 3;
constexpr std::size_t first_font_object = 4;
// A page dictionary at number n is followed by its content stream at n + 1 and its layer at n + 2.
// write_catalog and write_page both count on this order.
constexpr std::size_t objects_per_page = 3;

constexpr std::string_view font_name(PdfStandardFont font) {
    switch (font) {
    case PdfStandardFont::TimesBold:
        return "Times-Bold";
    case PdfStandardFont::TimesRoman:
        break;
    }
    return "Times-Roman";
}

/// A text string of the document information: printable ASCII as a literal string, anything else as
/// UTF-16BE behind a byte-order mark.
std::string info_text(std::string_view utf8) {
    // Bytes of multi-byte UTF-8 sequences fail this test whether char is signed or not. Empty text
    // passes and becomes "()".
    const bool printable = std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= ' ' && c <= '~'; });
    std::string out;
    if (printable) {
        out.push_back('(');
        for (const char c : utf8) {
            // Unescaped, a parenthesis could end or nest the string and a backslash would start an
            // escape, so "a(b" is written as "(a\(b)".
            if (c == '(' || c == ')' || c == '\\') {
                out.push_back('\\');
            }
            out.push_back(c);
        }
        out.push_back(')');
        return out;
    }
    // The byte-order mark tells a reader that UTF-16BE follows: "é" becomes <FEFF00E9>.
    std::string units = "\xFE\xFF";
    for (std::size_t offset = 0; offset < utf8.size();) {
        append_utf16be(units, next_code_point(utf8, offset));
    }
    out.push_back('<');
    append_hex(out, units);
    out.push_back('>');
    return out;
}

/// The date form of the document information, in UTC.
std::string info_date(std::chrono::system_clock::time_point instant) {
    std::string digits = format_file_time_utc(instant);
    // A PDF date runs its digits together without separators.
    std::erase(digits, '_');
    return fmt::format("(D:{}+00'00')", digits);
}

/// The six capital letters that name the subset of the `index`th embedded font.
std::string subset_tag(std::size_t index) {
    constexpr std::size_t tag_letters = 6;
    constexpr std::size_t alphabet = 26;
    std::string tag(tag_letters, 'A');
    // Writes the index in base 26 with A as zero, last letter first: 0 gives AAAAAA, 1 gives
    // AAAAAB and 26 gives AAAABA. Different fonts thus get different tags until six letters run
    // out.
    for (std::size_t letter = tag_letters; letter-- > 0 && index > 0; index /= alphabet) {
        tag[letter] = static_cast<char>('A' + index % alphabet);
    }
    return tag;
}

/// Shows shaped glyphs: one "TJ" array of their codes, moved where the shaping places them apart from
/// the font's widths, a rise ("Ts") around glyphs set above or below the baseline.
void append_glyphs(std::string& content, const std::vector<PdfGlyph>& glyphs, double size) {
    constexpr double least_move = 0.0005;
    std::string array;
    std::string codes;
    double rise = 0;
    double move = 0;
    const auto close_codes = [&] {
        if (!codes.empty()) {
            fmt::format_to(std::back_inserter(array), "<{}>", codes);
            codes.clear();
        }
    };
    // TJ subtracts its numbers from the pen position, hence the minus sign: a glyph with advance
    // 520 and width 500 leaves a move of 20, written as -20, which shifts the next glyph right by
    // 20 thousandths of the font size. Moves too small to matter are dropped, so the codes around
    // them stay in one string.
    const auto add_move = [&] {
        if (std::abs(move) > least_move) {
            close_codes();
            fmt::format_to(std::back_inserter(array), "{}{}", array.empty() ? "" : " ", pdf_number(-move));
        }
        move = 0;
    };
    const auto show = [&] {
        close_codes();
        if (!array.empty()) {
            fmt::format_to(std::back_inserter(content), " [{}] TJ", array);
            array.clear();
        }
    };
    for (const PdfGlyph& glyph : glyphs) {
        move += glyph.x_offset;
        // A rise applies to a whole TJ, so the glyphs collected so far are shown before it
        // changes. The pending move is kept and opens the next array. An offset of 200 at size 12
        // gives "2.4 Ts".
        if (glyph.y_offset != rise) {
            show();
            rise = glyph.y_offset;
            fmt::format_to(std::back_inserter(content), " {} Ts", pdf_number(rise * size / 1000));
        }
        add_move();
        fmt::format_to(std::back_inserter(codes), "{:04X}", glyph.code);
        // Showing the glyph moves the pen by its width, so this is what is still missing to its
        // advance, with the offset taken back. With advance and width 500 and an offset of 30, the
        // pen moves 30 before the glyph and -30 after it.
        move = glyph.advance - glyph.x_offset - glyph.width;
    }
    // What remains after the last glyph must be written as well, because the next run of the line
    // starts where this one leaves the pen.
    add_move();
    show();
    // The rise is part of the text state and outlasts this run, so it would lift the text that
    // follows.
    if (rise != 0) {
        content.append(" 0 Ts");
    }
}

std::string deflate(std::string_view bytes) {
    // compressBound gives the worst case, so the result fits even when the bytes don't shrink.
    // compress2 then replaces size with the length used, to which the string is cut.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
    out.resize(size);
    return out;
}

} // namespace

/// Builds the file's bytes object by object, keeping each object's offset for the cross-reference table.
class PdfObjectWriter {
public:
    // One entry more than there are objects, so that an object's number is its index; entry 0
    // stands for the head of the free list.
    explicit PdfObjectWriter(std::size_t object_count) : m_offsets(object_count + 1, 0) {
        // The bytes above 127 in the second line mark the file as binary for programs that would
        // otherwise treat it as text.
        m_out.append("%PDF-1.3\n%\xE2\xE3\xCF\xD3\n");
    }

    void object(std::size_t number, std::string_view body) {
        // Taken before the object is appended, since the table must point at its first byte.
        // Objects may come in any order, but each number up to the count given to the constructor
        // must be written, or its entry keeps offset 0.
        m_offsets[number] = m_out.size();
        fmt::format_to(std::back_inserter(m_out), "{} 0 obj\n{}\nendobj\n", number, body);
    }

    /// A compressed stream; `entries` go after the length and the filter in its dictionary.
    void stream(std::size_t number, std::string_view content, std::string_view entries = {}) {
        // The length in the dictionary is that of the compressed bytes, without the line break
        // before "endstream".
        const std::string packed = deflate(content);
        object(number, fmt::format("<< /Length {} /Filter /FlateDecode{} >>\nstream\n{}\nendstream",
                                   packed.size(), entries, packed));
    }

    std::string finish() && {
        // "startxref" must give the position of the table itself, so it is noted before the table
        // is appended.
        const std::size_t xref = m_out.size();
        fmt::format_to(std::back_inserter(m_out), "xref\n0 {}\n0000000000 65535 f \n", m_offsets.size());
        for (std::size_t number = 1; number < m_offsets.size(); ++number) {
            // Each entry must be exactly 20 bytes, which is why the offset is padded to ten digits
            // and a space precedes the newline. The catalog, written first behind 15 header bytes,
            // gets "0000000015 00000 n".
            fmt::format_to(std::back_inserter(m_out), "{:010} 00000 n \n", m_offsets[number]);
        }
        // The identifier is new at each call, so saving the same document twice gives different
        // bytes. The hyphens go because it is written as a hexadecimal string.
        std::string id = new_uuid_v4();
        std::erase(id, '-');
        fmt::format_to(
            std::back_inserter(m_out),
            "trailer\n<< /Size {} /Root {} 0 R /Info {} 0 R /ID [<{}> <{}>] >>\nstartxref\n{}\n%%EOF\n",
            m_offsets.size(), catalog_object, info_object, id, id, xref);
        return std::move(m_out);
    }

private:
    std::string m_out;
    std::vector<std::size_t> m_offsets;
};

PdfDocument::PdfDocument(std::string title, PdfPageSize size, std::string layer) : m_title(std::move(title)) {
    // A document thus has page 0 from the start.
    add_page(size, std::move(layer));
}

Result<PdfFont> PdfDocument::add_standard_font(PdfStandardFont font) {
    // A PdfFont is a position in m_fonts and also yields the resource name, /F1 for index 0, so
    // entries must keep their places once handed out.
    if (std::find(m_fonts.begin(), m_fonts.end(), font) != m_fonts.end()) {
        return fail(fmt::format("font already added: {}", font_name(font)));
    }
    m_fonts.push_back(font);
    return PdfFont{m_fonts.size() - 1};
}

std::size_t PdfDocument::add_page(PdfPageSize size, std::string layer) {
    m_pages.push_back(Page{size, std::move(layer), {}});
    return m_pages.size() - 1;
}

void PdfDocument::draw_text(std::size_t page, PdfFont font, double size, double x, double y,
                            std::string_view utf8) {
    std::string& content = m_pages.at(page).content;
    // Text the standard font covers needs no bidi or shaping and is shown as one string. Anything
    // else goes through draw_runs, even if only one character needs another font.
    if (!win_ansi_suffices(utf8)) {
        draw_runs(content, font, size, x, y, utf8);
        return;
    }
    fmt::format_to(std::back_inserter(content), "BT /F{} {} Tf {} {} Td <", font.index + 1, pdf_number(size),
                   pdf_number(x), pdf_number(y));
    append_hex(content, to_win_ansi(utf8));
    content.append("> Tj ET\n");
}

void PdfDocument::draw_runs(std::string& content, PdfFont font, double size, double x, double y,
                            std::string_view utf8) {
    const PdfWeight weight =
        m_fonts.at(font.index) == PdfStandardFont::TimesBold ? PdfWeight::Bold : PdfWeight::Regular;
    const PdfTextLine line = set_text_line(utf8, weight, m_embedded);
    m_characters_without_font += line.characters_without_font;
    // Nothing is left to draw when each cluster was dropped for want of a font; the count above
    // has already recorded those characters.
    if (line.runs.empty()) {
        return;
    }
    content.append("BT");
    std::string selected;
    for (const PdfTextRun& run : line.runs) {
        std::string name =
            run.font == nullptr ? fmt::format("/F{}", font.index + 1) : embedded_name(run.font);
        // Neighbouring runs can share a font and differ only in direction or script, and then the
        // font need not be selected again.
        if (name != selected) {
            fmt::format_to(std::back_inserter(content), " {} {} Tf", name, pdf_number(size));
            selected = std::move(name);
        }
        // Only the first run is positioned. Td counts from the start of the line, not from the
        // pen, so repeating it would misplace the later runs.
        if (&run == &line.runs.front()) {
            fmt::format_to(std::back_inserter(content), " {} {} Td", pdf_number(x), pdf_number(y));
        }
        if (run.font == nullptr) {
            content.append(" <");
            append_hex(content, run.win_ansi);
            content.append("> Tj");
        } else {
            append_glyphs(content, run.glyphs, size);
        }
    }
    content.append(" ET\n");
}

// The name is the font's position in m_embedded, counted from 1. write_embedded_fonts numbers the
// resources the same way, so fonts must keep their order there, and the font passed in must be one
// of them.
std::string PdfDocument::embedded_name(const PdfEmbeddedFont* font) const {
    const auto& fonts = m_embedded.fonts();
    const auto found =
        std::find_if(fonts.begin(), fonts.end(), [&](const auto& each) { return each.get() == font; });
    return fmt::format("/E{}", found - fonts.begin() + 1);
}

std::string PdfDocument::to_bytes(std::chrono::system_clock::time_point created) const {
    // With two standard fonts and three pages, the fonts are objects 4 and 5, the pages start at
    // 6, 9 and 12, and embedded fonts begin at 15.
    const std::size_t first_page_object = first_font_object + m_fonts.size();
    const std::size_t first_embedded_object = first_page_object + m_pages.size() * objects_per_page;
    PdfObjectWriter writer(first_embedded_object - 1 +
                           m_embedded.fonts().size() * PdfEmbeddedFont::object_count);
    write_catalog(writer, first_page_object, created);
    // Both calls also return the resource entries the pages need, so they come before the page
    // loop. Which of the two runs first doesn't matter, as offsets are kept by object number.
    const std::string fonts = write_fonts(writer) + write_embedded_fonts(writer, first_embedded_object);
    for (std::size_t index = 0; index < m_pages.size(); ++index) {
        write_page(writer, m_pages[index], first_page_object + index * objects_per_page, fonts);
    }
    return std::move(writer).finish();
}

void PdfDocument::write_catalog(PdfObjectWriter& writer, std::size_t first_page_object,
                                std::chrono::system_clock::time_point created) const {
    std::string kids;
    std::string layers;
    for (std::size_t index = 0; index < m_pages.size(); ++index) {
        const std::size_t page_object = first_page_object + index * objects_per_page;
        fmt::format_to(std::back_inserter(kids), "{}{} 0 R", index == 0 ? "" : " ", page_object);
        fmt::format_to(std::back_inserter(layers), "{}{} 0 R", index == 0 ? "" : " ", page_object + 2);
    }
    writer.object(catalog_object, fmt::format("<< /Type /Catalog /Pages {} 0 R /OCProperties << /OCGs [{}] "
                                              "/D << /Order [{}] /ON [{}] /OFF [] >> >> >>",
                                              pages_object, layers, layers, layers));
    writer.object(pages_object, fmt::format("<< /Type /Pages /Kids [{}] /Count {} >>", kids, m_pages.size()));
    const std::string date = info_date(created);
    writer.object(info_object, fmt::format("<< /Title {} /Author () /Creator () /Producer () /Subject () "
                                           "/Keywords () /Identifier () /CreationDate {} /ModDate {} "
                                           "/Trapped /False >>",
                                           info_text(m_title), date, date));
}

std::string PdfDocument::write_fonts(PdfObjectWriter& writer) const {
    std::string resources;
    for (std::size_t index = 0; index < m_fonts.size(); ++index) {
        writer.object(
            first_font_object + index,
            fmt::format("<< /Type /Font /Subtype /Type1 /BaseFont /{} /Encoding /WinAnsiEncoding >>",
                        font_name(m_fonts[index])));
        fmt::format_to(std::back_inserter(resources), " /F{} {} 0 R", index + 1, first_font_object + index);
    }
    return resources;
}

std::string PdfDocument::write_embedded_fonts(PdfObjectWriter& writer, std::size_t first) const {
    std::string resources;
    for (std::size_t index = 0; index < m_embedded.fonts().size(); ++index) {
        // Each font owns a block of object_count numbers. The resource entry below names the first
        // of them, so the font dictionary itself must come first in what objects returns.
        const std::size_t font_object = first + index * PdfEmbeddedFont::object_count;
        const std::vector<PdfFontObject> objects =
            m_embedded.fonts()[index]->objects(font_object, subset_tag(index));
        for (std::size_t part = 0; part < objects.size(); ++part) {
            if (objects[part].stream) {
                writer.stream(font_object + part, *objects[part].stream, objects[part].dictionary);
            } else {
                writer.object(font_object + part, objects[part].dictionary);
            }
        }
        fmt::format_to(std::back_inserter(resources), " /E{} {} 0 R", index + 1, font_object);
    }
    return resources;
}

void PdfDocument::write_page(PdfObjectWriter& writer, const Page& page, std::size_t page_object,
                             std::string_view fonts) {
    // Each page lists all the fonts, used or not. The name /OC1 is the same on each page but leads
    // to that page's own layer object.
    writer.object(page_object,
                  fmt::format("<< /Type /Page /Parent {} 0 R /MediaBox [0 0 {} {}] /Resources "
                              "<< /Font <<{} >> /Properties << /OC1 {} 0 R >> >> /Contents {} 0 R >>",
                              pages_object, pdf_number(page.size.width), pdf_number(page.size.height), fonts,
                              page_object + 2, page_object + 1));
    // The marked-content pair puts the whole page under its layer, so hiding the layer hides the
    // page's text. EMC starts on a line of its own because each drawing call ends its content with
    // a newline.
    writer.stream(page_object + 1, fmt::format("/OC /OC1 BDC\n{}EMC\n", page.content));
    writer.object(page_object + 2, fmt::format("<< /Type /OCG /Name {} >>", info_text(page.layer)));
}

Result<void> PdfDocument::save(int descriptor, std::chrono::system_clock::time_point created) const {
    // The whole file is built in memory before anything is written. A result other than 0 is taken
    // as a system error number and turned into its message.
    if (const int error_number = write_all(descriptor, to_bytes(created)); error_number != 0) {
        return fail(std::generic_category().message(error_number));
    }
    return {};
}

} // namespace vorlith
