// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

/// The binary layout of the built-in lexicon, shared by its build-time generator and its reader. All
/// numbers are little-endian 32-bit words:
///   header: magic, version, slot count (a power of two), link count, pool size, data size
///   slots:  {word, flags} per slot; word = pool offset << 8 | length, 0 for an empty slot
///   links:  {form slot, lemma slot} per irregular form, sorted by form slot, then lemma slot
///   pool:   the words' folded UTF-8 bytes
///   data:   the checker's phrase tables as checked TSV text
/// A word is found by FNV-1a of its folded bytes, probing linearly from its hash's slot.
namespace vorlith::grammar::lexicon_format {

inline constexpr std::uint32_t magic = 0x58454C56; // "VLEX"
inline constexpr std::uint32_t version = 1;
inline constexpr std::uint32_t header_words = 6;
inline constexpr std::uint32_t max_word_length = 255;

/// Membership of a SCOWL list: the list common to all dialects, the five dialects' main lists and the
/// four dialects' first variant lists.
inline constexpr std::uint32_t common = 1u << 0;
inline constexpr std::uint32_t american = 1u << 1;
inline constexpr std::uint32_t british = 1u << 2;
inline constexpr std::uint32_t british_z = 1u << 3;
inline constexpr std::uint32_t canadian = 1u << 4;
inline constexpr std::uint32_t australian = 1u << 5;
inline constexpr std::uint32_t american_variant = 1u << 6;
inline constexpr std::uint32_t british_variant = 1u << 7;
inline constexpr std::uint32_t canadian_variant = 1u << 8;
inline constexpr std::uint32_t australian_variant = 1u << 9;
/// Word classes (WordNet's lemmas and the affix hints).
inline constexpr std::uint32_t noun = 1u << 10;
inline constexpr std::uint32_t verb = 1u << 11;
inline constexpr std::uint32_t adjective = 1u << 12;
inline constexpr std::uint32_t adverb = 1u << 13;
/// Affix flags of the American Hunspell list: -ed, -ing, -s, 's, -er, -est, -ly.
inline constexpr std::uint32_t hint_d = 1u << 14;
inline constexpr std::uint32_t hint_g = 1u << 15;
inline constexpr std::uint32_t hint_s = 1u << 16;
inline constexpr std::uint32_t hint_m = 1u << 17;
inline constexpr std::uint32_t hint_r = 1u << 18;
inline constexpr std::uint32_t hint_t = 1u << 19;
inline constexpr std::uint32_t hint_y = 1u << 20;
/// Inflected forms.
inline constexpr std::uint32_t verb_past = 1u << 21;
inline constexpr std::uint32_t verb_participle = 1u << 22;
inline constexpr std::uint32_t verb_ing = 1u << 23;
inline constexpr std::uint32_t plural = 1u << 24;
inline constexpr std::uint32_t comparative = 1u << 25;
inline constexpr std::uint32_t superlative = 1u << 26;
/// The word has links to its lemmas.
inline constexpr std::uint32_t irregular = 1u << 27;
inline constexpr std::uint32_t contraction = 1u << 28;
/// The smallest SCOWL size the word is listed at, as an index into 10, 20, 35, 40, 50, 55, 60, 70.
inline constexpr std::uint32_t level_shift = 29;

inline constexpr std::uint32_t main_lists = american | british | british_z | canadian | australian;

/// FNV-1a over the folded bytes.
constexpr std::uint32_t hash(std::string_view word) {
    std::uint32_t value = 2166136261u;
    for (const char byte : word) {
        value = (value ^ static_cast<std::uint8_t>(byte)) * 16777619u;
    }
    return value;
}

} // namespace vorlith::grammar::lexicon_format
