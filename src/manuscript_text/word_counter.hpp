// SPDX-License-Identifier: MIT
#pragma once

// The word counter under count_body_words: whitespace-separated pieces that hold at least one Unicode
// letter or number; a Han, Hiragana or Katakana letter is a word by itself, as word processors count
// Chinese and Japanese.

#include <cstdint>
#include <string_view>

namespace vorlith::word_counter {

/// Counts the words of the texts it is fed; a word may go on from one text into the next until
/// `end_word`.
class WordCounter {
public:
    void feed(std::string_view text);

    /// Ends the current word, as the whitespace between two blocks does.
    void end_word() { m_in_counted_word = false; }

    /// The count so far; saturates at the 32-bit maximum.
    std::uint32_t count() const;

private:
    std::uint64_t m_count = 0;
    /// The word under way holds a letter or number, and so is counted already.
    bool m_in_counted_word = false;
};

} // namespace vorlith::word_counter
