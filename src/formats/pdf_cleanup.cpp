// SPDX-License-Identifier: MIT
#include "formats/pdf_cleanup.hpp"

#include "formats/text_lines.hpp"
#include "utils/ascii.hpp"
#include "utils/unicode.hpp"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vorlith {

namespace {

// Rebuilds the printed lines of extracted pages into paragraphs by a fixed chain of passes, each
// taking the whole text and handing a new one to the next. Characters are normalised first (page
// breaks, NFKC, invisible characters, white space), since the later passes compare lines and need
// equal text to be equal bytes. Then running heads go, split words are joined, page numbers go,
// and the lines that remain are merged into paragraphs. The passes share no state, and the line
// lengths below count UTF-8 bytes, not characters.
constexpr std::uint32_t fewest_pages_with_running_heads = 4;
constexpr double running_head_share = 0.25;
constexpr double running_head_minimum = 4.0;
constexpr std::size_t shortest_running_head_key = 4;
constexpr std::size_t longest_kept_prose_line = 80;
constexpr std::size_t longest_page_number = 5;
constexpr std::size_t shortest_measured_line = 21;
// Used when no line is long enough to be measured; it equals the result for a mean length of 60
// (60 * 55 / 100 = 33).
constexpr std::uint32_t default_paragraph_threshold = 33;
constexpr std::uint32_t paragraph_threshold_percent = 55;
constexpr std::size_t longest_heading = 80;
constexpr std::size_t shortest_non_capitals_heading = 60;
// The least size of a piece before its end is looked for, not a limit: the piece runs on to the
// next line feed.
constexpr std::size_t normalisation_chunk = 64 * 1024;

// Compared with the lower-cased line. A trailing space asks for the end of the word, so "act "
// takes "Act 2" but not "Action"; the entries without one also take what follows directly, such as
// "Prologue:".
constexpr std::array<std::string_view, 11> heading_prefixes = {
    "chapter ", "part ",    "book ",     "prologue",  "epilogue", "introduction",
    "preface",  "foreword", "afterword", "appendix ", "act ",
};

/// The first code point of a text, or 0 for the empty text.
char32_t first_code_point(std::string_view text) {
    std::size_t offset = 0;
    return text.empty() ? 0 : next_code_point(text, offset);
}

bool is_lower_case_letter(char32_t code_point) {
    return is_letter(code_point) && is_lower_case(code_point);
}

// Has to run before sanitize_characters, which drops the form feed as a control character. The
// blank line left in its place makes build_paragraphs end the paragraph at the page break.
std::string form_feeds_to_paragraph_breaks(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char byte : text) {
        if (byte == '\f') {
            result += "\n\n";
        } else {
            result += byte;
        }
    }
    return result;
}

/// NFKC of one piece that ends at a line feed (a normalisation boundary), or the piece unchanged when ICU
/// cannot take it (more than 2^31 units, or out of memory); the character filter then drops what is invalid.
std::string nfkc_piece(std::string_view piece) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfkc = unorm2_getNFKCInstance(&status);
    // The bound also keeps the casts of the piece's size to int32_t below from overflowing.
    if (U_FAILURE(status) || piece.size() > INT32_MAX / 2) {
        return std::string(piece);
    }
    // One unit per byte is enough: UTF-8 sequences of one to three bytes become one UTF-16 unit,
    // those of four bytes become two.
    std::u16string units(piece.size(), u'\0');
    std::int32_t unit_count = 0;
    // Invalid bytes become U+FFFD instead of failing the call; sanitize_characters removes that
    // character afterwards.
    u_strFromUTF8WithSub(units.data(), static_cast<std::int32_t>(units.size()), &unit_count, piece.data(),
                         static_cast<std::int32_t>(piece.size()), 0xFFFD, nullptr, &status);
    units.resize(static_cast<std::size_t>(unit_count));
    std::u16string normal(units.size(), u'\0');
    std::int32_t normal_count = unorm2_normalize(nfkc, units.data(), unit_count, normal.data(),
                                                 static_cast<std::int32_t>(normal.size()), &status);
    // NFKC can lengthen the text: the ligature U+FB01 is one unit and becomes the two letters
    // "fi". ICU then reports the length it needs, and the status has to be reset, because ICU
    // calls do nothing when they are given a failed one.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        normal.resize(static_cast<std::size_t>(normal_count));
        normal_count = unorm2_normalize(nfkc, units.data(), unit_count, normal.data(), normal_count, &status);
    }
    std::string bytes;
    std::int32_t byte_count = 0;
    // With no buffer this call only measures, so the overflow status is the expected outcome for a
    // text that is not empty.
    u_strToUTF8(nullptr, 0, &byte_count, normal.data(), normal_count, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        bytes.resize(static_cast<std::size_t>(byte_count));
        u_strToUTF8(bytes.data(), byte_count, nullptr, normal.data(), normal_count, &status);
    }
    // U_SUCCESS also accepts ICU's warning that there was no room for a terminating zero, which is
    // normal here as the buffers are sized exactly.
    return U_SUCCESS(status) ? bytes : std::string(piece);
}

/// NFKC, piece by piece so that ICU's 32-bit lengths hold for any text. ASCII is its own NFKC.
std::string normalise_nfkc(std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    while (start < text.size()) {
        // Looks for the cut from 64 KiB past the start. With the first line feed after that at
        // offset 70000, the piece is 70001 bytes long, line feed included; without one, the rest
        // of the text is the last piece.
        const std::size_t cut = text.find('\n', std::min(start + normalisation_chunk, text.size()));
        const std::size_t end = cut == std::string_view::npos ? text.size() : cut + 1;
        result += nfkc_piece(text.substr(start, end - start));
        start = end;
    }
    return result;
}

// Carriage returns and form feeds fall under the control characters here, so line feeds alone
// separate lines from this pass on. The last bound covers the private-use planes 15 and 16.
bool is_dropped_character(char32_t code_point) {
    if (code_point == U'\t' || code_point == U'\n') {
        return false;
    }
    return code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F) ||
           (code_point >= 0x200B && code_point <= 0x200D) || code_point == 0xFEFF || code_point == 0xFFFD ||
           (code_point >= 0xE000 && code_point <= 0xF8FF) || code_point >= 0xF0000;
}

/// The line with every run of white space made one space and none at either end.
std::string collapse_white_space(std::string_view line) {
    std::string result;
    bool pending_space = false;
    std::size_t offset = 0;
    while (offset < line.size()) {
        const std::size_t here = offset;
        if (is_white_space(next_code_point(line, offset))) {
            // A space is only noted here and written before the next visible character, so leading
            // white space is never noted and trailing white space never written: "  a \t b " gives
            // "a b".
            pending_space = !result.empty();
            continue;
        }
        if (pending_space) {
            result += ' ';
            pending_space = false;
        }
        result += line.substr(here, offset - here);
    }
    return result;
}

// Gives a head that was printed with uneven spacing the same key on all pages, so it has to run
// before strip_headers_footers.
std::string normalise_lines(std::string_view text) {
    std::vector<std::string> lines;
    for (const std::string_view line : split_lines(text)) {
        lines.push_back(collapse_white_space(line));
    }
    return join_lines(lines, "\n");
}

/// The running-head key of a line: trimmed, digits taken off both ends, trimmed again, lower-cased.
std::string running_head_key(std::string_view line) {
    const std::string trimmed = trim_white_space(line);
    // A view into `trimmed`, which therefore has to stay alive until the key is made.
    std::string_view core = trimmed;
    while (!core.empty() && is_ascii_digit(core.front())) {
        core.remove_prefix(1);
    }
    while (!core.empty() && is_ascii_digit(core.back())) {
        core.remove_suffix(1);
    }
    // The second trim removes the gap between number and title, so "12 The Sea" and "The Sea 13"
    // both give "the sea". A line of digits alone gives the empty key.
    return to_lower_case(trim_white_space(core));
}

/// Scene-break lines ("* * *", "~ ~ ~") hold neither: they repeat like a running head but belong to the book.
bool holds_letter_or_digit(std::string_view key) {
    std::size_t offset = 0;
    while (offset < key.size()) {
        const char32_t code_point = next_code_point(key, offset);
        if ((code_point >= U'0' && code_point <= U'9') || is_letter(code_point)) {
            return true;
        }
    }
    return false;
}

// A quarter of the pages, cut to a whole number, but at least 4: 100 pages ask for 25 repeats, 20
// pages for 5, and 19 pages (4.75, cut to 4) or fewer for 4.
std::uint32_t running_head_threshold(std::uint32_t pages) {
    return static_cast<std::uint32_t>(std::max(std::trunc(pages * running_head_share), running_head_minimum));
}

/// Long prose lines that begin in lower case repeat only by chance, never as a running head.
bool is_kept_prose_line(std::string_view line) {
    const std::string trimmed = trim_white_space(line);
    return trimmed.size() > longest_kept_prose_line && is_lower_case_letter(first_code_point(trimmed));
}

/// Lines ending in "-" glued to a next line that begins with a lower-case letter, without the hyphen.
std::string join_hyphenated_lines(std::string_view text) {
    const std::vector<std::string_view> lines = split_lines(text);
    std::string result;
    result.reserve(text.size());
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        // "some-" before "thing else" becomes "something else", while "Anglo-" before "Saxon"
        // keeps its hyphen and its line end. A line that is a lone "-" is left as it is, and so is
        // a hyphen before a blank line.
        const bool glued = line.size() > 1 && line.ends_with('-') && index + 1 < lines.size() &&
                           is_lower_case_letter(first_code_point(trim_white_space(lines[index + 1])));
        if (glued) {
            result += line.substr(0, line.size() - 1);
        } else {
            result += line;
            result += '\n';
        }
    }
    // The last line is never glued and so always adds a line feed; this takes off that one extra.
    if (result.ends_with('\n')) {
        result.pop_back();
    }
    return result;
}

bool is_page_number(std::string_view line) {
    const std::string trimmed = trim_white_space(line);
    // Up to five digits count as a page number, so "12345" is one and "123456" is not. A blank
    // line is not one either and stays, because build_paragraphs needs it as a paragraph end.
    return !trimmed.empty() && trimmed.size() <= longest_page_number &&
           std::all_of(trimmed.begin(), trimmed.end(), is_ascii_digit);
}

/// The lines, trimmed, without those that are only a page number.
std::vector<std::string> drop_page_numbers(std::string_view text) {
    std::vector<std::string> kept;
    for (const std::string_view line : split_lines(text)) {
        if (!is_page_number(line)) {
            kept.emplace_back(trim_white_space(line));
        }
    }
    return kept;
}

/// The length below which a line that ends a sentence ends its paragraph: 55 % of the mean length of the
/// measured lines, in integer steps.
std::uint32_t paragraph_threshold(const std::vector<std::string>& trimmed_lines) {
    std::uint64_t sum = 0;
    std::uint64_t count = 0;
    for (const std::string& line : trimmed_lines) {
        // Blank lines, short headings and the short last lines of paragraphs are not measured, as
        // they would pull the mean below the width of the printed column.
        if (line.size() >= shortest_measured_line) {
            sum += line.size();
            ++count;
        }
    }
    if (count == 0) {
        return default_paragraph_threshold;
    }
    // Both divisions round down: measured lines of 61 and 64 bytes have the mean 62, and 62 * 55 /
    // 100 gives 34.
    return static_cast<std::uint32_t>(sum / count * paragraph_threshold_percent / 100);
}

bool ends_sentence(std::string_view line) {
    if (line.empty()) {
        return false;
    }
    const char last = line.back();
    // The curly quotes take several bytes in UTF-8, so they are compared as strings and not by the
    // last byte.
    return last == '.' || last == '!' || last == '?' || last == '"' || line.ends_with("\u201D") ||
           line.ends_with("\u2019");
}

/// The paragraphs of trimmed lines: blank lines and headings end them, and so does a short line that ends a
/// sentence.
std::vector<std::string> build_paragraphs(const std::vector<std::string>& lines) {
    const std::uint32_t threshold = paragraph_threshold(lines);
    std::vector<std::string> paragraphs;
    std::string paragraph;
    const auto finish = [&]() {
        if (!paragraph.empty()) {
            paragraphs.push_back(std::move(paragraph));
            // A moved-from string has no specified content, so it is emptied before the next
            // paragraph is gathered in it.
            paragraph.clear();
        }
    };
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string& line = lines[index];
        if (line.empty()) {
            finish();
            continue;
        }
        // Tested before the line is added, so a heading never runs into the text around it, and
        // two heading lines in a row become two paragraphs.
        if (is_likely_heading(line)) {
            finish();
            paragraphs.push_back(line);
            continue;
        }
        if (!paragraph.empty()) {
            paragraph += ' ';
        }
        paragraph += line;
        const bool next_has_text = index + 1 < lines.size() && !lines[index + 1].empty();
        // next_has_text guards the access to the next line. With a threshold of 34, a line of 20
        // bytes ending in "." closes the paragraph; one ending in "," does not, nor does a full
        // line of 60 bytes ending in ".".
        if (!next_has_text || is_likely_heading(lines[index + 1]) ||
            (line.size() < threshold && ends_sentence(line))) {
            finish();
        }
    }
    finish();
    return paragraphs;
}

/// True when the line has at least two letters and every one of them is a capital.
bool is_capitals(std::string_view line) {
    // Digits, spaces and punctuation are passed over, so "PART II: 1914" counts as capitals. The
    // minimum of two letters keeps a line such as "I" or "A 1" from being a heading.
    std::size_t letters = 0;
    std::size_t offset = 0;
    while (offset < line.size()) {
        const char32_t code_point = next_code_point(line, offset);
        if (!is_letter(code_point)) {
            continue;
        }
        if (!is_upper_case(code_point)) {
            return false;
        }
        ++letters;
    }
    return letters >= 2;
}

bool has_heading_prefix(std::string_view line) {
    const std::string lowered = to_lower_case(line);
    return std::any_of(heading_prefixes.begin(), heading_prefixes.end(), [&](std::string_view prefix) {
        // The second test lets a prefix with a trailing space match when it is the whole line: the
        // trimmed line "Chapter" has no space left to compare.
        return lowered.starts_with(prefix) ||
               (prefix.ends_with(' ') && lowered == prefix.substr(0, prefix.size() - 1));
    });
}

} // namespace

std::string sanitize_characters(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t here = offset;
        // Characters are judged one by one but copied as the bytes they came from, so what stays
        // is unchanged.
        if (!is_dropped_character(next_code_point(text, offset))) {
            result += text.substr(here, offset - here);
        }
    }
    return result;
}

// Works in two passes: the first counts the keys over the whole text, the second drops lines by
// those totals. The first occurrence of a head goes with the others, which a single pass could not
// do.
std::string strip_headers_footers(std::string_view text, std::uint32_t pages) {
    const std::vector<std::string_view> lines = split_lines(text);
    std::vector<std::string> keys;
    keys.reserve(lines.size());
    std::unordered_map<std::string, std::uint32_t> counts;
    for (const std::string_view line : lines) {
        keys.push_back(running_head_key(line));
        if (keys.back().size() >= shortest_running_head_key) {
            ++counts[keys.back()];
        }
    }
    const std::uint32_t threshold = running_head_threshold(pages);
    std::vector<std::string_view> kept;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string& key = keys[index];
        // The length test comes first, so `counts` is read only for keys that were counted.
        // Without the letter-or-digit test a scene break such as "* * *", five bytes long, would
        // be taken for a running head.
        const bool running_head = key.size() >= shortest_running_head_key && counts[key] >= threshold &&
                                  holds_letter_or_digit(key) && !is_kept_prose_line(lines[index]);
        if (!running_head) {
            kept.push_back(lines[index]);
        }
    }
    return join_lines(kept, "\n");
}

bool is_likely_heading(std::string_view line) {
    const std::string trimmed = trim_white_space(line);
    if (trimmed.empty() || trimmed.size() > longest_heading) {
        return false;
    }
    // Capitals must stay below 60 bytes; a longer line, up to 80 bytes, is a heading only by its
    // prefix.
    if (trimmed.size() < shortest_non_capitals_heading && is_capitals(trimmed)) {
        return true;
    }
    return has_heading_prefix(trimmed);
}

std::string clean_pdf_text(std::string_view text, std::uint32_t pages) {
    std::string cleaned = form_feeds_to_paragraph_breaks(text);
    // Before the character filter, which removes the U+FFFD put in for invalid bytes, and before
    // the white-space pass, since NFKC turns no-break spaces into plain ones.
    cleaned = normalise_nfkc(cleaned);
    cleaned = sanitize_characters(cleaned);
    cleaned = normalise_lines(cleaned);
    // A head printed once a page cannot reach the least count of 4 on fewer than four pages, so
    // repeated lines in such short texts are left alone.
    if (pages >= fewest_pages_with_running_heads) {
        cleaned = strip_headers_footers(cleaned, pages);
    }
    cleaned = join_hyphenated_lines(cleaned);
    // Needed even after strip_headers_footers: a line of digits alone has an empty key there and
    // is kept.
    const std::vector<std::string> lines = drop_page_numbers(cleaned);
    return trim_white_space(join_lines(build_paragraphs(lines), "\n\n"));
}

} // namespace vorlith
