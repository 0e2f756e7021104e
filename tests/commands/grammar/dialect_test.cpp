// SPDX-License-Identifier: MIT
#include "commands/grammar/lint_groups.hpp"

#include "grammar/rules.hpp"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

/// "flagged -> first suggestion" of one rule's records for the text in the locale.
std::vector<std::string> findings(const std::string& rule, const std::string& text,
                                  const std::string& locale) {
    // Records of other rules are skipped, so a sample may trip them without disturbing the result.
    // The findings keep the order in which lint_text returns them, and a record without
    // suggestions ends in "-> " with nothing after it.
    std::vector<std::string> found;
    for (const VeskerLint& lint : lint_groups().lint_text(text, locale, {})) {
        if (lint.rule_id == rule) {
            found.push_back(lint.text + " -> " + (lint.suggestions.empty() ? "" : lint.suggestions.front()));
        }
    }
    return found;
}

// British English accepts "realize" where Australian does not, and Canadian accepts both "color"
// and "colour". The locale must match exactly: "en-gb" and "en-NZ" are treated as American, so
// "colour" is flagged there.
TEST(DialectSpelling, FlagsAnotherDialectsSpellingWithThisDialects) {
    // A suggestion takes over the capitals of the flagged word and a possessive ending. A
    // capitalised "Center" within a sentence passes as part of a name, but is flagged at the start
    // of a sentence, even after an opening quote. In that row the literal is split after \x9C
    // because the "C" and "e" of "Center" are hexadecimal digits and would be read into the
    // escape.
    const struct {
        const char* locale;
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        {"en-GB", "The color faded.", {"color -> colour"}},
        {"en-GB", "I realize it.", {}},
        {"en-AU", "I realize it.", {"realize -> realise"}},
        {"en-US", "I learnt it.", {"learnt -> learned"}},
        {"en-CA", "The color and the colour.", {}},
        {"en-US", "The colour faded.", {"colour -> color"}},
        {"en-gb", "The colour faded.", {"colour -> color"}},
        {"en-NZ", "The colour faded.", {"colour -> color"}},
        {"en-GB", "Color me surprised.", {"Color -> Colour"}},
        {"en-GB", "It was a COLOR picture.", {"COLOR -> COLOUR"}},
        {"en-GB", "We met at Lincoln Center at noon.", {}},
        {"en-GB",
         "She said, \xE2\x80\x9C"
         "Center it.\xE2\x80\x9D",
         {"Center -> Centre"}},
        {"en-GB",
         "The theater's center was analyzed.",
         {"theater's -> theatre's", "center -> centre", "analyzed -> analysed"}},
        {"en-GB",
         "He traveled with a maneuver and a catalog.",
         {"traveled -> travelled", "maneuver -> manoeuvre", "catalog -> catalogue"}},
        {"en-US",
         "They walked amongst the grey ploughs.",
         {"amongst -> among", "grey -> gray", "ploughs -> plows"}},
        {"en-AU", "The defense of the center.", {"defense -> defence", "center -> centre"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.locale) + ": " + row.text);
        EXPECT_EQ(findings("DialectSpelling", row.text, row.locale), row.expected);
    }
}

// These words may look tied to one side of the Atlantic, but no locale flags them, the two that
// fall back to American included. "whilst" differs here from "amongst", which American English
// does flag.
TEST(DialectSpelling, LeavesWordsCommonToAllDialects) {
    for (const char* locale : {"en-US", "en-GB", "en-CA", "en-AU", "en-gb", "en-NZ"}) {
        SCOPED_TRACE(locale);
        EXPECT_EQ(findings("DialectSpelling", "The program had gotten a tire, whilst I waited.", locale),
                  std::vector<std::string>{});
    }
}

TEST(DialectSpelling, NamesTheDialects) {
    const std::vector<VeskerLint> lints = lint_groups().lint_text("The color faded.", "en-GB", {});
    // Counts the lints of all rules, not just this one, so the sentence must give no other
    // finding. The check also guards the indexing below.
    ASSERT_EQ(lints.size(), 1u);
    EXPECT_EQ(lints[0].message, "`color` is the American spelling; British English uses `colour`.");
    EXPECT_EQ(lints[0].kind, "Regionalism");
    // "The " takes up positions 0 to 3, so the flagged word starts at 4.
    EXPECT_EQ(lints[0].start, 4u);
    const std::vector<VeskerLint> australian = lint_groups().lint_text("I realize.", "en-AU", {});
    ASSERT_EQ(australian.size(), 1u);
    EXPECT_EQ(australian[0].message,
              "`realize` is the American spelling; Australian English uses `realise`.");
}

// The command reports no spelling errors even for a misspelt word, while the checker run directly
// with the built-in rules does. The second half therefore builds the configuration and the
// document itself, both on the same lexicon.
TEST(SpellCheck, OffInTheCommandOnInTheChecker) {
    EXPECT_EQ(findings("SpellCheck", "I did not recieve it.", "en-US"), std::vector<std::string>{});
    const grammar::Lexicon& lexicon = grammar::builtin_lexicon();
    const grammar::LintConfig config(grammar::Dialect::American, grammar::builtin_rules(), lexicon);
    // Apart from the two misspellings, the sentence holds what the rule must leave alone:
    // capitalised unknown names at the start and in the middle, a contraction, a number and a
    // hyphenated compound.
    const grammar::Document doc = grammar::parse_plain_english(
        "Xanthe didn't recieve 42 letters from Qwertyville, nor the well-read teh.", lexicon);
    const grammar::LintsByRule groups = grammar::lint(doc, config);
    // Stops the test here if the rule found nothing, because at() below would throw for a missing
    // key.
    ASSERT_TRUE(groups.contains("SpellCheck"));
    const std::vector<grammar::Lint>& found = groups.at("SpellCheck");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(doc.utf8(found[0].start, found[0].end), "recieve");
    EXPECT_EQ(found[0].message, "`recieve` is not in the dictionary.");
    std::vector<std::string> suggestions;
    for (const grammar::Suggestion& suggestion : found[0].suggestions) {
        suggestions.push_back(suggestion.text);
    }
    EXPECT_LE(suggestions.size(), 5u);
    // The right word may stand anywhere in the list, so a change in the ranking does not break the
    // test as long as "receive" stays among the at most five suggestions.
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "receive"), suggestions.end());
    EXPECT_EQ(doc.utf8(found[1].start, found[1].end), "teh");
}

} // namespace
} // namespace vorlith
