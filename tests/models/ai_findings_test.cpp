// SPDX-License-Identifier: MIT
#include "models/ai_findings.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace vorlith {
namespace {

// Checks how the readers of three AI answers turn JSON text into records, and what they say when
// they refuse it. A case pairs a Record, which picks the reader, with an input text and an
// expected answer. Inputs are made by editing three well-formed sample records with regular
// expressions, so a case differs from a good record in one known place. Accepted records are
// written back to JSON before the comparison, which puts reading and writing under the same test.
enum class Record { Grammar, CompTitle, Analysis };

// Written compactly and in the writer's key order, because the same text serves as input and as
// the expected output, byte for byte.
const std::string finding_record =
    R"({"suggestion_type":"spelling","original":"teh","suggestion":"the","explanation":"typo","start":4,"end":7})";
const std::string title_record = R"({"title":"The Ferry","author":"Ann Roe","year":2019,"reason":"rivers"})";
// Both optional members are filled here, so the cases can null or remove them one at a time or
// together. The values hold no escaped quotes or nested lists, which the patterns in with and
// without could not match correctly.
const std::string analysis_record =
    R"({"response_type":"offer","tone":"warm","feedback_summary":"Loved it","actionable_items":["cut"],)"
    R"("sentiment_score":9,"is_personalized":true,"suggests_revise_and_resubmit":false})";

/// `record` with the raw value of `key` replaced by `raw`.
std::string with(const std::string& record, const std::string& key, const std::string& raw) {
    // The value is tried as a list, then as a quoted text, then as a bare run up to a comma or
    // brace. The closing quote and colon keep "suggestion" from matching "suggestion_type". An
    // absent key leaves the record unchanged, and a `$` in `raw` would be read as a replacement
    // pattern.
    return std::regex_replace(record, std::regex("\"" + key + "\":(\\[[^\\]]*\\]|\"[^\"]*\"|[^,}]*)"),
                              "\"" + key + "\":" + raw);
}

/// `record` without the member `key`.
std::string without(const std::string& record, const std::string& key) {
    // The comma before the member goes with it, so removing a middle or last member leaves valid
    // JSON.
    std::string text =
        std::regex_replace(record, std::regex(",?\"" + key + "\":(\\[[^\\]]*\\]|\"[^\"]*\"|[^,}]*)"), "");
    // The first member has no comma before it, so its removal leaves one behind: `{,"original":…`
    // becomes `{"original":…` by dropping the first two characters and putting the brace back.
    return text[1] == ',' ? "{" + text.substr(2) : text;
}

/// "ok " and the record(s) as written, or "error " and the reason.
std::string read(Record record, const std::string& text) {
    // Generic because the three readers return different result types. A success goes through the
    // model's own JSON conversion, so a wrong key order or a dropped field shows up in the answer.
    const auto answer = [](const auto& result) {
        return result ? "ok " + json(*result).dump() : "error " + result.error().message;
    };
    switch (record) {
    case Record::Grammar:
        return answer(read_grammar_suggestions(text));
    case Record::CompTitle:
        return answer(read_comp_title_suggestions(text));
    // Leaves the switch for the return below it, so the function ends in a return whichever record
    // is asked for.
    case Record::Analysis:
        break;
    }
    return answer(read_response_analysis(text));
}

// Unsigned bounds are tested on both sides: 18446744073709551615 comes back digit for digit, while
// one more no longer fits an integer and is reported as floating point. Whole numbers written as
// 3.0 or 1e3 are refused too. A bad element fails the list even after a good one, and with both
// `suggestion_type` and `end` gone the earlier field is named. Findings and titles also accept
// plain value lists of the exact length; an analysis does not.
TEST(AiFindings, ReadsEachFieldStrictlyAndWritesFieldOrder) {
    const std::string written_finding = "ok [" + finding_record + "]";
    const std::string written_title = "ok [" + title_record + "]";
    // Expected for absent optionals as well as for null ones, since both are written as null. One
    // case also reuses it as input, cutting its opening brace to put an extra key in front.
    const std::string nulled =
        with(with(analysis_record, "feedback_summary", "null"), "actionable_items", "null");
    const struct {
        const char* name;
        Record record;
        // The exact text handed to the reader, including surrounding white space or trailing words
        // where a case is about those.
        std::string text;
        // "ok …" the whole answer; "error …" the start of the failure.
        std::string expected;
    } cases[] = {
        {"a finding", Record::Grammar, "[" + finding_record + "]", written_finding},
        {"keys in another order, an extra member dropped", Record::Grammar,
         R"([{"end":7,"start":4,"confidence":0.9,"explanation":"typo","suggestion":"the","original":"teh",)"
         R"("suggestion_type":"spelling"}])",
         written_finding},
        {"start -1", Record::Grammar, "[" + with(finding_record, "start", "-1") + "]",
         "error invalid value: integer `-1`, expected u64 at line 1 column"},
        {"start 2.5", Record::Grammar, "[" + with(finding_record, "start", "2.5") + "]",
         "error invalid type: floating point `2.5`, expected u64"},
        {"start 3.0", Record::Grammar, "[" + with(finding_record, "start", "3.0") + "]",
         "error invalid type: floating point `3.0`, expected u64"},
        {"end 1e3", Record::Grammar, "[" + with(finding_record, "end", "1e3") + "]",
         "error invalid type: floating point `1000.0`, expected u64"},
        {"start 2^64-1", Record::Grammar, "[" + with(finding_record, "start", "18446744073709551615") + "]",
         "ok [" + with(finding_record, "start", "18446744073709551615") + "]"},
        {"start 2^64", Record::Grammar, "[" + with(finding_record, "start", "18446744073709551616") + "]",
         "error invalid type: floating point"},
        {"original null", Record::Grammar, "[" + with(finding_record, "original", "null") + "]",
         "error invalid type: null, expected a string"},
        {"suggestion a number", Record::Grammar, "[" + with(finding_record, "suggestion", "5") + "]",
         "error invalid type: integer `5`, expected a string"},
        {"no explanation", Record::Grammar,
         "[" + finding_record + "," + without(finding_record, "explanation") + "]",
         "error missing field `explanation`"},
        {"the first missing field is named", Record::Grammar,
         "[" + without(without(finding_record, "end"), "suggestion_type") + "]",
         "error missing field `suggestion_type`"},
        {"a key twice in an element", Record::Grammar,
         "[" + finding_record.substr(0, finding_record.size() - 1) + R"(,"start":4}])",
         "error duplicate field `start`"},
        {"six values", Record::Grammar, R"([["spelling","teh","the","typo",4,7]])", written_finding},
        {"five values", Record::Grammar, R"([["spelling","teh","the","typo",4]])",
         "error invalid length 5, expected struct GrammarSuggestion with 6 elements"},
        {"a title", Record::CompTitle, "\n\n[" + title_record + "," + title_record + "]\n ",
         "ok [" + title_record + "," + title_record + "]"},
        {"year 2019.5", Record::CompTitle, "[" + with(title_record, "year", "2019.5") + "]",
         "error invalid type: floating point `2019.5`, expected i32"},
        {"year a text", Record::CompTitle, "[" + with(title_record, "year", R"("2019")") + "]",
         "error invalid type: string \"2019\", expected i32"},
        {"year null", Record::CompTitle, "[" + with(title_record, "year", "null") + "]",
         "error invalid type: null, expected i32"},
        {"year beyond 32 bits", Record::CompTitle, "[" + with(title_record, "year", "2147483648") + "]",
         "error invalid value: integer `2147483648`, expected i32"},
        {"no year", Record::CompTitle, "[" + without(title_record, "year") + "]",
         "error missing field `year`"},
        {"three values", Record::CompTitle, R"([["The Ferry","Ann Roe",2019]])",
         "error invalid length 3, expected struct CompTitleSuggestion with 4 elements"},
        {"four values", Record::CompTitle, R"([["The Ferry","Ann Roe",2019,"rivers"]])", written_title},
        {"five values", Record::CompTitle, R"([["The Ferry","Ann Roe",2019,"rivers","x"]])",
         "error invalid length 5, expected struct CompTitleSuggestion with 4 elements"},
        {"text after the list", Record::CompTitle, "[" + title_record + "] Hope this helps!",
         "error trailing characters"},
        {"an object holding the list", Record::CompTitle, R"({"titles":[)" + title_record + "]}",
         "error invalid type: map, expected a sequence"},
        {"an analysis", Record::Analysis, analysis_record, "ok " + analysis_record},
        {"optionals absent", Record::Analysis,
         without(without(analysis_record, "feedback_summary"), "actionable_items"), "ok " + nulled},
        {"optionals null, extra keys dropped", Record::Analysis, R"({"confidence":0.7,)" + nulled.substr(1),
         "ok " + nulled},
        {"sentiment -2", Record::Analysis, with(analysis_record, "sentiment_score", "-2"),
         "ok " + with(analysis_record, "sentiment_score", "-2")},
        {"sentiment 7.0", Record::Analysis, with(analysis_record, "sentiment_score", "7.0"),
         "error invalid type: floating point `7.0`, expected i32"},
        {"sentiment 2^31", Record::Analysis, with(analysis_record, "sentiment_score", "2147483648"),
         "error invalid value: integer `2147483648`, expected i32"},
        {"a boolean null", Record::Analysis, with(analysis_record, "is_personalized", "null"),
         "error invalid type: null, expected a boolean"},
        {"a boolean as text", Record::Analysis,
         with(analysis_record, "suggests_revise_and_resubmit", R"("false")"),
         "error invalid type: string \"false\", expected a boolean"},
        {"an item not a text", Record::Analysis, with(analysis_record, "actionable_items", "[1]"),
         "error invalid type: integer `1`, expected a string"},
        {"items not a list", Record::Analysis, with(analysis_record, "actionable_items", R"("cut")"),
         "error invalid type: string \"cut\", expected a sequence"},
        {"an empty object", Record::Analysis, "{}", "error missing field `response_type`"},
        {"a list of values", Record::Analysis, R"(["offer","warm",null,null,9,true,false])",
         "error invalid type: sequence, expected struct ResponseAnalysis"},
        {"text after the object", Record::Analysis, analysis_record + " x", "error trailing characters"},
        {"an empty text", Record::Analysis, "", "error "},
    };
    for (const auto& test : cases) {
        // The rows share the assertions below, so the trace is what tells which row failed.
        SCOPED_TRACE(test.name);
        const std::string answer = read(test.record, test.text);
        // The prefix of the expectation decides how strict the comparison is: a success must match
        // in full, so an extra or reordered member fails the row.
        if (test.expected.starts_with("ok ")) {
            EXPECT_EQ(answer, test.expected);
        } else {
            // A prefix is enough for failures, which lets rows leave out the line and column that
            // follow the reason. The empty text asks merely for "error ", so whatever reason is
            // given passes.
            EXPECT_TRUE(answer.starts_with(test.expected)) << answer;
        }
    }
}

} // namespace
} // namespace vorlith
