// SPDX-License-Identifier: MIT
#include "commands/grammar/vesker_lint.hpp"

#include "grammar/text.hpp"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

using grammar::Lint;
using grammar::LintKind;
using grammar::Suggestion;

// Builds a suggestion whose text takes the place of the whole span, so its rendering is the text
// itself.
Suggestion replace(std::string text) {
    return Suggestion{Suggestion::Action::Replace, std::move(text)};
}

// Kind and message are fixed because `summary` leaves them out. The positions count code points of
// the decoded text, not bytes or UTF-16 units.
Lint finding(std::size_t start, std::size_t end, std::vector<Suggestion> suggestions = {}) {
    return Lint{start, end, LintKind::Grammar, "message", std::move(suggestions)};
}

/// start, end, text and suggestions of each record, with its rule: what a case expects.
json summary(const std::vector<VeskerLint>& records) {
    json rows = json::array();
    for (const VeskerLint& record : records) {
        rows.push_back({record.rule_id, record.start, record.end, record.text, record.suggestions});
    }
    return rows;
}

// Each row goes through the full conversion: leaving out disabled groups, cutting or dropping
// spans, rendering suggestions, sorting, and changing code point positions to UTF-16 units.
// Sorting is by start, then by rule name, so `Zeta` precedes `alpha` because `Z` has the smaller
// byte value.
TEST(VeskerLint, ConvertsFindingsToInterfaceRecords) {
    // Two more than the five that a record keeps, so `g` and `h` must be missing from the result.
    const std::vector<Suggestion> seven = {replace("b"), replace("c"), replace("d"), replace("e"),
                                           replace("f"), replace("g"), replace("h")};
    const struct {
        const char* name;
        std::string text;
        // Findings are grouped under their rule name. The order within a group matters, since it
        // decides between findings of one rule that start at the same place.
        grammar::LintsByRule groups;
        std::vector<std::string> disabled;
        // Rows of rule, start, end, text and suggestions, with positions already in UTF-16 units.
        // In the emoji row the code points are emoji, space, `a`, so the span 2 to 3 becomes 3 to
        // 4.
        json expected;
    } cases[] = {
        {"an emoji counts two units, a space one",
         "\xF0\x9F\x98\x80 a cat",
         {{"R", {finding(2, 3)}}},
         {},
         json::parse(R"([["R", 3, 4, "a", []]])")},
        {"an insertion after the span renders span and text",
         "a cat",
         {{"R", {finding(0, 1, {Suggestion{Suggestion::Action::InsertAfter, "n"}})}}},
         {},
         json::parse(R"([["R", 0, 1, "a", ["an"]]])")},
        {"a removal renders the empty text",
         "a cat",
         {{"R", {finding(0, 2, {Suggestion{Suggestion::Action::Remove, {}}})}}},
         {},
         json::parse(R"([["R", 0, 2, "a ", [""]]])")},
        {"a rendering equal to the span is dropped and not counted",
         "a",
         {{"R",
           {finding(0, 1,
                    {replace("a"), replace("b"), replace("c"), replace("d"), replace("e"), replace("f")})}}},
         {},
         json::parse(R"([["R", 0, 1, "a", ["b", "c", "d", "e", "f"]]])")},
        {"seven usable suggestions give the first five",
         "a",
         {{"R", {finding(0, 1, seven)}}},
         {},
         json::parse(R"([["R", 0, 1, "a", ["b", "c", "d", "e", "f"]]])")},
        {"other duplicates stay",
         "a",
         {{"R", {finding(0, 1, {replace("b"), replace("b")})}}},
         {},
         json::parse(R"([["R", 0, 1, "a", ["b", "b"]]])")},
        {"a span past the end is cut",
         "abc",
         {{"R", {finding(1, 10)}}},
         {},
         json::parse(R"([["R", 1, 3, "bc", []]])")},
        {"a span starting at the end or empty is dropped",
         "abc",
         {{"R", {finding(3, 4), finding(1, 1)}}},
         {},
         json::array()},
        {"same start: rule names in byte order",
         "x y",
         {{"alpha", {finding(2, 3)}}, {"Zeta", {finding(2, 3)}}},
         {},
         json::parse(R"([["Zeta", 2, 3, "y", []], ["alpha", 2, 3, "y", []]])")},
        {"sorted by start; one rule's order kept at the same start",
         "abcd",
         {{"R", {finding(2, 3), finding(0, 3), finding(0, 1)}}},
         {},
         json::parse(R"([["R", 0, 3, "abc", []], ["R", 0, 1, "a", []], ["R", 2, 3, "c", []]])")},
        {"a disabled name leaves its group out; other case keeps it",
         "ab",
         {{"R", {finding(0, 1)}}, {"S", {finding(1, 2)}}},
         {"R", "s"},
         json::parse(R"([["S", 1, 2, "b", []]])")},
    };
    // The limit of five applies after useless suggestions are gone. With `a` to `f` offered for
    // the span `a`, the first is dropped and `b` to `f` all remain; counting it would have lost
    // `f`.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The findings index into this decoded text, so it must come from the same string as the
        // row's positions.
        const std::u32string chars = grammar::decode_utf8(row.text);
        EXPECT_EQ(summary(to_vesker_lints(chars, row.groups, row.disabled)), row.expected);
    }
}

// The record is compared as dumped text so that the order of the keys counts, as well as their
// values.
TEST(VeskerLint, WritesKeysInRecordOrder) {
    const VeskerLint record{3, 5, "a", "Use `an`.", {"an"}, "Rule", "Grammar"};
    EXPECT_EQ(json(record).dump(),
              R"({"start":3,"end":5,"text":"a","message":"Use `an`.","suggestions":["an"],)"
              R"("ruleId":"Rule","kind":"Grammar"})");
}

} // namespace
} // namespace vorlith
