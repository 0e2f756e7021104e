// SPDX-License-Identifier: MIT
#include "manuscript_text/word_counter.hpp"

#include "manuscript_text/text_scan.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <limits>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorlith::word_counter {

namespace {

// Character classes as bits, so that the counting loop needs no branch per character.
constexpr unsigned white_bit = 1;
constexpr unsigned alphanumeric_bit = 2;
/// A Han, Hiragana or Katakana letter: a word of its own, which also ends the word before it.
constexpr unsigned own_word_bit = 4;

constexpr unsigned class_bits(char32_t code_point) {
    if (text_scan::is_white_space(code_point)) {
        return white_bit;
    }
    if (!text_scan::is_alphanumeric(code_point)) {
        return 0;
    }
    return text_scan::is_own_word(code_point) ? own_word_bit : alphanumeric_bit;
}

constexpr std::array<unsigned char, text_scan::ascii_limit> ascii_class_bits = [] {
    std::array<unsigned char, text_scan::ascii_limit> classes{};
    for (char32_t code_point = 0; code_point < text_scan::ascii_limit; ++code_point) {
        classes[code_point] = static_cast<unsigned char>(class_bits(code_point));
    }
    return classes;
}();

/// A word is counted at its first letter or number: one whose nearest letter, number or whitespace
/// before it is whitespace or an own-word letter (or lies before the text while no counted word is under
/// way). Each own-word letter counts by itself.
struct Counting {
    std::uint64_t count = 0;
    unsigned in_counted_word = 0;

    void add(unsigned bits) {
        const unsigned alphanumeric = (bits & alphanumeric_bit) >> 1;
        const unsigned own_word = (bits & own_word_bit) >> 2;
        count += (alphanumeric & ~in_counted_word) + own_word;
        in_counted_word = (in_counted_word | alphanumeric) & ~((bits & white_bit) | own_word);
    }
};

#if defined(__SSE2__)

constexpr std::size_t block_size = 64;

/// One bit per byte of a block of ASCII text: whitespace and letters or numbers.
struct BlockMasks {
    std::uint64_t white = 0;
    std::uint64_t alphanumeric = 0;
};

/// The masks of the 64 bytes at `bytes`, or nullopt when one of them is not ASCII.
std::optional<BlockMasks> ascii_block_masks(const char* bytes) {
    BlockMasks masks;
    for (std::size_t part = 0; part < block_size / 16; ++part) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + part * 16));
        if (_mm_movemask_epi8(chunk) != 0) {
            return std::nullopt;
        }
        const auto between = [&](__m128i values, char low, char high) {
            return _mm_and_si128(_mm_cmpgt_epi8(values, _mm_set1_epi8(static_cast<char>(low - 1))),
                                 _mm_cmplt_epi8(values, _mm_set1_epi8(static_cast<char>(high + 1))));
        };
        const __m128i white =
            _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(' ')), between(chunk, '\t', '\r'));
        const __m128i lower = _mm_or_si128(chunk, _mm_set1_epi8(0x20));
        const __m128i alphanumeric = _mm_or_si128(between(chunk, '0', '9'), between(lower, 'a', 'z'));
        const unsigned shift = static_cast<unsigned>(part * 16);
        masks.white |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(white)))
                       << shift;
        masks.alphanumeric |=
            static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(alphanumeric))) << shift;
    }
    return masks;
}

/// std::popcount, which without the POPCNT instruction is a library call; here the same sum done in
/// place, bits summed in pairs, nibbles and bytes.
std::uint64_t set_bits(std::uint64_t bits) {
#if defined(__POPCNT__)
    return static_cast<std::uint64_t>(std::popcount(bits));
#else
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return (bits * 0x0101010101010101u) >> 56;
#endif
}

std::uint64_t shifted(std::uint64_t bits, unsigned distance) {
    return distance >= block_size ? 0 : bits << distance;
}

/// `distance` bits standing for the text before the block, all set or none.
std::uint64_t before_block(bool set, unsigned distance) {
    if (!set) {
        return 0;
    }
    return distance >= block_size ? ~std::uint64_t{0} : (std::uint64_t{1} << distance) - 1;
}

/// Counts the words that begin in one block, as `Counting::add` would byte by byte: each letter or
/// number whose nearest letter, number or whitespace before it is whitespace. Other characters in between
/// are looked past a distance at a time; they are few and their runs short in prose.
void add_block(Counting& counting, const BlockMasks& masks) {
    const bool counted_before = counting.in_counted_word != 0;
    const std::uint64_t other = ~(masks.white | masks.alphanumeric);
    std::uint64_t starts = 0;
    // Letters and numbers whose neighbour at `distance` is not yet known to be another character.
    std::uint64_t pending = masks.alphanumeric;
    for (unsigned distance = 1; pending != 0; ++distance) {
        starts |= pending & (shifted(masks.white, distance) | before_block(!counted_before, distance));
        pending &= shifted(other, distance);
    }
    counting.count += set_bits(starts);
    const std::uint64_t decided = masks.white | masks.alphanumeric;
    if (decided != 0) {
        const int last = 63 - std::countl_zero(decided);
        counting.in_counted_word = static_cast<unsigned>((masks.alphanumeric >> last) & 1);
    }
}

#endif

} // namespace

void WordCounter::feed(std::string_view text) {
    Counting counting{.count = m_count, .in_counted_word = m_in_counted_word ? 1u : 0u};
#if defined(__SSE2__)
    // The last bytes, fewer than a block, are read from a copy filled up with NULs, which are neither
    // whitespace nor letters and so change no count.
    std::array<char, block_size> last_block{};
#endif
    std::size_t offset = 0;
    while (offset < text.size()) {
        std::size_t scalar_end = text.size();
#if defined(__SSE2__)
        const std::size_t length = std::min(text.size() - offset, block_size);
        const char* block = text.data() + offset;
        if (length < block_size) {
            std::copy_n(block, length, last_block.begin());
            block = last_block.data();
        }
        if (const std::optional<BlockMasks> masks = ascii_block_masks(block)) {
            add_block(counting, *masks);
            offset += length;
            continue;
        }
        // A block with a character beyond ASCII goes character by character.
        scalar_end = offset + length;
#endif
        while (offset < scalar_end) {
            const auto byte = static_cast<unsigned char>(text[offset]);
            if (byte < text_scan::ascii_limit) {
                counting.add(ascii_class_bits[byte]);
                ++offset;
            } else {
                counting.add(class_bits(text_scan::next_non_ascii_code_point(text, offset)));
            }
        }
    }
    m_count = counting.count;
    m_in_counted_word = counting.in_counted_word != 0;
}

std::uint32_t WordCounter::count() const {
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(m_count, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace vorlith::word_counter
