// SPDX-License-Identifier: MIT
#include "commands/grammar/grammar.hpp"

#include "core/runtime.hpp"
#include "grammar/rules.hpp"
#include "support/commands.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace vorlith {
namespace {

/// The rule names of a `vesker_check` answer, in order.
std::vector<std::string> rule_ids(const json& answer) {
    std::vector<std::string> ids;
    for (const json& lint : answer) {
        ids.push_back(lint.at("ruleId").get<std::string>());
    }
    return ids;
}

// Expected spans are half-open and count from 0: `1990's` takes positions 11 to 17, so the `,,`
// right after it starts at 17. The whole answer is compared, which pins the messages, the
// suggestions and the order by position. The bracket finding has an empty suggestion list, not a
// missing key.
TEST(VeskerCheck, AnswersTheFindingsOfTheText) {
    testing::CommandHarness commands;
    const json answer = commands.value(
        "vesker_check", {{"text", "It was the 1990's,, wasn't it (really."}, {"locale", "en-US"}});
    EXPECT_EQ(answer, json::parse(R"([
        {"start": 11, "end": 17, "text": "1990's", "message": "Write the decade as `1990s`, without an apostrophe.",
         "suggestions": ["1990s"], "ruleId": "DecadeApostrophe", "kind": "Punctuation"},
        {"start": 17, "end": 19, "text": ",,", "message": "`,,` doubles the punctuation; use `,`.",
         "suggestions": [","], "ruleId": "DoublePunctuation", "kind": "Punctuation"},
        {"start": 30, "end": 31, "text": "(", "message": "This `(` has no matching `)`.",
         "suggestions": [], "ruleId": "UnbalancedBrackets", "kind": "Formatting"}])"));
    // The emoji is four bytes in UTF-8 and one code point, but two UTF-16 units. A start that
    // moves by exactly 2, for example from 11 to 13, therefore shows that the command answers in
    // UTF-16 units.
    const json shifted =
        commands.value("vesker_check", {{"text", "\xF0\x9F\x98\x80It was the 1990's,, wasn't it (really."},
                                        {"locale", "en-US"}});
    // This has to stop the test on a mismatch, because the loop below indexes `shifted` with the
    // positions of `answer`.
    ASSERT_EQ(shifted.size(), answer.size());
    for (std::size_t index = 0; index < answer.size(); ++index) {
        EXPECT_EQ(shifted[index]["start"], answer[index]["start"].get<std::uint64_t>() + 2);
        EXPECT_EQ(shifted[index]["text"], answer[index]["text"]);
    }
    EXPECT_EQ(commands.value("vesker_check", {{"text", ""}, {"locale", "en-US"}}), json::array());
}

// The text has two faults, `,,` and an unclosed `(`, so each row shows which of the two findings
// survive its list. A name in another case or an unknown name removes nothing and raises no error.
TEST(VeskerCheck, DisabledRulesFilterByExactName) {
    testing::CommandHarness commands;
    const std::string text = "Wait,, what? (Really.";
    const struct {
        const char* name;
        json disabled;
        std::vector<std::string> expected;
    } cases[] = {
        {"absent", nullptr, {"DoublePunctuation", "UnbalancedBrackets"}},
        {"empty", json::array(), {"DoublePunctuation", "UnbalancedBrackets"}},
        {"exact name", {"DoublePunctuation"}, {"UnbalancedBrackets"}},
        {"other case", {"doublepunctuation"}, {"DoublePunctuation", "UnbalancedBrackets"}},
        {"unknown and always-off names",
         {"NoSuchRule", "LongSentences"},
         {"DoublePunctuation", "UnbalancedBrackets"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        json args = {{"text", text}, {"locale", "en-GB"}};
        // A null in the table means that the key is left out of the call, so the first row covers
        // a caller that never sends `disabledRules`.
        if (!row.disabled.is_null()) {
            args["disabledRules"] = row.disabled;
        }
        EXPECT_EQ(rule_ids(commands.value("vesker_check", args)), row.expected);
    }
}

// The text packs in a doubled word, a double space, a first sentence of 103 words (3 plus 50 times
// 2) and a sentence starting in lower case. None of these may be reported, although the call
// disables nothing.
TEST(VeskerCheck, AlwaysOffRulesAreNeverReported) {
    testing::CommandHarness commands;
    std::string text = "the the  cat";
    for (int word = 0; word < 50; ++word) {
        text += " and more";
    }
    text += ". then it ended.";
    // A null list and an empty list must both be accepted and must not switch these rules on.
    for (const json& disabled : {json(nullptr), json::array()}) {
        const json answer = commands.value(
            "vesker_check", {{"text", text}, {"locale", "en-US"}, {"disabledRules", disabled}});
        EXPECT_EQ(answer, json::array()) << answer.dump();
    }
}

// Each error names the argument and the command first, then what was found and what was expected.
// A wrong element inside the list is reported against the list's own name, and a missing key has
// its own wording. Null is refused for `locale`, while `disabledRules` accepts it.
TEST(VeskerCheck, MistypedArgumentsGiveTheArgumentError) {
    testing::CommandHarness commands;
    const std::string prefix = "invalid args `disabledRules` for command `vesker_check`: ";
    EXPECT_EQ(
        commands.error("vesker_check", {{"text", "a"}, {"locale", "en-US"}, {"disabledRules", "Spaces"}}),
        prefix + "invalid type: string \"Spaces\", expected a sequence");
    EXPECT_EQ(
        commands.error("vesker_check", {{"text", "a"}, {"locale", "en-US"}, {"disabledRules", {"A", 5}}}),
        prefix + "invalid type: integer `5`, expected a string");
    EXPECT_EQ(
        commands.error("vesker_check", {{"locale", "en-US"}}),
        "invalid args `text` for command `vesker_check`: command vesker_check missing required key text");
    EXPECT_EQ(commands.error("vesker_check", {{"text", "a"}, {"locale", nullptr}}),
              "invalid args `locale` for command `vesker_check`: invalid type: null, expected a string");
}

// The cache is keyed by the locale text and not by the dialect: `en-gb` and `en-NZ` both resolve
// to American, as `en-US` does, yet each gets its own configuration. Four texts give four builds,
// and the second round must add none.
TEST(LintGroups, BuildsOneConfigurationPerExactLocaleText) {
    LintGroups groups(grammar::builtin_rules(), grammar::builtin_lexicon());
    const std::string locales[] = {"en-US", "en-gb", "en-NZ", ""};
    for (const std::string& locale : locales) {
        (void)groups.lint_text("Hello,, there.", locale, {});
    }
    EXPECT_EQ(groups.config_builds(), 4u);
    for (const std::string& locale : locales) {
        EXPECT_EQ(groups.lint_text("Hello,, there.", locale, {}).size(), 1u);
    }
    EXPECT_EQ(groups.config_builds(), 4u);
}

// Matching is by exact text including case, so `en-gb` does not reach British. The other unlisted
// locales here fall back to American as well.
TEST(LintGroups, ChoosesTheDialectByExactLocale) {
    const struct {
        const char* locale;
        grammar::Dialect dialect;
    } cases[] = {
        {"en-GB", grammar::Dialect::British},    {"en-CA", grammar::Dialect::Canadian},
        {"en-AU", grammar::Dialect::Australian}, {"en-US", grammar::Dialect::American},
        {"en-gb", grammar::Dialect::American},   {"en-NZ", grammar::Dialect::American},
        {"en", grammar::Dialect::American},      {"", grammar::Dialect::American},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.locale);
        EXPECT_EQ(dialect_for_locale(row.locale), row.dialect);
    }
}

/// Test rules: one that records how many checks run at once, one that throws on the text "boom".
std::atomic<int> active_checks{0};
// The highest count seen so far. It is never reset, so it covers every test that runs the probe in
// this process.
std::atomic<int> most_active_checks{0};

// The increment returns the new count, so a check running alone sees 1 and one that overlaps
// another sees 2. The sleep holds the check open long enough for a second thread to enter if
// nothing keeps it out. The probe adds no finding of its own.
void overlap_probe(const grammar::Rule&, const grammar::Document&, const grammar::LintConfig&,
                   std::vector<grammar::Lint>&) {
    const int now = ++active_checks;
    most_active_checks = std::max(most_active_checks.load(), now);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    --active_checks;
}

// For other texts it marks the first character, so the finding's text tells which call it came
// from.
void throw_on_boom(const grammar::Rule&, const grammar::Document& doc, const grammar::LintConfig&,
                   std::vector<grammar::Lint>& out) {
    if (doc.utf8(0, doc.chars.size()) == "boom") {
        throw std::runtime_error("the rule broke");
    }
    grammar::add_lint(out, 0, 1, "first character");
}

const grammar::Rule test_rules[] = {
    {.name = "OverlapProbe", .run = overlap_probe},
    {.name = "ThrowOnBoom", .run = throw_on_boom},
};

// The two calls use different locales and so different configurations, which shows that the
// exclusion covers the whole `LintGroups` and not one configuration.
TEST(LintGroups, ChecksRunOneAtATimeAcrossLocales) {
    Runtime runtime(2, 2);
    LintGroups groups(test_rules, grammar::builtin_lexicon());
    // Both results start as failures, so a call that never stored its answer would fail the `ok`
    // checks below.
    Result<std::vector<VeskerLint>> american = fail("not run");
    Result<std::vector<VeskerLint>> british = fail("not run");
    std::thread first([&] { american = vesker_check(runtime, groups, "a", "en-US", {}); });
    std::thread second([&] { british = vesker_check(runtime, groups, "b", "en-GB", {}); });
    // Both threads write to locals captured by reference, so they must be joined before the
    // results are read.
    first.join();
    second.join();
    ASSERT_TRUE(american.ok()) << american.error().message;
    ASSERT_TRUE(british.ok()) << british.error().message;
    EXPECT_EQ(american->at(0).text, "a");
    EXPECT_EQ(british->at(0).text, "b");
    // A peak of 1 means the probe did run and never met another check.
    EXPECT_EQ(most_active_checks.load(), 1);
}

// The exception of a rule becomes an error result with a fixed prefix and does not escape to the
// caller. The second call uses the same `groups`, so it would hang or fail if the throw had left a
// lock held or the state broken.
TEST(LintGroups, AFailingRuleFailsOnlyItsCall) {
    Runtime runtime(1, 1);
    LintGroups groups(test_rules, grammar::builtin_lexicon());
    const Result<std::vector<VeskerLint>> broken = vesker_check(runtime, groups, "boom", "en-US", {});
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().message, "Offline grammar check failed: the rule broke");
    const Result<std::vector<VeskerLint>> next = vesker_check(runtime, groups, "fine", "en-US", {});
    ASSERT_TRUE(next.ok()) << next.error().message;
    // `OverlapProbe` runs too but reports nothing, which leaves the single finding of
    // `ThrowOnBoom`.
    EXPECT_EQ(next->size(), 1u);
    EXPECT_EQ(next->at(0).rule_id, "ThrowOnBoom");
    // The failed call had already built the `en-US` configuration, and the next call used it
    // again.
    EXPECT_EQ(groups.config_builds(), 1u);
}

} // namespace
} // namespace vorlith
