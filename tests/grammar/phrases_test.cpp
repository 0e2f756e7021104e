// SPDX-License-Identifier: MIT
#include "grammar/phrases.hpp"

#include "commands/grammar/lint_groups.hpp"
#include "grammar/rules.hpp"
#include "grammar/rules/rule_runs.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace vorlith::grammar {
namespace {

/// One row: the text, its locale, the rule, and the flagged text with its first suggestion ("" for none);
/// an empty `flagged` expects no finding of the rule.
struct PhraseCase {
    const char* text;
    const char* rule;
    const char* flagged;
    // Compared with the first suggestion alone; later ones are not checked.
    const char* suggestion;
    // Stands last so that its default lets a row leave it out.
    const char* locale = "en-US";
};

// Each row runs the whole text through lint_groups and keeps the findings of the row's own rule,
// so other rules may flag the same text without failing it. At most one finding is expected, which
// makes a second one from that rule a failure.
void check(const std::vector<PhraseCase>& cases) {
    for (const PhraseCase& row : cases) {
        SCOPED_TRACE(std::string(row.rule) + ": " + row.text);
        std::vector<std::string> found;
        for (const VeskerLint& lint : lint_groups().lint_text(row.text, row.locale, {})) {
            if (lint.rule_id == row.rule) {
                // Text and suggestion are joined into one string, so a single comparison covers
                // both. A finding without suggestions ends in a bare arrow, as the Cliches rows
                // expect: "At the end of the day -> ".
                found.push_back(lint.text + " -> " +
                                (lint.suggestions.empty() ? "" : lint.suggestions.front()));
            }
        }
        const std::vector<std::string> expected =
            std::string(row.flagged).empty()
                ? std::vector<std::string>{}
                : std::vector<std::string>{std::string(row.flagged) + " -> " + row.suggestion};
        EXPECT_EQ(found, expected);
    }
}

// Ties the phrase tables to the rule registry in both directions: a rule named in only one of them
// fails, and so does a different order, since the two lists are compared element by element.
TEST(PhraseBook, ReadsEveryTableAndEveryRuleIsRegistered) {
    const PhraseBook& book = phrase_book(builtin_lexicon());
    EXPECT_EQ(book.errors(), std::vector<std::string>{});
    std::vector<std::string> phrase_rules;
    for (const Rule& rule : builtin_rules()) {
        // Rules that are driven by the phrase tables share this one run function, which is how
        // they are told from the others.
        if (rule.run == rules::phrases) {
            phrase_rules.emplace_back(rule.name);
        }
    }
    EXPECT_EQ(book.rule_names(), phrase_rules);
    // Two empty lists would also compare equal, so a lower bound proves that the tables were read
    // at all.
    EXPECT_GE(phrase_rules.size(), 50u);
}

TEST(PhraseBook, ReportsLinesItCannotRead) {
    // Three lines are broken: "BROKEN" has no tab, the first rule uses a class that is not
    // defined, and the second leaves its bracket open. The last rule is sound and shows that
    // reading goes on after an error.
    const std::string tables =
        "#table classes\nBROKEN\n#table rules\nR\t<NOPE> x\t\tm\nR\t[a\t\tm\nR\ta b\t\tm\n";
    std::vector<std::uint8_t> image;
    // A table image with no words but these tables: header, one empty slot, no links, no pool.
    for (const std::uint32_t word : {lexicon_format::magic, lexicon_format::version, 1u, 0u, 0u,
                                     static_cast<std::uint32_t>(tables.size()), 0u, 0u}) {
        // Writes each header word with its lowest byte first, so 1 becomes 01 00 00 00. The
        // tables' size is among these words and has to match the bytes appended below.
        for (int shift = 0; shift < 32; shift += 8) {
            image.push_back(static_cast<std::uint8_t>(word >> shift));
        }
    }
    image.insert(image.end(), tables.begin(), tables.end());
    const Lexicon lexicon(image);
    const PhraseBook book(lexicon);
    // An assertion, because the next lines index the errors. They come in table order, and lines
    // are counted from 1 within each table, after its "#table" line: hence "rules:1" and
    // "rules:2".
    ASSERT_EQ(book.errors().size(), 3u);
    EXPECT_NE(book.errors()[0].find("expected NAME<TAB>words"), std::string::npos);
    EXPECT_NE(book.errors()[1].find("rules:1: unknown class `<NOPE>`"), std::string::npos);
    EXPECT_NE(book.errors()[2].find("rules:2:"), std::string::npos);
    // Three lines name R, yet it is listed once.
    EXPECT_EQ(book.rule_names(), std::vector<std::string>{"R"});
}

// The flagged span differs by rule: PerfectParticiple marks the verb alone, even past an adverb as
// in "hadn't already ate", while PronounAgreement and DoubleComparative mark both words. The rows
// without a finding guard look-alikes: "saw blades" is a noun, "Chapter I" is a numeral, "If he
// were" is a subjunctive, and "bitter" and "honest" merely end like compared forms.
TEST(GrammarRules, FlagVerbFormsAndAgreement) {
    check({
        {"She had went home.", "PerfectParticiple", "went", "gone"},
        {"He has ran off.", "PerfectParticiple", "ran", "run"},
        {"They hadn't already ate.", "PerfectParticiple", "ate", "eaten"},
        {"I'd wrote it down.", "PerfectParticiple", "wrote", "written"},
        {"She had read it twice.", "PerfectParticiple", "", ""},
        {"He had saw blades in the shed.", "PerfectParticiple", "", ""},
        {"They had gone.", "PerfectParticiple", "", ""},
        {"Well, he don't care.", "PronounAgreement", "he don't", "he doesn't"},
        {"They was late.", "PronounAgreement", "They was", "They were"},
        {"We was robbed.", "PronounAgreement", "We was", "We were"},
        {"Yes, I is here.", "PronounAgreement", "I is", "I am"},
        {"Chapter I is short.", "PronounAgreement", "", ""},
        {"If he were here.", "PronounAgreement", "", ""},
        {"It is more better now.", "DoubleComparative", "more better", "better"},
        {"The most easiest way.", "DoubleComparative", "most easiest", "easiest"},
        {"A more bitter taste.", "DoubleComparative", "", ""},
        {"The most honest man.", "DoubleComparative", "", ""},
    });
}

// The context picks the direction, so most pairs need rows both ways: "deep breathe" becomes
// "breath" and "can't breath" becomes "breathe". The suggestion takes over the capital of the
// flagged word, as in "Bare" to "Bear".
TEST(UsageRules, FlagConfusedWordsInTheirContexts) {
    check({
        {"She paid him a complement on his hat.", "ComplementCompliment", "complement", "compliment"},
        {"He ordered a complimentary drink.", "ComplementCompliment", "", ""},
        {"The wine will complement the fish.", "ComplementCompliment", "", ""},
        {"It works in principal.", "PrinciplePrincipal", "principal", "principle"},
        {"The principle reason was fear.", "PrinciplePrincipal", "principle", "principal"},
        {"I need some advise.", "AdviceAdvise", "advise", "advice"},
        {"I would advice against it.", "AdviceAdvise", "advice", "advise"},
        {"He would not except the offer.", "AcceptExcept", "except", "accept"},
        {"Everyone except him came.", "AcceptExcept", "", ""},
        {"She was discrete about it.", "DiscreetDiscrete", "discrete", "discreet"},
        {"Of coarse she came.", "CoarseCourse", "coarse", "course"},
        {"It was a sight for sore eyes.", "SightSite", "", ""},
        {"She had a flare for the dramatic.", "FlairFlare", "flare", "flair"},
        {"He slammed on the breaks.", "BrakeBreak", "breaks", "brakes"},
        {"It peaked my interest.", "PeakPique", "peaked", "piqued"},
        {"She took a deep breathe.", "BreathBreathe", "breathe", "breath"},
        {"I can't breath.", "BreathBreathe", "breath", "breathe"},
        {"Bare with me.", "BareBear", "Bare", "Bear"},
        {"He was poring over the map.", "PorePour", "", ""},
        {"He was pouring over the map.", "PorePour", "pouring", "poring"},
    });
}

// A set phrase written with capitals inside a sentence is taken as a name, so the pub "Baited
// Breath" is left alone. "Pacifically" is a real word and is flagged before "asked" but not after
// "lived". Cliches are reported with no replacement.
TEST(PhraseRules, FlagSetPhrasesAndLeaveNames) {
    check({
        {"For all intensive purposes, it ended.", "Eggcorns", "For all intensive purposes",
         "For all intents and purposes"},
        {"We waited with baited breath.", "Eggcorns", "baited breath", "bated breath"},
        {"They drank at the Baited Breath on Friday.", "Eggcorns", "", ""},
        {"Nip it in the butt.", "Eggcorns", "Nip it in the butt", "Nip it in the bud"},
        {"It is a mute point.", "Eggcorns", "mute point", "moot point"},
        {"Give him free reign.", "Eggcorns", "free reign", "free rein"},
        {"Here is a sneak peak.", "Eggcorns", "sneak peak", "sneak peek"},
        {"One expresso, please.", "Malapropisms", "expresso", "espresso"},
        {"He was supposably ill.", "Malapropisms", "supposably", "supposedly"},
        {"I pacifically asked for tea.", "Malapropisms", "pacifically", "specifically"},
        {"They lived pacifically together.", "Malapropisms", "", ""},
        {"Irregardless, we left.", "Nonstandard", "Irregardless", "Regardless"},
        {"Anyways, we left.", "Nonstandard", "Anyways", "Anyway"},
        {"A free gift for you.", "Redundancies", "free gift", "gift"},
        {"Use the ATM machine.", "Redundancies", "ATM machine", "ATM"},
        {"We had to revert back.", "Redundancies", "revert back", "revert"},
        {"He ran in order to win.", "WordyPhrases", "in order to", "to"},
        {"Due to the fact that it rained, we stayed.", "WordyPhrases", "Due to the fact that", "Because"},
        {"It is very unique.", "AbsoluteModifiers", "very unique", "unique"},
        {"It is unique.", "AbsoluteModifiers", "", ""},
        {"At the end of the day, we won.", "Cliches", "At the end of the day", ""},
        {"It sent shivers down her spine.", "Cliches", "sent shivers down her spine", ""},
    });
}

// Words with a second, lower-case meaning must stay unflagged: "may", "march" and the verb
// "Polish". The pronoun "i" is raised, also in "i'm", but not as the list mark "(i)" or in "i.e.".
// "Can not only" is a correct split and is no case for SplitWords.
TEST(WordRules, FlagJoinedSplitMisspeltAndLowerCaseWords) {
    check({
        {"I like it alot.", "JoinedWords", "alot", "a lot"},
        {"I like it a lot.", "JoinedWords", "", ""},
        {"Everytime we go.", "JoinedWords", "Everytime", "Every time"},
        {"Every time we go.", "JoinedWords", "", ""},
        {"We left with out a word.", "SplitWords", "with out", "without"},
        {"He did it him self.", "SplitWords", "him self", "himself"},
        {"It can not only fly.", "SplitWords", "", ""},
        {"I did not recieve it.", "CommonMisspellings", "recieve", "receive"},
        {"Seperate them.", "CommonMisspellings", "Seperate", "Separate"},
        {"It is definately true.", "CommonMisspellings", "definately", "definitely"},
        {"How wierd.", "CommonMisspellings", "wierd", "weird"},
        {"Open teh door.", "CommonTypos", "teh", "the"},
        {"Salt adn pepper.", "CommonTypos", "adn", "and"},
        {"See you on monday.", "CapitalizeNames", "monday", "Monday"},
        {"It may be late in may.", "CapitalizeNames", "", ""},
        {"We march in march.", "CapitalizeNames", "", ""},
        {"Then i left.", "CapitalizeNames", "i", "I"},
        {"Well, i'm here.", "CapitalizeNames", "i'm", "I'm"},
        {"Use (i) and i.e. both.", "CapitalizeNames", "", ""},
        {"She spoke french.", "CapitalizeNames", "french", "French"},
        {"Polish the silver.", "CapitalizeNames", "", ""},
    });
}

TEST(WordRules, MisspellingsAreNeverAFormADialectAccepts) {
    const Lexicon& lexicon = builtin_lexicon();
    const PhraseBook& book = phrase_book(lexicon);
    for (const char* locale : {"en-US", "en-GB", "en-CA", "en-AU"}) {
        SCOPED_TRACE(locale);
        // Each of the four spellings is standard in some dialect, so neither misspelling rule may
        // claim one even in a locale that rejects it. Findings from other rules are not checked
        // here.
        for (const VeskerLint& lint : lint_groups().lint_text("colour color realise realize", locale, {})) {
            EXPECT_NE(lint.rule_id, "CommonMisspellings");
            EXPECT_NE(lint.rule_id, "CommonTypos");
        }
    }
    EXPECT_EQ(book.participle_of("went").value_or(""), "gone");
    // "Saw" has no participle on offer because it is also a noun, in line with the "had saw
    // blades" row of GrammarRules.
    EXPECT_FALSE(book.participle_of("saw"));
}

} // namespace
} // namespace vorlith::grammar
