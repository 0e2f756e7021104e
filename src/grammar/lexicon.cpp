// SPDX-License-Identifier: MIT
#include "grammar/lexicon.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace vorlith::grammar {

namespace format = lexicon_format;

namespace {

// The first word packs the text's place, pool offset above the low 8 bits and length within them;
// the second holds the flags.
constexpr std::uint32_t words_per_slot = 2;
// The slot of an irregular form, then the slot of its lemma.
constexpr std::uint32_t words_per_link = 2;

/// A regular ending, what replaces it to give the stem, and the form flags a word with it must have.
struct Ending {
    std::string_view ending;
    std::string_view replacement;
    // One shared bit is enough, so an entry may name several forms.
    std::uint32_t form;
};

// Regular verbs spell both forms alike, so the "ed" endings accept either flag.
constexpr std::uint32_t past_forms = format::verb_past | format::verb_participle;

/// The regular endings, tried in order.
constexpr std::array<Ending, 11> regular_endings = {{
    {"ies", "y", format::plural},
    {"es", "", format::plural},
    {"s", "", format::plural},
    {"ied", "y", past_forms},
    {"ed", "", past_forms},
    {"ed", "e", past_forms},
    {"ing", "", format::verb_ing},
    {"ing", "e", format::verb_ing},
    {"ier", "y", format::comparative},
    {"er", "", format::comparative},
    {"est", "", format::superlative},
}};

} // namespace

// Checks the whole table before setting a member. A rejected table leaves the lexicon without
// slots, and lookups then find nothing. The text is not copied, so the table must outlive the
// lexicon.
Lexicon::Lexicon(std::span<const std::uint8_t> table) {
    std::array<std::uint32_t, format::header_words> header{};
    // The table is read through 32-bit pointers below, so its start must be aligned for them.
    if (table.size() < sizeof(header) ||
        reinterpret_cast<std::uintptr_t>(table.data()) % alignof(std::uint32_t)) {
        return;
    }
    std::memcpy(header.data(), table.data(), sizeof(header));
    const auto [magic, version, slot_count, link_count, pool_size, data_size] = header;
    // Counts are widened before multiplying, so that large ones do not wrap at 32 bits.
    const std::size_t needed =
        sizeof(header) +
        (std::size_t{slot_count} * words_per_slot + std::size_t{link_count} * words_per_link) *
            sizeof(std::uint32_t) +
        pool_size + data_size;
    // The slot count must be a power of two for `m_mask` to work as a remainder: 8 & 7 is 0 and
    // passes, 6 & 5 is 4 and fails. The size must match exactly, since later reads rely on these
    // bounds.
    if (magic != format::magic || version != format::version || slot_count == 0 ||
        (slot_count & (slot_count - 1)) != 0 || table.size() != needed) {
        return;
    }
    // The parts lie one after another: header, slots, links, word pool, then the text of the data
    // tables.
    const auto* words = reinterpret_cast<const std::uint32_t*>(table.data()) + format::header_words;
    m_slots = words;
    m_mask = slot_count - 1;
    m_links = words + std::size_t{slot_count} * words_per_slot;
    m_link_count = link_count;
    m_pool = reinterpret_cast<const char*>(m_links + std::size_t{link_count} * words_per_link);
    m_data = std::string_view(m_pool + pool_size, data_size);
    m_image_size = table.size();
}

std::optional<std::uint32_t> Lexicon::slot_of(std::string_view folded) const {
    if (m_slots == nullptr || folded.empty() || folded.size() > format::max_word_length) {
        return std::nullopt;
    }
    // Starts at the hash's slot and steps to the next, wrapping at the end, until the word or an
    // empty slot appears. The table must therefore keep at least one slot empty, or a search for
    // an absent word would not end.
    for (std::uint32_t slot = format::hash(folded) & m_mask;; slot = (slot + 1) & m_mask) {
        const std::uint32_t word = m_slots[slot * words_per_slot];
        if (word == 0) {
            return std::nullopt;
        }
        // Comparing lengths first avoids reading the pool for most mismatches and keeps a mere
        // prefix from matching. A packed value of 0x1205 means 5 bytes at offset 18.
        if ((word & 0xFF) == folded.size() &&
            std::memcmp(m_pool + (word >> 8), folded.data(), folded.size()) == 0) {
            return slot;
        }
    }
}

// The slot must be in use; the view points into the table's pool.
std::string_view Lexicon::word_at(std::uint32_t slot) const {
    const std::uint32_t word = m_slots[slot * words_per_slot];
    return std::string_view(m_pool + (word >> 8), word & 0xFF);
}

std::uint32_t Lexicon::flags(std::string_view folded) const {
    if (const auto slot = slot_of(folded)) {
        return m_slots[*slot * words_per_slot + 1];
    }
    // A possessive missing from the table takes its stem's flags, "dog's" those of "dog". The
    // irregular bit is dropped because links belong to the stem's slot, not to this form.
    if (folded.size() > 2 && folded.ends_with("'s")) {
        if (const auto stem = slot_of(folded.substr(0, folded.size() - 2))) {
            return m_slots[*stem * words_per_slot + 1] & ~format::irregular;
        }
    }
    return 0;
}

std::uint32_t accepted_lists(Dialect dialect) {
    switch (dialect) {
    case Dialect::British:
        return format::common | format::british | format::british_z | format::british_variant;
    case Dialect::Canadian:
        return format::common | format::canadian | format::canadian_variant;
    case Dialect::Australian:
        return format::common | format::australian | format::australian_variant;
    case Dialect::American:
        break;
    }
    // American is also the answer for a value outside the enumeration.
    return format::common | format::american | format::american_variant;
}

bool Lexicon::accepted(std::string_view folded, Dialect dialect) const {
    // An unknown word has no flags and so is accepted in no dialect.
    return (flags(folded) & accepted_lists(dialect)) != 0;
}

std::vector<std::string_view> Lexicon::irregular_lemmas(std::string_view folded) const {
    std::vector<std::string_view> lemmas;
    const auto slot = slot_of(folded);
    // The flag spares the search for the words that have no links.
    if (!slot || (m_slots[*slot * words_per_slot + 1] & format::irregular) == 0) {
        return lemmas;
    }
    // Links are sorted by form slot: find the first of this form's, then read them in order.
    std::uint32_t low = 0;
    std::uint32_t high = m_link_count;
    // Ends at the first link not below the slot. With form slots 3, 7, 7, 9 and slot 7, `low`
    // becomes 1, and the loop below reads links 1 and 2.
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (m_links[middle * words_per_link] < *slot) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    for (std::uint32_t link = low; link < m_link_count && m_links[link * words_per_link] == *slot; ++link) {
        lemmas.push_back(word_at(m_links[link * words_per_link + 1]));
    }
    return lemmas;
}

std::optional<std::string> Lexicon::lemma(std::string_view folded) const {
    // Irregular forms come first, as the ending rules could derive a wrong stem for them; of
    // several lemmas the first link's wins.
    const std::vector<std::string_view> irregular = irregular_lemmas(folded);
    if (!irregular.empty()) {
        return std::string(irregular.front());
    }
    const std::uint32_t forms = flags(folded);
    for (const auto& [ending, replacement, form] : regular_endings) {
        // The word must carry the ending's form flag, so a noun that happens to end in "er" is not
        // cut. At least two characters must remain before the ending.
        if ((forms & form) == 0 || folded.size() <= ending.size() + 1 || !folded.ends_with(ending)) {
            continue;
        }
        std::string stem =
            std::string(folded.substr(0, folded.size() - ending.size())) + std::string(replacement);
        // A stem counts only when the lexicon has it. If "mak" is absent, "making" fails at the
        // first "ing" entry and the next one gives "make".
        if (contains(stem)) {
            return stem;
        }
        // A doubled final consonant: "stopped" -> "stop", "bigger" -> "big".
        if (replacement.empty() && stem.size() > 2 && stem[stem.size() - 1] == stem[stem.size() - 2]) {
            // Tried only after the full stem failed, so "falling" gives "fall" when that is listed
            // and is not shortened further.
            stem.pop_back();
            if (contains(stem)) {
                return stem;
            }
        }
    }
    return std::nullopt;
}

std::string_view Lexicon::table_text(std::string_view name) const {
    const std::string marker = "#table " + std::string(name) + "\n";
    std::size_t start = 0;
    // The marker must begin a line: either the data starts with it or a newline precedes it. The
    // same text inside a line does not match.
    if (!m_data.starts_with(marker)) {
        start = m_data.find("\n" + marker);
        if (start == std::string_view::npos) {
            return {};
        }
        // Steps over the newline that was part of the search.
        ++start;
    }
    const std::size_t body = start + marker.size();
    // Every line ends with a newline, so the next table's marker follows one.
    const std::size_t next = m_data.find("\n#table ", body - 1);
    return m_data.substr(body, next == std::string_view::npos ? std::string_view::npos : next + 1 - body);
}

// Names come in the order of the data and are views into it.
std::vector<std::string_view> Lexicon::table_names() const {
    constexpr std::string_view marker = "#table ";
    std::vector<std::string_view> names;
    for (std::size_t at = 0; at < m_data.size();) {
        const std::size_t end = m_data.find('\n', at);
        const std::string_view line =
            m_data.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (line.starts_with(marker)) {
            names.push_back(line.substr(marker.size()));
        }
        // A last line without a newline ends the loop.
        at = end == std::string_view::npos ? m_data.size() : end + 1;
    }
    return names;
}

std::size_t Lexicon::word_count() const {
    std::size_t count = 0;
    // Without an accepted table the first test stops the loop before any slot is read.
    for (std::uint32_t slot = 0; m_slots != nullptr && slot <= m_mask; ++slot) {
        count += m_slots[slot * words_per_slot] != 0 ? 1 : 0;
    }
    return count;
}

const Lexicon& builtin_lexicon() {
    // Built on the first call and shared by all later ones; the language makes this initialisation
    // happen once even with several threads.
    static const Lexicon lexicon(builtin_lexicon_table());
    return lexicon;
}

} // namespace vorlith::grammar
