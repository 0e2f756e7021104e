// SPDX-License-Identifier: MIT
#include "formats/pdf_text_line.hpp"

#include "formats/win_ansi.hpp"
#include "utils/unicode.hpp"

#include <fribidi.h>
#include <harfbuzz/hb.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <numeric>
#include <optional>

namespace vorlith {

namespace {

// Turns one line of UTF-8 into font runs in display order. set_text_line decodes it without
// control characters; LineSetter then groups the characters into clusters, picks a font for each,
// lets neutral clusters join an embedded neighbour, and last finds the directions, cuts the runs
// and fills them with bytes or glyphs. Clusters and runs hold positions in m_text, which must
// therefore stay unchanged throughout. A LineSetter is good for one call of set, which moves the
// line out. win_ansi_suffices tells a caller beforehand whether the standard font alone will do.
constexpr char32_t first_c1_control = 0x7F;
constexpr char32_t last_c1_control = 0x9F;

// win_ansi_suffices and set_text_line both rely on this test, so they agree on which characters
// are left out.
bool is_control(char32_t code_point) {
    return code_point < ' ' || (code_point >= first_c1_control && code_point <= last_c1_control);
}

bool is_mark(char32_t code_point) {
    return (U_GET_GC_MASK(static_cast<UChar32>(code_point)) & U_GC_M_MASK) != 0;
}

bool is_ignorable(char32_t code_point) {
    return u_hasBinaryProperty(static_cast<UChar32>(code_point), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) != 0;
}

/// The script of a character; none for characters shared by scripts (spaces, digits, punctuation, marks).
std::optional<hb_script_t> script_of(char32_t code_point) {
    const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), code_point);
    if (script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN) {
        return std::nullopt;
    }
    return script;
}

/// A base character with the marks and invisible characters that follow it, and where it is drawn.
struct Cluster {
    std::size_t start = 0;
    // One past the last character, so a cluster covers start up to but not including end.
    std::size_t end = 0;
    /// None: the standard font, or left out when `dropped`.
    PdfEmbeddedFont* font = nullptr;
    bool dropped = false;
    /// Shared by scripts and drawn by the standard font.
    bool neutral = false;
};

/// The characters of `text` between `start` and `end` that a font must have (not the invisible ones).
std::u32string visible(std::u32string_view text, std::size_t start, std::size_t end) {
    std::u32string out;
    for (std::size_t index = start; index < end; ++index) {
        if (!is_ignorable(text[index])) {
            out.push_back(text[index]);
        }
    }
    return out;
}

class LineSetter {
public:
    LineSetter(std::u32string text, PdfWeight weight, PdfFontSet& fonts)
        : m_text(std::move(text)), m_weight(weight), m_fonts(fonts) {}

    PdfTextLine set() {
        // The order matters: join_neutrals looks at the fonts chosen while splitting, and
        // order_for_display cuts runs where the final fonts change.
        split_clusters();
        join_neutrals();
        order_for_display();
        return std::move(m_line);
    }

private:
    void split_clusters() {
        for (std::size_t start = 0; start < m_text.size();) {
            // The first character is taken whatever it is, so a mark opening the line becomes its
            // own base and the loop always advances. "e", U+0301, "x" gives the clusters 0 to 2
            // and 2 to 3.
            std::size_t end = start + 1;
            while (end < m_text.size() && (is_mark(m_text[end]) || is_ignorable(m_text[end]))) {
                ++end;
            }
            m_clusters.push_back(place(start, end));
            start = end;
        }
    }

    Cluster place(std::size_t start, std::size_t end) {
        Cluster cluster{start, end};
        const std::u32string needed = visible(m_text, start, end);
        // A cluster of invisible characters alone leaves nothing to check, so it counts as
        // standard and, below, as neutral.
        const bool standard = std::all_of(needed.begin(), needed.end(),
                                          [](char32_t c) { return win_ansi_byte(c).has_value(); });
        if (standard) {
            cluster.neutral = std::none_of(needed.begin(), needed.end(),
                                           [](char32_t c) { return script_of(c).has_value(); });
            return cluster;
        }
        // One font is sought for the base and its marks together, because shaping can place a mark
        // on its base only within one font.
        cluster.font = m_fonts.font_for(needed, m_weight);
        if (cluster.font != nullptr) {
            return cluster;
        }
        // No font has the whole cluster, so a font with the base character alone is preferred to
        // the fallback. At least one character is needed here, since an empty set passed as
        // standard above.
        cluster.font = m_fonts.font_for(needed.substr(0, 1), m_weight);
        if (cluster.font == nullptr) {
            cluster.font = m_fonts.fallback(m_weight);
        }
        // Counts characters, not clusters: a base that is found with one mark missing adds 1,
        // while without any font the base and the mark add 2.
        m_line.characters_without_font +=
            static_cast<std::size_t>(std::count_if(needed.begin(), needed.end(), [&](char32_t c) {
                return cluster.font == nullptr || !cluster.font->has(c);
            }));
        cluster.dropped = cluster.font == nullptr;
        return cluster;
    }

    /// Spaces and punctuation between two stretches of one embedded font, or between one and the end of
    /// the line, go with that font when it has them, so that a run of words shapes and orders as one.
    void join_neutrals() {
        for (std::size_t first = 0; first < m_clusters.size();) {
            if (!m_clusters[first].neutral) {
                ++first;
                continue;
            }
            std::size_t end = first;
            while (end < m_clusters.size() && m_clusters[end].neutral) {
                ++end;
            }
            PdfEmbeddedFont* before = first > 0 ? m_clusters[first - 1].font : nullptr;
            PdfEmbeddedFont* after = end < m_clusters.size() ? m_clusters[end].font : nullptr;
            // With embedded font A, "A space A" and a space before A at the line's start both give
            // A, as does a full stop after A at the end. Between A and standard text, or between
            // two different embedded fonts, the answer is none, and the neutrals stay with the
            // standard font. A wholly neutral line has no font on either side and stays standard
            // too.
            PdfEmbeddedFont* font = before == after || first == 0 ? after
                                    : end == m_clusters.size()    ? before
                                                                  : nullptr;
            // The stretch moves as a whole or not at all: one character missing from the font
            // keeps all of it in the standard font.
            if (font != nullptr && font_has(font, first, end)) {
                for (std::size_t index = first; index < end; ++index) {
                    m_clusters[index].font = font;
                }
            }
            first = end;
        }
    }

    bool font_has(const PdfEmbeddedFont* font, std::size_t first, std::size_t end) const {
        const std::u32string needed = visible(m_text, m_clusters[first].start, m_clusters[end - 1].end);
        return std::all_of(needed.begin(), needed.end(), [&](char32_t c) { return font->has(c); });
    }

    void order_for_display() {
        const auto length = static_cast<FriBidiStrIndex>(m_text.size());
        const auto* characters = reinterpret_cast<const FriBidiChar*>(m_text.data());
        std::vector<FriBidiCharType> types(m_text.size());
        std::vector<FriBidiBracketType> brackets(m_text.size());
        std::vector<FriBidiLevel> levels(m_text.size(), 0);
        std::vector<FriBidiStrIndex> visual(m_text.size());
        std::iota(visual.begin(), visual.end(), 0);
        fribidi_get_bidi_types(characters, length, types.data());
        fribidi_get_bracket_types(characters, length, types.data(), brackets.data());
        // Leaves the paragraph direction to be found from the text; the call below writes its
        // finding back here for the reordering.
        FriBidiParType direction = FRIBIDI_PAR_ON;
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                                levels.data()) != 0) {
            // Reordering fails only when memory runs out; the line then stays in logical order.
            if (fribidi_reorder_line(0, types.data(), length, 0, direction, levels.data(), nullptr,
                                     visual.data()) == 0) {
                std::iota(visual.begin(), visual.end(), 0);
            }
        }
        // Must follow the reordering, which also resets the levels of trailing spaces to the
        // paragraph's; cutting earlier could give those spaces another direction.
        const std::vector<std::size_t> run_of = split_runs(levels);
        std::vector<std::optional<std::size_t>> placed(m_runs.size());
        // Each entry is the logical index of the character shown at that position. The first
        // character met of a run settles the run's place in the line.
        for (const FriBidiStrIndex index : visual) {
            const std::size_t run = run_of[static_cast<std::size_t>(index)];
            if (run == dropped_run) {
                continue;
            }
            if (!placed[run]) {
                placed[run] = m_line.runs.size();
                m_line.runs.push_back({m_runs[run].font, {}, {}});
            }
            // Standard text is collected here character by character in display order. Embedded
            // runs only reserve their place, since shaping needs the run's logical range as a
            // whole.
            if (m_runs[run].font == nullptr) {
                append_win_ansi(m_line.runs[*placed[run]].win_ansi, m_text[static_cast<std::size_t>(index)],
                                m_runs[run].right_to_left);
            }
        }
        for (std::size_t run = 0; run < m_runs.size(); ++run) {
            if (m_runs[run].font != nullptr && placed[run]) {
                m_line.runs[*placed[run]].glyphs =
                    m_runs[run].font->shape(m_text, m_runs[run].start, m_runs[run].end - m_runs[run].start,
                                            m_runs[run].right_to_left);
            }
        }
    }

    static void append_win_ansi(std::string& out, char32_t code_point, bool right_to_left) {
        FriBidiChar shown = code_point;
        // Brackets must face the other way in right-to-left text: "(" is written as the byte for
        // ")".
        if (right_to_left) {
            fribidi_get_mirror_char(code_point, &shown);
        }
        // An invisible character without a WinAnsiEncoding code adds nothing to the run.
        if (const std::optional<std::uint8_t> byte = win_ansi_byte(shown)) {
            out.push_back(static_cast<char>(*byte));
        }
    }

    /// Cuts the line at every change of font, direction or script into runs in logical order; answers the
    /// run of each character.
    std::vector<std::size_t> split_runs(const std::vector<FriBidiLevel>& levels) {
        std::vector<std::size_t> run_of(m_text.size(), dropped_run);
        std::optional<hb_script_t> script;
        for (const Cluster& cluster : m_clusters) {
            if (cluster.dropped) {
                continue;
            }
            // Odd levels run right to left. The base's level decides for the whole cluster, so
            // marks are never cut from their base.
            const bool right_to_left = (levels[cluster.start] & 1U) != 0;
            const std::optional<hb_script_t> own = script_of(m_text[cluster.start]);
            // Comparing the end with the start breaks the run at a dropped cluster, so no run's
            // range covers characters left out. A cluster without a script of its own fits either
            // script.
            const bool same =
                !m_runs.empty() && m_runs.back().end == cluster.start && m_runs.back().font == cluster.font &&
                m_runs.back().right_to_left == right_to_left && (!own || !script || own == script);
            if (!same) {
                m_runs.push_back({cluster.font, cluster.start, cluster.end, right_to_left});
                script.reset();
            }
            m_runs.back().end = cluster.end;
            // The last known script is kept across spaces and digits: in Greek, space, Cyrillic
            // the space joins the Greek run and the Cyrillic letter starts a new one.
            script = own ? own : script;
            std::fill(run_of.begin() + static_cast<std::ptrdiff_t>(cluster.start),
                      run_of.begin() + static_cast<std::ptrdiff_t>(cluster.end), m_runs.size() - 1);
        }
        return run_of;
    }

    struct Run {
        PdfEmbeddedFont* font = nullptr;
        std::size_t start = 0;
        std::size_t end = 0;
        bool right_to_left = false;
    };
    // The largest value of the type, which no index into m_runs can reach.
    static constexpr std::size_t dropped_run = static_cast<std::size_t>(-1);

    std::u32string m_text;
    PdfWeight m_weight;
    PdfFontSet& m_fonts;
    std::vector<Cluster> m_clusters;
    std::vector<Run> m_runs;
    PdfTextLine m_line;
};

} // namespace

bool win_ansi_suffices(std::string_view utf8) {
    // next_code_point moves the offset forward, which is what ends the loop. Empty text suffices.
    for (std::size_t offset = 0; offset < utf8.size();) {
        const char32_t code_point = next_code_point(utf8, offset);
        if (!is_control(code_point) && !win_ansi_byte(code_point)) {
            return false;
        }
    }
    return true;
}

PdfTextLine set_text_line(std::string_view utf8, PdfWeight weight, PdfFontSet& fonts) {
    std::u32string text;
    for (std::size_t offset = 0; offset < utf8.size();) {
        const char32_t code_point = next_code_point(utf8, offset);
        if (!is_control(code_point)) {
            text.push_back(code_point);
        }
    }
    return LineSetter(std::move(text), weight, fonts).set();
}

} // namespace vorlith
