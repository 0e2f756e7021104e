// SPDX-License-Identifier: MIT
#include "grammar/rules.hpp"

#include <gtest/gtest.h>

namespace vorlith::grammar {
namespace {

/// "flagged text -> first suggestion" (or just the flagged text) of one rule's findings over `text`.
std::vector<std::string> findings(std::string_view rule, const std::string& text) {
    // The rules and the parser get the same built-in lexicon, so word look-ups in both rest on the
    // same entries. The dialect is fixed to American for the whole file.
    const LintConfig config(Dialect::American, builtin_rules(), builtin_lexicon());
    const Document doc = parse_plain_english(text, builtin_lexicon());
    std::vector<std::string> found;
    const LintsByRule groups = lint(doc, config);
    // A rule without an entry in the map gives an empty list, which is what rows expecting {}
    // compare with.
    const auto group = groups.find(std::string(rule));
    if (group == groups.end()) {
        return found;
    }
    for (const Lint& finding : group->second) {
        std::string row = doc.utf8(finding.start, finding.end);
        // Rules that offer no replacement, such as UnbalancedBrackets, show up as the bare flagged
        // text without an arrow.
        if (!finding.suggestions.empty()) {
            row += " -> " + finding.suggestions.front().text;
        }
        found.push_back(row);
    }
    return found;
}

struct RuleCase {
    const char* rule;
    std::string text;
    std::vector<std::string> expected;
};

// Findings compare as an ordered list, so a row must name them in the order the linter reports
// them.
void check(const std::vector<RuleCase>& cases) {
    for (const RuleCase& row : cases) {
        SCOPED_TRACE(std::string(row.rule) + ": " + row.text);
        EXPECT_EQ(findings(row.rule, row.text), row.expected);
    }
}

// The curly-quote literals are split before digits because a hex escape takes in the hex digits
// that follow: "\x9980" would be one escape.
TEST(PunctuationRules, FlagDoubledMarksAndDecades) {
    check({
        {"DoublePunctuation", "Wait,, what;; now", {",, -> ,", ";; -> ;"}},
        {"DoublePunctuation", "He left.. Then etc.. too", {".. -> .", ".. -> ."}},
        {"DoublePunctuation", "Wait... and wait\xE2\x80\xA6", {}},
        {"DoublePunctuation", "He left., then", {"., -> ,"}},
        {"DoublePunctuation", "Pens, etc., and Smith Inc., i.e., this", {}},
        {"DoublePunctuation", "Really?! Yes!!", {}},
        {"DecadeApostrophe",
         "In the 1990's and the \xE2\x80\x99"
         "80\xE2\x80\x99s",
         {"1990's -> 1990s", "\xE2\x80\x99"
                             "80\xE2\x80\x99s -> \xE2\x80\x99"
                             "80s"}},
        {"DecadeApostrophe", "In 1990s, 1995's best, 1990'ish", {}},
    });
}

// A line feed leaves a bracket pair intact, but a blank line separates its halves, so "(" and ")"
// are both reported there.
TEST(PunctuationRules, FlagBracketsWithoutPartners) {
    check({
        {"UnbalancedBrackets", "It was (really.", {"("}},
        {"UnbalancedBrackets", "It was really) so.", {")"}},
        {"UnbalancedBrackets", "A (b [c) d", {"["}},
        {"UnbalancedBrackets", "A (b\nc) d [e]", {}},
        {"UnbalancedBrackets", "A (b\n\nsee) d", {"(", ")"}},
        {"UnbalancedBrackets", "a) one\n2) two\nSmile :) or :-( now", {}},
    });
}

// The sentence is "It" plus 40 times " ran", 41 words, and is flagged with its full stop. Cutting
// the last four characters takes off one " ran", and the remaining 40 words pass, which pins the
// limit from both sides.
TEST(StructureRules, FlagLengthCapitalsSpacingAndRepeats) {
    std::string long_sentence = "It";
    for (int word = 0; word < 40; ++word) {
        long_sentence += " ran";
    }
    check({
        {"LongSentences", long_sentence + ". Short.", {long_sentence + "."}},
        {"LongSentences", long_sentence.substr(0, long_sentence.size() - 4) + ".", {}},
        {"SentenceCapitalization",
         "hello there. it is. \xE2\x80\x9Cyes,\xE2\x80\x9D she said. iPhone",
         {"hello -> Hello", "it -> It", "yes -> Yes"}},
        {"Spaces",
         "One  two   three\n    indented  ",
         {std::string(2, ' ') + " ->  ", std::string(3, ' ') + " ->  "}},
        {"RepeatedWords", "The the cat had had it, it was that that", {"The the -> The"}},
    });
}

} // namespace
} // namespace vorlith::grammar
