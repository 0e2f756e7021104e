// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

struct UBreakIterator;

namespace vorlith {

/// Where a word of a script written without spaces may end a line: the line break opportunities of
/// Unicode line breaking (UAX #14) that lie beside a wide character. Between two Hangul characters only
/// in a word wider than the line, since Korean spaces its words.
class SpacelessBreaks {
public:
    SpacelessBreaks();
    ~SpacelessBreaks();
    SpacelessBreaks(const SpacelessBreaks&) = delete;
    SpacelessBreaks& operator=(const SpacelessBreaks&) = delete;

    /// The parts of `word` between those breaks, in order: the word whole when it holds no wide
    /// character. Valid until the next call.
    std::span<const std::string_view> split(std::string_view word, bool wider_than_line);

private:
    struct Close {
        void operator()(UBreakIterator* iterator) const;
    };

    /// The line break iterator, opened on first use; null when ICU cannot open one.
    UBreakIterator* iterator();

    std::unique_ptr<UBreakIterator, Close> m_iterator;
    std::vector<std::string_view> m_parts;
};

} // namespace vorlith
