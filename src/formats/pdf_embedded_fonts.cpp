// SPDX-License-Identifier: MIT
#include "formats/pdf_embedded_fonts.hpp"

#include "formats/pdf_syntax.hpp"

#include <fmt/format.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CID_H
#include <harfbuzz/hb-ot.h>
#include <harfbuzz/hb-subset.h>
#include <harfbuzz/hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <mutex>

namespace vorlith {

namespace {

// Finds installed fonts for characters, shapes text with them and writes the glyphs used as
// embedded PDF fonts. PdfFontSet asks the process-wide Candidates list for a face that covers the
// characters, opens it as a PdfEmbeddedFont and remembers the outcome. Shaping records each glyph
// drawn, with its width and text, in m_used; the widths, the subset and the text map of the PDF
// objects are all built from that record, so objects() has to come after the last shape() call.
// Candidates is shared under a mutex, while opened fonts belong to their PdfFontSet.
constexpr double thousandths = 1000;
constexpr char32_t replacement_character = 0xFFFD;
// A "beginbfchar" block of a CMap may hold at most 100 entries.
constexpr std::size_t entries_per_block = 100;

/// The families tried in order: the serif faces (first the one whose letters are as wide as Times', so
/// Greek and Cyrillic lines fit the measure the character-count wrap gives), then faces for the other
/// scripts, CJK and emoji.
constexpr std::array fallback_families = {
    "Liberation Serif",
    "serif",
    "Noto Serif",
    "Noto Naskh Arabic",
    "Noto Serif Hebrew",
    "Noto Serif CJK JP",
    "Noto Serif CJK SC",
    "Noto Serif CJK KR",
    "Symbola",
    "Noto Sans Symbols",
    "Noto Sans Symbols2",
};

/// An installed face fontconfig offers, in the order of preference of its weight.
struct Candidate {
    std::string path;
    // The face within the file, which matters for collections that hold several.
    int index = 0;
    // Borrowed from a font set kept in Candidates::m_sets; fontconfig hands it out without a
    // reference of its own.
    FcCharSet* charset = nullptr;
    /// Unknown until first opened.
    std::optional<bool> embeddable;
};

/// The installed faces by weight, sorted once per process; the sets stay alive for the charsets.
class Candidates {
public:
    // Built on the first call, which the language makes thread-safe. Fonts installed later are not
    // seen until the process starts again.
    static Candidates& instance() {
        static Candidates candidates;
        return candidates;
    }

    /// The first face of `weight` that has every one of `characters` and is not known to fail
    /// embedding, after `after` (a position in the list), or none.
    std::optional<std::size_t> first_with(std::u32string_view characters, PdfWeight weight,
                                          std::size_t after) {
        const std::lock_guard lock(m_mutex);
        const std::vector<std::size_t>& order = m_order[weight == PdfWeight::Bold ? 1 : 0];
        // The search includes `after` itself, so a caller that goes on past a failed face passes
        // its position plus one.
        for (std::size_t position = after; position < order.size(); ++position) {
            const Candidate& candidate = m_all[order[position]];
            // True only for a face that failed to open. An unset value does not equal false, so
            // faces that were not tried yet stay in the search.
            if (candidate.embeddable == false) {
                continue;
            }
            const bool has_all = std::all_of(characters.begin(), characters.end(), [&](char32_t c) {
                return FcCharSetHasChar(candidate.charset, c) != FcFalse;
            });
            if (has_all) {
                return position;
            }
        }
        return std::nullopt;
    }

    /// The candidate at `position` of `weight`'s list.
    std::size_t at(PdfWeight weight, std::size_t position) {
        // Turns a position from first_with into the candidate's number in m_all; the weight must
        // be the same, as the two lists are ordered differently.
        const std::lock_guard lock(m_mutex);
        return m_order[weight == PdfWeight::Bold ? 1 : 0][position];
    }

    // Returns a copy of the path, so the caller can open the file after the lock is released.
    std::pair<std::string, int> file(std::size_t candidate) {
        const std::lock_guard lock(m_mutex);
        return {m_all[candidate].path, m_all[candidate].index};
    }

    // The outcome is kept per face and not per weight, so a face that fails for regular text is
    // skipped for bold text too.
    void set_embeddable(std::size_t candidate, bool embeddable) {
        const std::lock_guard lock(m_mutex);
        m_all[candidate].embeddable = embeddable;
    }

private:
    Candidates() {
        FcInit();
        for (const PdfWeight weight : {PdfWeight::Regular, PdfWeight::Bold}) {
            sort(weight);
        }
    }

    void sort(PdfWeight weight) {
        FcPattern* pattern = FcPatternCreate();
        for (const char* family : fallback_families) {
            // Each call appends a value, so the pattern holds the families in their order of
            // preference.
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        }
        FcPatternAddInteger(pattern, FC_WEIGHT,
                            weight == PdfWeight::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // FcFalse keeps faces that add no characters to those before them. They are needed as
        // replacements when an earlier face covers the text but cannot be embedded. A null result
        // leaves this weight's list empty.
        FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
        FcPatternDestroy(pattern);
        std::vector<std::size_t>& order = m_order[weight == PdfWeight::Bold ? 1 : 0];
        for (int font = 0; set != nullptr && font < set->nfont; ++font) {
            FcChar8* path = nullptr;
            int index = 0;
            FcCharSet* charset = nullptr;
            if (FcPatternGetString(set->fonts[font], FC_FILE, 0, &path) != FcResultMatch ||
                FcPatternGetCharSet(set->fonts[font], FC_CHARSET, 0, &charset) != FcResultMatch) {
                continue;
            }
            // The index stays 0 when the pattern has none. Its low 16 bits number the face in the
            // file, the bits above a named instance: 0x20001 is instance 2 of face 1.
            FcPatternGetInteger(set->fonts[font], FC_INDEX, 0, &index);
            // Named instances of variable fonts share their file's default outlines.
            if ((static_cast<unsigned>(index) >> 16U) != 0) {
                continue;
            }
            order.push_back(find_or_add(reinterpret_cast<const char*>(path), index, charset));
        }
        if (set != nullptr) {
            m_sets.push_back(set);
        }
    }

    // A face usually turns up in the sorting for both weights. One shared entry means that it is
    // opened once per font set and its embeddable mark holds for both.
    std::size_t find_or_add(const std::string& path, int index, FcCharSet* charset) {
        for (std::size_t candidate = 0; candidate < m_all.size(); ++candidate) {
            if (m_all[candidate].path == path && m_all[candidate].index == index) {
                return candidate;
            }
        }
        m_all.push_back({path, index, charset, std::nullopt});
        return m_all.size() - 1;
    }

    std::mutex m_mutex;
    // Filled by the constructor alone, so candidate numbers stay valid for the whole process;
    // later only the embeddable marks change.
    std::vector<Candidate> m_all;
    // Regular at 0 and bold at 1, each holding indexes into m_all in order of preference.
    std::array<std::vector<std::size_t>, 2> m_order;
    std::vector<FcFontSet*> m_sets;
};

std::string hex_of(std::string_view bytes) {
    std::string out;
    append_hex(out, bytes);
    return out;
}

/// A name as a PDF name token: characters outside the printable ASCII range or special to PDF escaped.
std::string pdf_name(std::string_view name) {
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Compared as an unsigned byte, so bytes from 0x80 up count as above "~" and are escaped
        // too. "Noto Serif" becomes "Noto#20Serif".
        if (byte <= ' ' || byte > '~' || std::string_view("#/()<>[]{}%").find(c) != std::string_view::npos) {
            fmt::format_to(std::back_inserter(out), "#{:02X}", byte);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

constexpr hb_tag_t cff_table = HB_TAG('C', 'F', 'F', ' ');
constexpr hb_tag_t glyf_table = HB_TAG('g', 'l', 'y', 'f');

bool has_table(hb_face_t* face, hb_tag_t tag) {
    // HarfBuzz returns an empty blob for a missing table, so the length is the test, and the blob
    // is released in either case.
    hb_blob_t* table = hb_face_reference_table(face, tag);
    const bool present = hb_blob_get_length(table) > 0;
    hb_blob_destroy(table);
    return present;
}

} // namespace

/// The face as HarfBuzz shapes and subsets it and as FreeType measures it.
struct PdfEmbeddedFont::Faces {
    FT_Library library = nullptr;
    FT_Face ft = nullptr;
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    // Set for CFF outlines without a "glyf" table. It decides how glyphs are coded, what the
    // subset holds and which font type the PDF names.
    bool cff = false;
    // Turns font units into thousandths of the em, the unit of PDF widths: with 2048 units per em,
    // an advance of 1000 becomes about 488.
    double per_unit = 1;

    // Also cleans up after an open() that gave up half-way: the HarfBuzz calls accept null and the
    // FreeType ones are guarded. The FreeType face has to go before its library, which would
    // otherwise free it first.
    ~Faces() {
        hb_font_destroy(font);
        hb_face_destroy(face);
        if (ft != nullptr) {
            FT_Done_Face(ft);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }

    /// The character code of `glyph`: its CID in CID-keyed CFF outlines, its index otherwise.
    std::uint16_t code(std::uint32_t glyph) const {
        FT_UInt cid = glyph;
        if (cff) {
            FT_Get_CID_From_Glyph_Index(ft, glyph, &cid);
        }
        // Identity-H text uses two-byte codes, hence the 16 bits.
        return static_cast<std::uint16_t>(cid);
    }
};

// Returns null for a face that cannot be read or embedded, which makes PdfFontSet go on to the
// next candidate. FreeType and HarfBuzz each load the file by themselves and must be given the
// same index, so that their glyph numbers agree.
std::unique_ptr<PdfEmbeddedFont> PdfEmbeddedFont::open(const std::string& path, int index) {
    auto faces = std::make_unique<Faces>();
    if (FT_Init_FreeType(&faces->library) != 0 ||
        FT_New_Face(faces->library, path.c_str(), index, &faces->ft) != 0) {
        return nullptr;
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (blob == nullptr) {
        return nullptr;
    }
    faces->face = hb_face_create(blob, static_cast<unsigned>(index));
    // The face holds its own reference to the file data, so this one can be given up at once.
    hb_blob_destroy(blob);
    faces->font = hb_font_create(faces->face);
    const bool truetype = has_table(faces->face, glyf_table);
    FT_Bool cid_keyed = 0;
    faces->cff = !truetype && has_table(faces->face, cff_table);
    // Accepts TrueType outlines and CID-keyed CFF. Name-keyed CFF is turned down, because its
    // glyphs have no CIDs for code() to return.
    if (!truetype &&
        !(faces->cff && FT_Get_CID_Is_Internally_CID_Keyed(faces->ft, &cid_keyed) == 0 && cid_keyed != 0)) {
        return nullptr;
    }
    faces->per_unit = thousandths / hb_face_get_upem(faces->face);
    return std::unique_ptr<PdfEmbeddedFont>(new PdfEmbeddedFont(std::move(faces)));
}

PdfEmbeddedFont::PdfEmbeddedFont(std::unique_ptr<Faces> faces) : m_faces(std::move(faces)) {}

// Defined here because destroying the unique_ptr needs the complete type Faces.
PdfEmbeddedFont::~PdfEmbeddedFont() = default;

bool PdfEmbeddedFont::has(char32_t code_point) const {
    hb_codepoint_t glyph = 0;
    // Looks the character up in the font's character map without shaping, so nothing is recorded
    // in m_used.
    return hb_font_get_nominal_glyph(m_faces->font, code_point, &glyph) != 0;
}

// Shapes `length` characters from `start` on and returns the glyphs in drawing order, in
// thousandths of the em. The whole text is passed to HarfBuzz so that letters at the edges of the
// range join as their neighbours require; cluster numbers therefore count from the start of the
// text, not of the range.
std::vector<PdfGlyph> PdfEmbeddedFont::shape(std::u32string_view text, std::size_t start, std::size_t length,
                                             bool right_to_left) {
    hb_buffer_t* buffer = hb_buffer_create();
    // Keeps a base letter and its marks in clusters of their own where possible, so that each
    // glyph can be given its own text.
    hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    hb_buffer_add_codepoints(buffer, reinterpret_cast<const hb_codepoint_t*>(text.data()),
                             static_cast<int>(text.size()), static_cast<unsigned>(start),
                             static_cast<int>(length));
    hb_buffer_set_direction(buffer, right_to_left ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    // The flags for the beginning and the end of the text are set only when the range really
    // touches them. Default-ignorable characters, such as joiners, leave no glyph behind.
    hb_buffer_set_flags(
        buffer, static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES |
                                               (start == 0 ? HB_BUFFER_FLAG_BOT : 0) |
                                               (start + length == text.size() ? HB_BUFFER_FLAG_EOT : 0)));
    // Fills in the script and language only, because the direction has been set already.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(m_faces->font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    std::vector<std::size_t> cluster_starts;
    for (unsigned glyph = 0; glyph < count; ++glyph) {
        cluster_starts.push_back(infos[glyph].cluster);
    }
    // Right-to-left runs deliver their clusters in falling order, and the upper_bound search below
    // needs them rising.
    std::sort(cluster_starts.begin(), cluster_starts.end());
    const double scale = m_faces->per_unit;
    std::vector<PdfGlyph> glyphs;
    std::vector<bool> spoken(length, false);
    for (unsigned glyph = 0; glyph < count; ++glyph) {
        // After shaping, HarfBuzz's `codepoint` field holds the glyph index, no longer the
        // character.
        const std::uint32_t id = infos[glyph].codepoint;
        const std::uint16_t code = m_faces->code(id);
        // The first use of a code fixes its glyph and width for the whole document; later calls
        // find the entry again.
        auto [use, added] = m_used.try_emplace(code);
        if (added) {
            use->second.glyph = id;
            use->second.width = std::round(hb_font_get_glyph_h_advance(m_faces->font, id) * scale);
        }
        const std::size_t first = infos[glyph].cluster;
        const bool opens_cluster = !spoken[first - start];
        spoken[first - start] = true;
        // Only the first glyph of a cluster may carry its text. When one character is drawn by
        // several glyphs, the others add none, so text copied from the PDF does not repeat it. A
        // code keeps the first text it was given.
        if (opens_cluster && use->second.text.empty()) {
            // A cluster reaches to the next larger start or to the end of the range. In "office"
            // with an "ffi" ligature the starts are 0, 1, 4 and 5, so the glyph at 1 stands for
            // the characters 1 to 3.
            const auto next = std::upper_bound(cluster_starts.begin(), cluster_starts.end(), first);
            const std::size_t end = next == cluster_starts.end() ? start + length : *next;
            for (std::size_t character = first; character < end; ++character) {
                // Glyph 0 is drawn for all characters the font lacks, so it maps to one U+FFFD
                // instead of the character that happened to come first.
                append_utf16be(use->second.text, id == 0 ? replacement_character : text[character]);
                if (id == 0) {
                    break;
                }
            }
        }
        // Carries both the rounded width, which the PDF's width list states, and the unrounded
        // shaped advance, which can differ from it through kerning.
        glyphs.push_back({code, use->second.width, positions[glyph].x_advance * scale,
                          positions[glyph].x_offset * scale, positions[glyph].y_offset * scale});
    }
    hb_buffer_destroy(buffer);
    return glyphs;
}

// Returns the font program with the outlines of the glyphs in m_used, or an empty string when
// HarfBuzz cannot make it.
std::string PdfEmbeddedFont::subset_program() const {
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (input == nullptr) {
        return {};
    }
    // Belongs to `input`, as does the set of dropped tables below, so neither is destroyed
    // separately.
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    for (const auto& [code, use] : m_used) {
        // Adds the glyph index and not the map's key, which is a CID for CFF fonts and can differ
        // from it.
        hb_set_add(glyphs, use.glyph);
    }
    // The document draws glyphs by their original numbers; the layout tables are not needed to draw.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const hb_tag_t tag :
         {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
          HB_TAG('B', 'A', 'S', 'E'), HB_TAG('J', 'S', 'T', 'F'), HB_TAG('M', 'A', 'T', 'H'),
          HB_TAG('k', 'e', 'r', 'n'), HB_TAG('V', 'O', 'R', 'G')}) {
        hb_set_add(dropped, tag);
    }
    hb_face_t* subset = hb_subset_or_fail(m_faces->face, input);
    hb_subset_input_destroy(input);
    if (subset == nullptr) {
        return {};
    }
    // A CIDFontType0C stream holds the bare CFF table, a FontFile2 stream the whole TrueType file.
    hb_blob_t* blob =
        m_faces->cff ? hb_face_reference_table(subset, cff_table) : hb_face_reference_blob(subset);
    unsigned size = 0;
    const char* data = hb_blob_get_data(blob, &size);
    // Copied before the blob that owns the data is released.
    std::string program(data, size);
    hb_blob_destroy(blob);
    hb_face_destroy(subset);
    return program;
}

// Makes the objects in the order of their numbers: the Type0 font is `first`, then come the CID
// font, its descriptor, the font program and the ToUnicode map at `first` + 4. The references in
// the dictionaries are computed from these places, so a change of order has to change them too.
std::vector<PdfFontObject> PdfEmbeddedFont::objects(std::size_t first, std::string_view tag) const {
    const FT_Face ft = m_faces->ft;
    const char* postscript = FT_Get_Postscript_Name(ft);
    const std::string name =
        fmt::format("{}+{}", tag, pdf_name(postscript != nullptr ? postscript : "Embedded"));
    const double scale = m_faces->per_unit;
    // Runs of consecutive codes share one list: "[0 [500 600] 7 [700]]".
    std::string widths;
    // Codes 3, 4 and 7 with the widths 250, 333 and 500 give "3 [250 333] 7 [500": a gap in the
    // codes closes the list and opens a new one, and the last list is closed after the loop.
    for (auto use = m_used.begin(); use != m_used.end(); ++use) {
        if (use != m_used.begin() && std::prev(use)->first + 1 == use->first) {
            widths.push_back(' ');
        } else {
            fmt::format_to(std::back_inserter(widths), "{}{} [", use == m_used.begin() ? "" : "] ",
                           use->first);
        }
        widths.append(pdf_number(use->second.width));
    }
    widths = fmt::format("[{}{}]", widths, m_used.empty() ? "" : "]");

    std::string system_info = "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>";
    const char* registry = nullptr;
    const char* ordering = nullptr;
    FT_Int supplement = 0;
    // The CIDs of a CFF font belong to the character collection it names, so that collection
    // replaces the Identity default, which stays for TrueType.
    if (m_faces->cff && FT_Get_CID_Registry_Ordering_Supplement(ft, &registry, &ordering, &supplement) == 0) {
        system_info =
            fmt::format("<< /Registry ({}) /Ordering ({}) /Supplement {} >>", registry, ordering, supplement);
    }

    std::vector<PdfFontObject> objects;
    objects.push_back({fmt::format("<< /Type /Font /Subtype /Type0 /BaseFont /{} /Encoding /Identity-H "
                                   "/DescendantFonts [{} 0 R] /ToUnicode {} 0 R >>",
                                   name, first + 1, first + 4),
                       std::nullopt});
    // For TrueType the identity map works because the subset keeps the original glyph numbers. CFF
    // fonts find the glyph by CID in their own program.
    objects.push_back({fmt::format("<< /Type /Font /Subtype /{} /BaseFont /{} /CIDSystemInfo {} "
                                   "/FontDescriptor {} 0 R /W {}{} >>",
                                   m_faces->cff ? "CIDFontType0" : "CIDFontType2", name, system_info,
                                   first + 2, widths, m_faces->cff ? "" : " /CIDToGIDMap /Identity"),
                       std::nullopt});
    hb_position_t cap_height = 0;
    if (hb_ot_metrics_get_position(m_faces->font, HB_OT_METRICS_TAG_CAP_HEIGHT, &cap_height) == 0) {
        // Used when the font states no capital height. Both values are in font units and are
        // scaled when written.
        cap_height = ft->ascender;
    }
    objects.push_back(
        {fmt::format("<< /Type /FontDescriptor /FontName /{} /Flags 4 /FontBBox [{} {} {} {}] /ItalicAngle 0 "
                     "/Ascent {} /Descent {} /CapHeight {} /StemV 80 /{} {} 0 R >>",
                     name, pdf_number(ft->bbox.xMin * scale), pdf_number(ft->bbox.yMin * scale),
                     pdf_number(ft->bbox.xMax * scale), pdf_number(ft->bbox.yMax * scale),
                     pdf_number(ft->ascender * scale), pdf_number(ft->descender * scale),
                     pdf_number(cap_height * scale), m_faces->cff ? "FontFile3" : "FontFile2", first + 3),
         std::nullopt});
    std::string program = subset_program();
    // The size has to be taken before the program is moved into its object below.
    std::string program_entries =
        m_faces->cff ? std::string(" /Subtype /CIDFontType0C") : fmt::format(" /Length1 {}", program.size());
    objects.push_back({std::move(program_entries), std::move(program)});

    std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // Points at the strings in m_used, which does not change during this call. Codes without text,
    // such as the later glyphs of a cluster, are left out.
    std::vector<std::pair<std::uint16_t, const std::string*>> mapped;
    for (const auto& [code, use] : m_used) {
        if (!use.text.empty()) {
            mapped.emplace_back(code, &use.text);
        }
    }
    // 250 mapped codes are written as blocks of 100, 100 and 50.
    for (std::size_t block = 0; block < mapped.size(); block += entries_per_block) {
        const std::size_t end = std::min(mapped.size(), block + entries_per_block);
        fmt::format_to(std::back_inserter(cmap), "{} beginbfchar\n", end - block);
        for (std::size_t entry = block; entry < end; ++entry) {
            // The text is already UTF-16BE, so code 0x24 standing for "A" gives "<0024> <0041>".
            fmt::format_to(std::back_inserter(cmap), "<{:04X}> <{}>\n", mapped[entry].first,
                           hex_of(*mapped[entry].second));
        }
        cmap.append("endbfchar\n");
    }
    cmap.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    objects.push_back({{}, std::move(cmap)});
    return objects;
}

// Opens a candidate at most once per font set. Failures are remembered as null, and the returned
// pointer stays owned by the set.
PdfEmbeddedFont* PdfFontSet::opened(std::size_t candidate) {
    if (const auto known = m_by_candidate.find(candidate); known != m_by_candidate.end()) {
        return known->second;
    }
    const auto [path, index] = Candidates::instance().file(candidate);
    std::unique_ptr<PdfEmbeddedFont> font = PdfEmbeddedFont::open(path, index);
    // Shared with the whole process, so that other font sets skip a face that failed here.
    Candidates::instance().set_embeddable(candidate, font != nullptr);
    PdfEmbeddedFont* opened = font.get();
    if (font) {
        m_fonts.push_back(std::move(font));
    }
    m_by_candidate.emplace(candidate, opened);
    return opened;
}

// Returns the first embeddable face of the weight that has all the characters, or null when there
// is none. Outcomes for a single character are cached, null included, since those lookups recur;
// longer sequences are searched anew.
PdfEmbeddedFont* PdfFontSet::font_for(std::u32string_view characters, PdfWeight weight) {
    const bool single = characters.size() == 1;
    if (single) {
        if (const auto known = m_by_character.find({characters[0], weight}); known != m_by_character.end()) {
            return known->second;
        }
    }
    PdfEmbeddedFont* found = nullptr;
    std::size_t after = 0;
    while (const std::optional<std::size_t> position =
               Candidates::instance().first_with(characters, weight, after)) {
        found = opened(Candidates::instance().at(weight, *position));
        if (found != nullptr) {
            break;
        }
        // Moves past the failed face, so the search ends even when no face can be opened; `found`
        // is null then.
        after = *position + 1;
    }
    if (single) {
        m_by_character.emplace(std::pair{characters[0], weight}, found);
    }
    return found;
}

PdfEmbeddedFont* PdfFontSet::fallback(PdfWeight weight) {
    // Any face with a space will do, so this gives the most preferred one that can be embedded, or
    // null.
    return font_for(U" ", weight);
}

} // namespace vorlith
