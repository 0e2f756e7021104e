// SPDX-License-Identifier: MIT
#include "manuscript_text/line_breaks.hpp"

#include "utils/unicode.hpp"

#include <unicode/ubrk.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace vorlith {

namespace {

// Cuts a word into views at the line break opportunities that touch a wide character. The split
// method looks for such a character first and only then asks for the ICU iterator, which is opened
// once and kept for later calls. Each boundary ICU reports is accepted or dropped by the
// characters on its two sides. The parts sit in a member vector that the next call overwrites, and
// they point into the caller's word, which must outlive them.
bool holds_wide(std::string_view word) {
    for (std::size_t offset = 0; offset < word.size();) {
        if (is_wide(next_code_point(word, offset))) {
            return true;
        }
    }
    return false;
}

/// True when the opportunity at byte `boundary` (inside the word) is taken.
bool takes_break(std::string_view word, std::size_t boundary, bool wider_than_line) {
    auto before_offset = static_cast<std::int32_t>(boundary);
    auto after_offset = static_cast<std::int32_t>(boundary);
    const auto length = static_cast<std::int32_t>(word.size());
    UChar32 before = 0;
    UChar32 after = 0;
    // Each macro moves the offset it is given, so the two reads start from separate copies of the
    // boundary.
    U8_PREV_OR_FFFD(word.data(), 0, before_offset, before);
    U8_NEXT_OR_FFFD(word.data(), after_offset, length, after);
    const auto before_point = static_cast<char32_t>(before);
    const auto after_point = static_cast<char32_t>(after);
    if (is_hangul(before_point) && is_hangul(after_point)) {
        return wider_than_line;
    }
    return is_wide(before_point) || is_wide(after_point);
}

} // namespace

SpacelessBreaks::SpacelessBreaks() = default;
SpacelessBreaks::~SpacelessBreaks() = default;

void SpacelessBreaks::Close::operator()(UBreakIterator* iterator) const {
    ubrk_close(iterator);
}

UBreakIterator* SpacelessBreaks::iterator() {
    if (!m_iterator) {
        UErrorCode status = U_ZERO_ERROR;
        m_iterator.reset(ubrk_open(UBRK_LINE, "", nullptr, 0, &status));
        // A failed open leaves the member null, so the next call tries again.
        if (U_FAILURE(status)) {
            m_iterator.reset();
        }
    }
    return m_iterator.get();
}

std::span<const std::string_view> SpacelessBreaks::split(std::string_view word, bool wider_than_line) {
    // The whole word stays the answer when it has no wide character, no iterator opens or the text
    // cannot be set.
    m_parts.assign(1, word);
    UBreakIterator* breaks = holds_wide(word) ? iterator() : nullptr;
    if (breaks == nullptr) {
        return m_parts;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText text = UTEXT_INITIALIZER;
    utext_openUTF8(&text, word.data(), static_cast<std::int64_t>(word.size()), &status);
    ubrk_setUText(breaks, &text, &status);
    if (U_SUCCESS(status)) {
        m_parts.clear();
        std::size_t start = 0;
        // Over UTF-8 text ICU reports byte offsets, so a boundary can index the word directly.
        for (std::int32_t end = ubrk_following(breaks, 0); end != UBRK_DONE; end = ubrk_next(breaks)) {
            const auto boundary = static_cast<std::size_t>(end);
            // The end of the word is tested first: it closes the last part, and no character
            // follows it for takes_break to read. Accepted boundaries 3 and 6 in a six-byte word
            // give bytes 0-2 and 3-5.
            if (boundary == word.size() || takes_break(word, boundary, wider_than_line)) {
                m_parts.push_back(word.substr(start, boundary - start));
                start = boundary;
            }
        }
    }
    utext_close(&text);
    return m_parts;
}

} // namespace vorlith
