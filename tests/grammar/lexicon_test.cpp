// SPDX-License-Identifier: MIT
#include "grammar/lexicon.hpp"

#include <gtest/gtest.h>

#include <array>

namespace vorlith::grammar {
namespace {

namespace format = lexicon_format;

const Lexicon& lexicon() {
    return builtin_lexicon();
}

TEST(Lexicon, HoldsTheDialectListsOfEachWord) {
    const struct {
        const char* word;
        std::uint32_t lists;
    } cases[] = {
        {"color", format::american | format::american_variant | format::canadian_variant},
        {"colour", format::british | format::british_z | format::canadian | format::australian},
        {"realize", format::american | format::british_z | format::canadian},
        {"learnt", format::british | format::australian | format::british_variant | format::canadian_variant},
        {"program", format::common},
        {"whilst", format::common},
    };
    // Keeps the low ten bits (0x3FF), where the dialect lists lie, so that class flags such as
    // noun or verb do not disturb the exact comparison. A list flag placed above bit 9 would be
    // cut off here and go unchecked.
    constexpr std::uint32_t all_lists = (1u << 10) - 1;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.word);
        EXPECT_EQ(lexicon().flags(row.word) & all_lists, row.lists);
    }
}

// Variant lists count as accepted too: "color" is on the Canadian variant list and passes in
// Canadian, and "realize" passes in British through british_z but fails in Australian, which has
// no such list.
TEST(Lexicon, AcceptsTheListsOfEachDialect) {
    using enum Dialect;
    const struct {
        const char* word;
        std::array<bool, 4> accepted; // American, British, Canadian, Australian
    } cases[] = {
        {"color", {true, false, true, false}},     {"colour", {false, true, true, true}},
        {"realize", {true, true, true, false}},    {"realise", {false, true, false, true}},
        {"learnt", {false, true, true, true}},     {"gotten", {true, true, true, true}},
        {"cat's", {true, true, true, true}},       {"don't", {true, true, true, true}},
        {"recieve", {false, false, false, false}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.word);
        for (const Dialect dialect : {American, British, Canadian, Australian}) {
            // The enum value is the index into `accepted`, so American to Australian must keep the
            // values 0 to 3 in the order of the columns.
            EXPECT_EQ(lexicon().accepted(row.word, dialect), row.accepted[static_cast<std::size_t>(dialect)])
                << dialect_name(dialect);
        }
    }
}

TEST(Lexicon, KnowsClassesFormsAndLemmas) {
    const struct {
        const char* word;
        std::uint32_t flags;
        // Empty where the lexicon gives no lemma; value_or below makes a missing lemma and an
        // empty one look alike.
        const char* lemma;
    } cases[] = {
        {"went", format::verb | format::verb_past | format::irregular, "go"},
        {"walked", format::verb | format::verb_past | format::verb_participle, "walk"},
        {"walking", format::verb | format::verb_ing, "walk"},
        {"cats", format::noun | format::plural, "cat"},
        {"children", format::noun | format::plural | format::irregular, "child"},
        {"happier", format::adjective | format::comparative, "happy"},
        {"bigger", format::adjective | format::comparative, "big"},
        {"easiest", format::adjective | format::superlative, "easy"},
        {"quickly", format::adverb, ""},
        {"don't", format::contraction, ""},
        {"center", format::noun | format::verb, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.word);
        // Checks only that the named flags are set. Further flags on the word pass unnoticed,
        // unlike in the dialect list test, which compares the whole set.
        EXPECT_EQ(lexicon().flags(row.word) & row.flags, row.flags);
        EXPECT_EQ(lexicon().lemma(row.word).value_or(""), row.lemma);
    }
    // The irregular lookup returns a list, and a base form such as "walk" gives an empty one, not
    // itself.
    EXPECT_EQ(lexicon().irregular_lemmas("went"), std::vector<std::string_view>{"go"});
    EXPECT_TRUE(lexicon().irregular_lemmas("walk").empty());
}

// A bad image must not throw or be read in part: the lexicon acts as one with no words and no
// tables.
TEST(Lexicon, ADamagedImageIsEmpty) {
    const std::array<std::uint8_t, 8> junk = {1, 2, 3, 4, 5, 6, 7, 8};
    const Lexicon empty(junk);
    EXPECT_FALSE(empty.contains("a"));
    EXPECT_EQ(empty.word_count(), 0u);
    EXPECT_TRUE(empty.table_text("anything").empty());
    const std::span<const std::uint8_t> image = builtin_lexicon_table();
    // One missing byte at the end is enough to reject the whole image, so even a common word is
    // not found.
    EXPECT_FALSE(Lexicon(image.first(image.size() - 1)).contains("cat"));
}

} // namespace
} // namespace vorlith::grammar
