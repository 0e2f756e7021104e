// SPDX-License-Identifier: MIT
#include "commands/ai/findings.hpp"

#include "support/fake_service.hpp"
#include "support/project_fixture.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace vorlith {
namespace {

using namespace std::chrono_literals;
using testing::FakeService;
using testing::Script;

// Runs the grammar check, the comparable titles search and the reply analysis against a scripted
// service, and compares what is sent and what is returned as text. A test scripts an answer for a
// path, makes the call, usually through the dispatcher, and then reads the recorded request from
// the same `service`, so the script has to be set first. The findings arrive as text inside
// `message`. When that text cannot be read, the grammar check gives an empty list and the other
// two commands give an error.
constexpr const char* grammar_path = "/api/ai/grammar-check";
constexpr const char* comp_path = "/api/ai/find-comp-titles";
constexpr const char* analysis_path = "/api/ai/analyze-query-response";

// The keys stand in the order in which the command writes them, because the tests compare the
// reply with this text and not with parsed values.
const std::string finding =
    R"({"suggestion_type":"spelling","original":"Teh","suggestion":"The","explanation":"typo","start":0,"end":3})";
const std::string title = R"({"title":"The Ferry","author":"Ann Roe","year":2019,"reason":"rivers"})";
const std::string analysis =
    R"({"response_type":"partial_request","tone":"warm","feedback_summary":"Send fifty pages",)"
    R"("actionable_items":["trim the opening"],"sentiment_score":8,"is_personalized":true,)"
    R"("suggests_revise_and_resubmit":false})";

/// A 2xx answer whose `message` is `message` (absent when none).
Script with_message(const std::optional<json>& message) {
    json body = {{"tokensUsed", 12}, {"cost", 0.01}};
    // A `message` holding JSON null counts as present and is sent as null; the key is left out for
    // an empty optional alone.
    if (message) {
        body["message"] = *message;
    }
    return Script{.body = body.dump()};
}

/// `form` with "{}" standing for `value`.
json filled(const json& form, const std::string& value) {
    // The text is a format string, so its literal braces are doubled: `{{"items":[{}]}}` becomes
    // `{"items":[…]}` around the value. Braces inside `value` are not read as fields. A form that
    // is not text, such as 3 or null, passes through unchanged.
    return form.is_string() ? json(fmt::format(fmt::runtime(form.get<std::string>()), value)) : form;
}

class FindingsTest : public ProjectFixture {
protected:
    // The path leads to no project, yet the check succeeds with these arguments, so the command
    // must not come to depend on project files.
    json grammar_args() const {
        return {{"projectPath", "/no/such/project"},
                {"text", "Teh cat."},
                {"locale", "en-GB"},
                {"apiKey", "sk-grammar"},
                {"model", "m"}};
    }

    json comp_args() const {
        return {{"projectId", project_id},
                {"projectPath", project_path},
                {"apiKey", "sk-comp"},
                {"model", "m"},
                {"genre", "Literary"}};
    }

    static json analysis_args() {
        return {{"responseText", "No thanks."}, {"apiKey", "sk-reply"}, {"model", "m"}};
    }

    /// "ok " and the written value, or "error " and the text.
    std::string call(std::string_view command, json args) {
        const Reply reply = dispatcher.call(command, std::move(args));
        // A failure whose value is text is shown without quotes. Other values are dumped as JSON,
        // so a text returned by a success would keep its quotes.
        return (reply.ok ? "ok " : "error ") + (reply.value().is_string() && !reply.ok
                                                    ? reply.value().get<std::string>()
                                                    : reply.value().dump());
    }

    FakeService service;
};

// When `message` is absent, null or a number, both commands give an empty list. Text that is not a
// readable list, even the empty text, is an error for the titles alone.
TEST_F(FindingsTest, ListsAreTakenOutOfTheMessageText) {
    // "{}" in a message stands for the list of one element; the outcomes of the grammar check, then of the
    // comparable titles.
    const std::string found = "ok [{}]";
    const struct {
        const char* name;
        std::optional<json> message;
        // Both outcomes are beginnings of the reply. The case of a fence's tag matters: `json` is
        // taken off, even when the fence is never closed, but `JSON` is not.
        std::string grammar;
        std::string comp;
    } cases[] = {
        {"json fence with a line break", "```json\n[{}]\n```", found, found},
        {"sentences around the fence", "Here they are:\n```json\n[{}]\n```\nGood luck!", found, found},
        {"a bare list between blank lines", "\n\n[{}]\n\n", found, found},
        {"a bare fence pair", "```\n[{}]\n```", found, found},
        {"an unclosed json fence", "```json\n[{}]\n", found, found},
        {"a fence marked JSON", "```JSON\n[{}]\n```", "ok []", "error Failed to parse comp titles: "},
        {"an empty text", "", "ok []", "error Failed to parse comp titles: "},
        {"only white space", " \n\t ", "ok []", "error Failed to parse comp titles: "},
        {"prose", "Nothing to report.", "ok []", "error Failed to parse comp titles: "},
        {"text after a bare list", "[{}] and more", "ok []", "error Failed to parse comp titles: trailing"},
        {"no message", std::nullopt, "ok []", "ok []"},
        {"message null", json(nullptr), "ok []", "ok []"},
        {"message a number", json(3), "ok []", "ok []"},
        {"an object at the top", R"({{"items":[{}]}})", "ok []",
         "error Failed to parse comp titles: invalid type: map, expected a sequence"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        service.script(grammar_path,
                       with_message(test.message ? filled(*test.message, finding) : test.message));
        const std::string grammar = call("grammar_check", grammar_args());
        // The expected text is formatted too: "ok [{}]" becomes the full list, while "ok []" has
        // no field and stays as it is. Even as a beginning, "ok []" cannot match a list that has
        // an element.
        EXPECT_TRUE(grammar.starts_with(fmt::format(fmt::runtime(test.grammar), finding))) << grammar;
        service.script(comp_path, with_message(test.message ? filled(*test.message, title) : test.message));
        const std::string comp = call("ai_find_comp_titles", comp_args());
        EXPECT_TRUE(comp.starts_with(fmt::format(fmt::runtime(test.comp), title))) << comp;
    }
}

TEST_F(FindingsTest, OneBadElementFailsTheWholeList) {
    // This element lacks `explanation`. It follows a complete finding and costs that one as well,
    // so the reply is empty and not a list of one.
    const std::string no_explanation =
        R"({"suggestion_type":"s","original":"o","suggestion":"x","start":1,"end":2})";
    service.script(grammar_path, with_message("[" + finding + "," + no_explanation + "]"));
    EXPECT_EQ(call("grammar_check", grammar_args()), "ok []");
    service.script(grammar_path, with_message(R"([["spelling","Teh","The","typo",0,3,"extra"]])"));
    EXPECT_EQ(call("grammar_check", grammar_args()), "ok []");

    const std::string no_year = R"({"title":"T","author":"A","reason":"R"})";
    service.script(comp_path, with_message("[" + title + "," + no_year + "]"));
    // The parser's column number depends on the length of the text, so the comparison stops before
    // it.
    EXPECT_TRUE(call("ai_find_comp_titles", comp_args())
                    .starts_with("error Failed to parse comp titles: missing field `year` at line 1 column"));
    // Order and duplicates are the service's; extra keys are dropped.
    const std::string other = R"({"title":"Abe","author":"Zed","year":-5,"reason":"","genre":"x"})";
    service.script(comp_path, with_message("[" + title + "," + other + "," + title + "]"));
    EXPECT_EQ(call("ai_find_comp_titles", comp_args()),
              "ok [" + title + R"(,{"title":"Abe","author":"Zed","year":-5,"reason":""},)" + title + "]");
}

TEST_F(FindingsTest, GrammarCheckSendsItsBodyAndReportsFailedAnswersWithTheBody) {
    service.script(grammar_path, with_message("[" + finding + "]"));
    EXPECT_EQ(call("grammar_check", grammar_args()), "ok [" + finding + "]");
    // The keys are sent in alphabetical order. Neither the project path nor the key is among them;
    // the key travels in the authorization header.
    EXPECT_EQ(service.last_body(grammar_path), R"({"locale":"en-GB","model":"m","text":"Teh cat."})");
    EXPECT_EQ(service.requests_to(grammar_path).back().authorization, "Bearer sk-grammar");

    const std::string expired = R"({"error":"Session expired","code":"AUTH"})";
    // This command passes the raw body on behind its own prefix, while the titles command turns
    // the same status into a coded error.
    service.script(grammar_path, Script{.status = 401, .body = expired});
    EXPECT_EQ(call("grammar_check", grammar_args()), "error Grammar check failed: " + expired);
    // Here the answer itself is not JSON. That is an error even for the grammar check, whereas
    // unreadable text inside `message` gives an empty list.
    service.script(grammar_path, Script{.body = "<html>"});
    EXPECT_TRUE(call("grammar_check", grammar_args()).starts_with("error Failed to parse response: "));

    // Scaled by 1/200 the check waits 1.5 s for the answer.
    const ai::CallSettings scaled{.timeout_scale = 1.0 / 200.0};
    const ai::GrammarCheck check{.text = "t", .locale = "en-US", .api_key = "k", .model = "m"};
    // Unscaled, the limit is 300 s, as 300 / 200 = 1.5. A delay of 1 s stays under the scaled
    // limit, and the 3 s used next is twice as long as it.
    service.script(grammar_path, Script{.body = R"({"message":"[]"})", .delay = 1s});
    EXPECT_TRUE(ai::run_grammar_check(check, scaled));
    service.script(grammar_path, Script{.body = R"({"message":"[]"})", .delay = 3s});
    const Result<std::vector<GrammarSuggestion>> late = ai::run_grammar_check(check, scaled);
    ASSERT_FALSE(late);
    EXPECT_TRUE(late.error().message.starts_with("Backend request failed: ")) << late.error().message;
}

TEST_F(FindingsTest, CompTitlesSendTheBookContextManuscriptAndThemes) {
    const json chapter = new_chapter("One");
    put_file(project / chapter["file_path"].get<std::string>(), "# One\n\nThe ferry leaves at dawn.\n");
    ok("save_story_bible",
       {{"projectId", project_id}, {"projectPath", project_path}, {"content", "Ferries."}});
    ok("save_author_blueprint",
       {{"projectId", project_id}, {"projectPath", project_path}, {"content", "Terse."}});
    // The expected body is built from this result, so the test does not depend on how chapters are
    // joined. The search for the chapter's sentence rules out an empty manuscript that would match
    // on both sides.
    const Result<std::string> manuscript = get_full_manuscript(project_id, project_path);
    ASSERT_TRUE(manuscript) << manuscript.error().message;
    ASSERT_NE(manuscript->find("The ferry leaves at dawn."), std::string::npos);
    const struct {
        const char* name;
        // An absent argument and a null are both sent as null, while an empty list stays a list.
        std::optional<json> themes;
        std::string sent;
    } cases[] = {
        {"absent", std::nullopt, "null"},
        {"null", json(nullptr), "null"},
        {"an empty list", json::array(), "[]"},
        {"in order", json{"loss", "ageing"}, R"(["loss","ageing"])"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        json args = comp_args();
        if (test.themes) {
            args["themes"] = *test.themes;
        }
        service.script(comp_path, with_message("[]"));
        EXPECT_EQ(call("ai_find_comp_titles", args), "ok []");
        // Dumping the manuscript as JSON adds the quotes and escapes its line breaks, so that it
        // can be spliced into the expected text.
        EXPECT_EQ(
            service.last_body(comp_path),
            R"({"bookContext":"Story Bible:\nFerries.\n\nAuthor Blueprint:\nTerse.","genre":"Literary",)"
            R"("manuscript":)" +
                sorted_json(*manuscript).dump() + R"(,"model":"m","themes":)" + test.sent + "}");
    }
    EXPECT_EQ(service.requests_to(comp_path).back().authorization, "Bearer sk-comp");

    json mistyped = comp_args();
    mistyped["themes"] = json{"loss", 3};
    EXPECT_TRUE(call("ai_find_comp_titles", mistyped).starts_with("error invalid args `themes`"));
    // Four requests match the four rows above, so the refused call sent nothing.
    EXPECT_EQ(service.requests_to(comp_path).size(), 4U);
    // The coded error carries the status, the code, the `error` text and then the whole body,
    // parted by double colons.
    service.script(comp_path, Script{.status = 401, .body = R"({"error":"Session expired"})"});
    EXPECT_EQ(call("ai_find_comp_titles", comp_args()),
              R"(error VORLITH_ERR::401::AUTH_EXPIRED::Session expired::{"error":"Session expired"})");
}

TEST_F(FindingsTest, ReplyAnalysisIsReadStrictlyOutOfTheMessageText) {
    // What `sparse` must come back as: the absent `feedback_summary` and `actionable_items` are
    // written as null, and `confidence` is dropped.
    const std::string nulled = R"({"response_type":"form_rejection","tone":"cool","feedback_summary":null,)"
                               R"("actionable_items":null,"sentiment_score":-2,"is_personalized":false,)"
                               R"("suggests_revise_and_resubmit":false})";
    const std::string sparse =
        R"({"confidence":0.4,"response_type":"form_rejection","tone":"cool",)"
        R"("sentiment_score":-2,"is_personalized":false,"suggests_revise_and_resubmit":false})";
    const std::string unreadable = "error Failed to parse response analysis: ";
    // Swaps the score in a copy of `analysis`. The searched text must occur there, or `find` gives
    // npos and `replace` throws.
    const auto sentiment = [](const std::string& raw) {
        std::string text = analysis;
        const std::string score = R"("sentiment_score":8)";
        return text.replace(text.find(score), score.size(), R"("sentiment_score":)" + raw);
    };
    const struct {
        const char* name;
        // A `message` that is an object gives the same error as no message, although it contains
        // `response_type`, so the object itself is not read. A score of 7.0 is refused although it
        // is whole, because it is written as a floating point number.
        std::optional<json> message;
        std::string expected;
    } cases[] = {
        {"json fence with sentences around", "Analysis:\n```json\n" + analysis + "\n```\nDone.",
         "ok " + analysis},
        {"a bare fence pair", "```\n" + analysis + "\n```", "ok " + analysis},
        {"a fence marked JSON", "```JSON\n" + analysis + "\n```", unreadable},
        {"an unclosed json fence", "```json\n" + analysis, "ok " + analysis},
        {"a bare object between blank lines", "\n\n" + analysis + "\n\n", "ok " + analysis},
        {"optionals absent, extra keys dropped", sparse, "ok " + nulled},
        {"an empty text", "", unreadable},
        {"no message", std::nullopt, unreadable + "missing field `response_type`"},
        {"message an object", json::parse(analysis), unreadable + "missing field `response_type`"},
        {"sentiment 7.0", sentiment("7.0"), unreadable + "invalid type: floating point `7.0`, expected i32"},
        {"sentiment -2", sentiment("-2"), "ok " + sentiment("-2")},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        service.script(analysis_path, with_message(test.message));
        const std::string answer = call("ai_analyze_query_response", analysis_args());
        EXPECT_TRUE(answer.starts_with(test.expected)) << answer;
        // An "ok" expectation has to be the whole reply. An error expectation has to be followed
        // by more text, so an error that ends right at the expected text fails the row.
        EXPECT_EQ(test.expected.starts_with("ok "), answer == test.expected) << answer;
    }
    EXPECT_EQ(service.last_body(analysis_path), R"({"model":"m","responseText":"No thanks."})");
    EXPECT_EQ(service.requests_to(analysis_path).back().authorization, "Bearer sk-reply");

    const std::string expired = R"({"error":"Session expired"})";
    service.script(analysis_path, Script{.status = 401, .body = expired});
    EXPECT_EQ(call("ai_analyze_query_response", analysis_args()),
              "error Response analysis failed: " + expired);
    // This error is about the answer itself; "Failed to parse response analysis: " above is about
    // the text inside `message`.
    service.script(analysis_path, Script{.body = "not json"});
    EXPECT_TRUE(
        call("ai_analyze_query_response", analysis_args()).starts_with("error Failed to parse response: "));
}

} // namespace
} // namespace vorlith
