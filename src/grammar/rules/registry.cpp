// SPDX-License-Identifier: MIT
#include "grammar/rules.hpp"

#include "grammar/rules/rule_runs.hpp"

namespace vorlith::grammar {

namespace {

/// Every rule by name. The rules of the confused-word pairs (kind Usage) and the other phrase families
/// find their phrases in the lexicon's tables under the same name.
const Rule builtin[] = {
    {.name = "AbsoluteModifiers", .kind = LintKind::WordChoice, .run = rules::phrases},
    {.name = "AcceptExcept", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "AdverseAverse", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "AdviceAdvise", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "AlludeElude", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "AllusionIllusion", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "BareBear", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "BrakeBreak", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "BreathBreathe", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "CannonCanon", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "CapitalizeNames", .kind = LintKind::Capitalization, .run = rules::phrases},
    {.name = "Cliches", .kind = LintKind::Style, .run = rules::phrases},
    {.name = "CoarseCourse", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "CommonMisspellings", .kind = LintKind::Spelling, .run = rules::phrases},
    {.name = "CommonTypos", .kind = LintKind::Typo, .run = rules::phrases},
    {.name = "ComplementCompliment", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "CouncilCounsel", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "DecadeApostrophe", .kind = LintKind::Punctuation, .run = rules::decade_apostrophe},
    {.name = "DefuseDiffuse", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "DesertDessert", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "DialectSpelling", .kind = LintKind::Regionalism, .run = rules::dialect_spelling},
    {.name = "DiscreetDiscrete", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "DoubleComparative", .kind = LintKind::Grammar, .run = rules::phrases},
    {.name = "DoublePunctuation", .kind = LintKind::Punctuation, .run = rules::double_punctuation},
    {.name = "DyingDyeing", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "Eggcorns", .kind = LintKind::Eggcorn, .run = rules::phrases},
    {.name = "ElicitIllicit", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "FairFare", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "FazePhase", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "FlairFlare", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "FormallyFormerly", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "GrislyGrizzly", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "HangarHanger", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "HeroinHeroine", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "HoardHorde", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "JoinedWords", .kind = LintKind::BoundaryError, .run = rules::phrases},
    {.name = "LightningLightening", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "LongSentences", .kind = LintKind::Readability, .run = rules::long_sentences},
    {.name = "Malapropisms", .kind = LintKind::Malapropism, .run = rules::phrases},
    {.name = "MarshalMartial", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "MinerMinor", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "MoraleMoral", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "Nonstandard", .kind = LintKind::Nonstandard, .run = rules::phrases},
    {.name = "PalatePalette", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "PassedPast", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "PeakPique", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "PerfectParticiple", .kind = LintKind::Grammar, .run = rules::phrases},
    {.name = "PerspectiveProspective", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "PorePour", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "PrinciplePrincipal", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "PronounAgreement", .kind = LintKind::Agreement, .run = rules::phrases},
    {.name = "Redundancies", .kind = LintKind::Redundancy, .run = rules::phrases},
    {.name = "ReignRein", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "RepeatedWords", .kind = LintKind::Repetition, .run = rules::repeated_words},
    {.name = "RoleRoll", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "SentenceCapitalization",
     .kind = LintKind::Capitalization,
     .run = rules::sentence_capitalization},
    {.name = "ShearSheer", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "SightSite", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "SoleSoul", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "Spaces", .kind = LintKind::Formatting, .run = rules::spaces},
    {.name = "SpellCheck", .kind = LintKind::Spelling, .run = rules::spell_check},
    {.name = "SplitWords", .kind = LintKind::BoundaryError, .run = rules::phrases},
    {.name = "StationaryStationery", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "TenantTenet", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "UnbalancedBrackets", .kind = LintKind::Formatting, .run = rules::unbalanced_brackets},
    {.name = "VainVein", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "WaiveWave", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "WetWhet", .kind = LintKind::Usage, .run = rules::phrases},
    {.name = "WordyPhrases", .kind = LintKind::Enhancement, .run = rules::phrases},
    {.name = "YokeYolk", .kind = LintKind::Usage, .run = rules::phrases},
};

} // namespace

// Hands out the fixed table that ties each rule's name to its kind and to the function that runs
// it. Most entries share `rules::phrases`, which receives the rule itself and uses its name to
// select phrases from the phrase book; for those entries the name is a lookup key, and it has to
// agree with the rule column of the phrase tables. The other entries point to functions of their
// own, which leave the rule argument unnamed and so do not depend on the name. Entries set only
// name, kind and function, so any further member of `Rule` takes its default.
std::span<const Rule> builtin_rules() {
    // The array converts to a span that takes its length from the array type, so a new entry needs
    // no count to be updated. The table has static storage, which keeps the view valid after the
    // return without the caller owning anything, and its elements are const. Callers see the
    // entries in the order written, which is alphabetical by name; a new rule belongs at its
    // sorted place to keep that so.
    return builtin;
}

} // namespace vorlith::grammar
