// SPDX-License-Identifier: MIT
#include "commands/manuscript/manuscript.hpp"

#include "manuscript_text/manuscript_text.hpp"
#include "manuscript_text/text_scan.hpp"

#include <unicode/uchar.h>

namespace vorlith {

namespace {

constexpr std::size_t context_chars = 40;
constexpr std::size_t max_hits = 500;
constexpr char32_t underscore = U'_';
constexpr char32_t last_ascii = 0x7F;

/// The first character of the full lower-case mapping, case-folded, so that a final sigma meets a sigma.
/// Only U+0130 has an unconditional full lower-case mapping of more than one character, and its first
/// one is its simple mapping, so the simple mapping serves; simple folding keeps one character for one.
char32_t fold_case(char32_t code_point) {
    if (code_point <= last_ascii) {
        return code_point >= U'A' && code_point <= U'Z' ? code_point + (U'a' - U'A') : code_point;
    }
    const UChar32 lower = u_tolower(static_cast<UChar32>(code_point));
    return static_cast<char32_t>(u_foldCase(lower, U_FOLD_CASE_DEFAULT));
}

/// The character as the comparison sees it.
char32_t comparable(char32_t code_point, bool case_sensitive) {
    return case_sensitive ? code_point : fold_case(code_point);
}

bool is_word_character(char32_t code_point) {
    return code_point == underscore || text_scan::is_alphanumeric(code_point);
}

/// One block's text for random access by character: its characters, their folded copy, and the byte
/// offset of each character (one more at the end) to cut the UTF-8 text by character positions.
class SearchableText {
public:
    SearchableText(std::string_view text, bool case_sensitive) : m_text(text) {
        std::size_t offset = 0;
        while (offset < text.size()) {
            m_offsets.push_back(offset);
            const char32_t code_point = text_scan::next_code_point(text, offset);
            m_chars.push_back(code_point);
            m_folded.push_back(comparable(code_point, case_sensitive));
        }
        m_offsets.push_back(text.size());
    }

    std::size_t size() const { return m_chars.size(); }
    char32_t at(std::size_t index) const { return m_chars[index]; }
    bool matches_at(std::size_t index, const std::u32string& needle) const {
        return std::equal(needle.begin(), needle.end(),
                          m_folded.begin() + static_cast<std::ptrdiff_t>(index));
    }
    /// The characters [from, to) as UTF-8.
    std::string slice(std::size_t from, std::size_t to) const {
        return std::string(m_text.substr(m_offsets[from], m_offsets[to] - m_offsets[from]));
    }

private:
    std::string_view m_text;
    std::u32string m_chars;
    std::u32string m_folded;
    std::vector<std::size_t> m_offsets;
};

struct SearchOptions {
    std::u32string needle; ///< the query, folded unless the search is case-sensitive
    bool case_sensitive = false;
    bool whole_word = false;
};

bool stands_alone(const SearchableText& text, std::size_t at, std::size_t length) {
    const bool word_before = at > 0 && is_word_character(text.at(at - 1));
    const bool word_after = at + length < text.size() && is_word_character(text.at(at + length));
    return !word_before && !word_after;
}

/// Adds the hits of one block; false once the list is full.
bool search_block(const std::string& block_text, const ManuscriptFile& file, const SearchOptions& options,
                  std::uint64_t& occurrence, std::vector<SearchHit>& hits) {
    const std::size_t length = options.needle.size();
    const SearchableText text(block_text, options.case_sensitive);
    std::size_t at = 0;
    while (at + length <= text.size()) {
        if (!text.matches_at(at, options.needle) || (options.whole_word && !stands_alone(text, at, length))) {
            ++at;
            continue;
        }
        hits.push_back(
            SearchHit{.chapter_id = file.chapter_id,
                      .scene_id = file.scene_id,
                      .title = file.title,
                      .occurrence = occurrence++,
                      .before = text.slice(at >= context_chars ? at - context_chars : 0, at),
                      .matched = text.slice(at, at + length),
                      .after = text.slice(at + length, std::min(text.size(), at + length + context_chars))});
        if (hits.size() == max_hits) {
            return false;
        }
        at += length;
    }
    return true;
}

std::u32string folded_needle(std::string_view query, bool case_sensitive) {
    std::u32string needle;
    std::size_t offset = 0;
    while (offset < query.size()) {
        needle.push_back(comparable(text_scan::next_code_point(query, offset), case_sensitive));
    }
    return needle;
}

} // namespace

void to_json(json& out, const SearchHit& hit) {
    out = json::object();
    out["chapterId"] = hit.chapter_id;
    out["sceneId"] = hit.scene_id ? json(*hit.scene_id) : json(nullptr);
    out["title"] = hit.title;
    out["occurrence"] = hit.occurrence;
    out["before"] = hit.before;
    out["matched"] = hit.matched;
    out["after"] = hit.after;
}

Result<std::vector<SearchHit>> search_project(std::string_view project_id, std::string_view project_path,
                                              std::string_view query, bool case_sensitive, bool whole_word) {
    if (text_scan::is_all_white_space(query)) {
        return std::vector<SearchHit>();
    }
    Result<std::vector<ManuscriptFile>> files = get_manuscript_files(project_id, project_path);
    if (!files) {
        return files.error();
    }
    const SearchOptions options{.needle = folded_needle(query, case_sensitive),
                                .case_sensitive = case_sensitive,
                                .whole_word = whole_word};
    std::vector<SearchHit> hits;
    for (const ManuscriptFile& file : *files) {
        std::uint64_t occurrence = 0;
        for (const Block& block : parse_blocks(file.content)) {
            const std::vector<TextSpan>* spans = block.spans();
            if (spans == nullptr) {
                continue;
            }
            if (!search_block(spans_text(*spans), file, options, occurrence, hits)) {
                return hits;
            }
        }
    }
    return hits;
}

} // namespace vorlith
