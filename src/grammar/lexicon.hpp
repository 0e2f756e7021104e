// SPDX-License-Identifier: MIT
#pragma once

#include "grammar/dialect.hpp"
#include "grammar/lexicon_format.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith::grammar {

/// The checker's English dictionary: a read-only view over a lexicon table (see lexicon_format.hpp).
/// Words are looked up in their folded form (`fold_word`). Nothing is parsed when it is made.
class Lexicon {
public:
    /// A view over a table image; a damaged or foreign image gives an empty lexicon.
    explicit Lexicon(std::span<const std::uint8_t> table);

    /// The word's flags (lexicon_format), 0 when it is not listed. A possessive or "'s" contraction of a
    /// listed word ("cat's") has the flags of the word, without its irregular links.
    std::uint32_t flags(std::string_view folded) const;

    /// True when the word is listed.
    bool contains(std::string_view folded) const { return flags(folded) != 0; }

    /// True when the word belongs to the lists of the dialect: the common list, its own main list (both the
    /// -ise and -ize British lists for British) and its first variant list.
    bool accepted(std::string_view folded, Dialect dialect) const;

    /// The lemmas of an irregular form ("went" -> "go"), in the table's order; empty for other words.
    std::vector<std::string_view> irregular_lemmas(std::string_view folded) const;

    /// The base form of an inflected word: an irregular form's first lemma, or the listed stem of a word
    /// flagged as a regular -s, -ed, -ing, -er or -est form; none when no listed base is found.
    std::optional<std::string> lemma(std::string_view folded) const;

    /// The lines of one of the checker's hand-written tables (TSV), empty when there is none.
    std::string_view table_text(std::string_view name) const;

    /// The names of the hand-written tables, in byte order.
    std::vector<std::string_view> table_names() const;

    /// How many words are listed, and the image's size in bytes; for benchmarks and tests.
    std::size_t word_count() const;
    std::size_t image_size() const { return m_image_size; }

private:
    /// The slot of a listed word, or none.
    std::optional<std::uint32_t> slot_of(std::string_view folded) const;
    std::string_view word_at(std::uint32_t slot) const;

    const std::uint32_t* m_slots = nullptr;
    std::uint32_t m_mask = 0;
    const std::uint32_t* m_links = nullptr;
    std::uint32_t m_link_count = 0;
    const char* m_pool = nullptr;
    std::string_view m_data;
    std::size_t m_image_size = 0;
};

/// The membership bits a dialect accepts.
std::uint32_t accepted_lists(Dialect dialect);

/// The image of the built-in table, embedded at build time.
std::span<const std::uint8_t> builtin_lexicon_table();

/// The built-in lexicon over the embedded table.
const Lexicon& builtin_lexicon();

} // namespace vorlith::grammar
