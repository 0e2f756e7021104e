// SPDX-License-Identifier: MIT
#pragma once

// Installed fonts embedded in a PDF for the characters the standard fonts lack: chosen per character
// through fontconfig (serif first, then Noto's faces for other scripts and Symbola for emoji), shaped by
// HarfBuzz, cut down to the glyphs used by hb-subset and written as Type 0 fonts with Identity-H encoding
// and a ToUnicode map. TrueType outlines embed as CIDFontType2; CFF outlines (the CJK faces) as
// CIDFontType0 with their compact font program.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlith {

enum class PdfWeight { Regular, Bold };

/// One shaped glyph: its character code in the font (its CID), its width as the font states it, its
/// advance and its offsets from where it would stand, all in thousandths of an em.
struct PdfGlyph {
    std::uint16_t code = 0;
    double width = 0;
    double advance = 0;
    double x_offset = 0;
    double y_offset = 0;
};

/// One object of an embedded font.
struct PdfFontObject {
    /// The object's dictionary; for a stream only its entries beyond the length and the filter, which
    /// the writer adds as it compresses the stream.
    std::string dictionary;
    /// The stream's content, when the object is a stream.
    std::optional<std::string> stream;
};

/// An installed font face as one document embeds it. Not thread-safe.
class PdfEmbeddedFont {
public:
    /// The face at `index` of the font file `path`, or none when it cannot be read or embedded (a
    /// bitmap-only face, or CFF outlines that are not CID-keyed).
    static std::unique_ptr<PdfEmbeddedFont> open(const std::string& path, int index);

    ~PdfEmbeddedFont();
    PdfEmbeddedFont(const PdfEmbeddedFont&) = delete;
    PdfEmbeddedFont& operator=(const PdfEmbeddedFont&) = delete;

    /// True when the face maps `code_point` to a glyph.
    bool has(char32_t code_point) const;

    /// Shapes the characters [`start`, `start` + `length`) of `text` (the rest is context for joining),
    /// right to left when `right_to_left`; answers the glyphs in display order and remembers each
    /// cluster's characters for the ToUnicode map.
    std::vector<PdfGlyph> shape(std::u32string_view text, std::size_t start, std::size_t length,
                                bool right_to_left);

    /// The five objects of the font from object `first` on: the Type 0 font, its descendant CID font,
    /// the font descriptor, the subset font program and the ToUnicode map. `tag` is the subset's six
    /// capital letters.
    std::vector<PdfFontObject> objects(std::size_t first, std::string_view tag) const;

    static constexpr std::size_t object_count = 5;

private:
    struct Faces;
    explicit PdfEmbeddedFont(std::unique_ptr<Faces> faces);

    /// The subset's font program: the whole TrueType font, or the bare CFF table.
    std::string subset_program() const;

    std::unique_ptr<Faces> m_faces;
    /// By character code: the glyph, its nominal width in thousandths of an em, and its text as UTF-16BE.
    struct Use {
        std::uint32_t glyph = 0;
        double width = 0;
        std::string text;
    };
    std::map<std::uint16_t, Use> m_used;
};

/// The fonts one document embeds, each opened when a character first needs it. Not thread-safe.
class PdfFontSet {
public:
    /// The font that has every one of `characters` at `weight`, or none when no installed font has them
    /// all.
    PdfEmbeddedFont* font_for(std::u32string_view characters, PdfWeight weight);

    /// The font whose missing-glyph box stands for characters that no font has; none when no installed
    /// font can be embedded at all.
    PdfEmbeddedFont* fallback(PdfWeight weight);

    /// The fonts in use, in the order they were first needed.
    const std::vector<std::unique_ptr<PdfEmbeddedFont>>& fonts() const { return m_fonts; }

private:
    PdfEmbeddedFont* opened(std::size_t candidate);

    std::vector<std::unique_ptr<PdfEmbeddedFont>> m_fonts;
    std::map<std::size_t, PdfEmbeddedFont*> m_by_candidate;
    std::map<std::pair<char32_t, PdfWeight>, PdfEmbeddedFont*> m_by_character;
};

} // namespace vorlith
