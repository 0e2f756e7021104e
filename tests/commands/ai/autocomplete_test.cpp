// SPDX-License-Identifier: MIT
#include "commands/ai/editing.hpp"

#include "support/commands.hpp"
#include "support/fake_service.hpp"
#include "support/secret_check.hpp"
#include "support/temp_folder.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vorlith::ai {
namespace {

using namespace std::chrono_literals;
using testing::FakeService;
using testing::Script;

// Runs the autocompletion call against a scripted fake service and checks what comes back, what is
// printed and what is sent. Most tests script a reply for one path, call run_autocompletion with a
// canned request, then compare the returned JSON and the whole progress text with blocks built by
// the helpers below. One test enters through the command harness instead, to check how the
// command's arguments become a request body and an authorization header. The reply must be
// scripted before the call that receives it.
constexpr const char* autocomplete_token = "user-token-autocomplete-4711";
constexpr const char* autocomplete_path = "/api/ai/autocomplete";
// Contains the phrase "AI writing agent", which selects the drafting time-out.
constexpr const char* agent_prompt = "You are an AI writing agent helping draft a full manuscript.";

// Rebuilds the text expected before the service answers. The closing rule has 34 signs because the
// heading is 34 characters wide, counting the emoji as one; rewording the heading means
// recounting.
std::string request_block(std::string_view chapter, std::string_view model, std::size_t length) {
    return fmt::format("\n✨ ===== AUTOCOMPLETE REQUEST =====\n📖 Chapter: {}\n📊 Model: {}\n"
                       "📝 Context length: {} chars\n{}\n\n",
                       chapter, model, length, std::string(34, '='));
}

// Rebuilds the text expected after a successful answer. Cost and tokens come in as finished text,
// so a test states the exact digits, such as "0.003100" for 0.0031. This heading is one character
// wider than the request heading, hence 35 signs.
std::string complete_block(std::string_view cost, std::string_view tokens) {
    return fmt::format("\n✨ ===== AUTOCOMPLETE COMPLETE =====\n💵 Cost: ${}\n📊 Tokens: {}\n{}\n\n", cost,
                       tokens, std::string(35, '='));
}

// GoogleTest builds a new fixture for each test, so scripts and printed text do not carry over
// between tests. Within one test they do, and loops over cases have to clear the stream
// themselves.
class AutocompleteTest : public ::testing::Test {
protected:
    // The expected blocks repeat these values: title "One", model "model-x" and a context of 20
    // bytes. The default prompt lacks the writing agent phrase, so it gets the short time-out.
    Autocompletion request(std::string prompt = "Continue the story.") const {
        return Autocompletion{.chapter_title = "One",
                              .context_text = "She opened the door.",
                              .system_prompt = std::move(prompt),
                              .model = "model-x",
                              .user_token = autocomplete_token};
    }

    FakeService service;
    std::ostringstream progress;
    // Streams cannot be copied, so the settings refer to the member above, and reading progress
    // after a call shows what that call printed.
    CallSettings settings{.progress = progress};
};

// The answer is any JSON value, written anew with sorted keys and untouched values; the printout reads
// only a numeric `cost` and an integer `tokensUsed`.
TEST_F(AutocompleteTest, AnswersTheServiceValueWithSortedKeys) {
    const struct {
        const char* name;
        std::string body;
        std::string result;
        const char* cost;
        const char* tokens;
    } cases[] = {
        {"suggestions with usage", R"({"suggestions":[{"text":"On."}],"tokensUsed":12,"cost":0.0031})",
         R"({"cost":0.0031,"suggestions":[{"text":"On."}],"tokensUsed":12})", "0.003100", "12"},
        {"a list", R"([{"text":"a"},2])", R"([{"text":"a"},2])", "0.000000", "0"},
        {"tokens with a fraction", R"({"tokensUsed":12.5,"cost":1})", R"({"cost":1,"tokensUsed":12.5})",
         "1.000000", "0"},
        {"tokens in a string, cost null", R"({"tokensUsed":"12","cost":null})",
         R"({"cost":null,"tokensUsed":"12"})", "0.000000", "0"},
        {"nested objects", R"({"z":{"b":[{"y":1,"x":{"d":0,"c":0}}],"a":true},"m":"é"})",
         R"({"m":"é","z":{"a":true,"b":[{"x":{"c":0,"d":0},"y":1}]}})", "0.000000", "0"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Without this reset the stream would still hold the previous row's blocks and the
        // whole-text comparison below would fail.
        progress.str("");
        service.script(autocomplete_path, Script{.body = row.body});
        const Result<sorted_json> answer = run_autocompletion(request(), settings);
        // Ends the test on an error, because the next line reads the value through the result.
        ASSERT_TRUE(answer) << answer.error().message;
        // Compares text, not JSON values, since key order is part of what is tested. In the nested
        // row {"d":0,"c":0} becomes {"c":0,"d":0}, while list elements keep their order.
        EXPECT_EQ(answer->dump(), row.result);
        EXPECT_EQ(progress.str(), request_block("One", "model-x", 20) + complete_block(row.cost, row.tokens));
    }
}

// The request block is printed even when the call fails; the complete block needs an answer that
// was accepted and parsed.
TEST_F(AutocompleteTest, FailedAnswersPrintOnlyTheRequestBlock) {
    const struct {
        const char* name;
        Script answer;
        std::string error;
    } cases[] = {
        {"an empty body", Script{.body = ""}, "Failed to parse response: "},
        {"not JSON", Script{.body = "<html>"}, "Failed to parse response: "},
        {"401", Script{.status = 401, .body = R"({"error":"Session expired"})"},
         R"(VORLITH_ERR::401::AUTH_EXPIRED::Session expired::{"error":"Session expired"})"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        progress.str("");
        service.script(autocomplete_path, row.answer);
        const Result<sorted_json> answer = run_autocompletion(request(), settings);
        ASSERT_FALSE(answer);
        // Only the start is compared, so the detail that follows "Failed to parse response: " may
        // vary.
        EXPECT_TRUE(answer.error().message.starts_with(row.error)) << answer.error().message;
        EXPECT_EQ(progress.str(), request_block("One", "model-x", 20));
    }
}

// Scaled by 1/25, the short time-out is 1.2 s and the drafting one 4.8 s; the answer comes after 1.8 s
// (45 s unscaled). Only the exact, case-sensitive phrase gets the drafting time-out.
TEST_F(AutocompleteTest, OnlyTheWritingAgentPromptWaitsForASlowAnswer) {
    // Unscaled, the limits are 30 s and 120 s. The 1.8 s delay lies 0.6 s above the short limit
    // and 3 s below the long one, which leaves room for a slow machine on both sides.
    service.script(autocomplete_path, Script{.body = R"({"suggestions":[]})", .delay = 1800ms});
    const struct {
        const char* prompt;
        bool answered;
    } cases[] = {
        {agent_prompt, true},
        {"Draft as an AI writing agent would.", true},
        {"You are an ai writing agent helping draft a full manuscript.", false},
        {"You are an AI Writing Agent.", false},
        {"You are a writing assistant.", false},
    };
    // Each call prints to its own stream: a string stream is not safe to share between threads.
    std::ostringstream printouts[std::size(cases)];
    // Must stay declared after the printouts. A future from std::async waits for its thread when
    // destroyed, and locals are destroyed in reverse order, so no thread can outlive the stream it
    // writes to.
    std::vector<std::future<Result<sorted_json>>> outcomes;
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        // The launch policy forces a thread per call, so the delays overlap instead of adding up.
        // The index is captured by value because the loop changes it while threads run; the arrays
        // are captured by reference and outlive the threads.
        outcomes.push_back(std::async(std::launch::async, [&, index] {
            // The 1.0 matters: 1 / 25 in integers would give a scale of 0.
            const CallSettings scaled{.progress = printouts[index], .timeout_scale = 1.0 / 25};
            return run_autocompletion(request(cases[index].prompt), scaled);
        }));
    }
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        SCOPED_TRACE(cases[index].prompt);
        const Result<sorted_json> answer = outcomes[index].get();
        EXPECT_EQ(answer.ok(), cases[index].answered) << (answer ? answer->dump() : answer.error().message);
        if (!answer) {
            // A time-out has to surface as a failed request, not as a parse error or a formatted
            // backend error.
            EXPECT_TRUE(answer.error().message.starts_with("Request failed: ")) << answer.error().message;
        }
    }
}

// The row decodes all seven keys, sends four of them with the token and touches no project folder.
TEST_F(AutocompleteTest, TheRowSendsTheFourKeysWithTheToken) {
    service.script(autocomplete_path,
                   Script{.body = R"({"tokensUsed":3,"suggestions":[{"reasoning":"r","text":"t"}]})"});
    testing::TempFolder temp;
    // This folder is never created, so its absence after the call shows that the command did not
    // make it.
    const std::filesystem::path project = temp.path() / "no-project";
    // Has to exist before the command runs, or earlier error output would escape the check for the
    // token.
    const testing::StderrCapture standard_error;
    testing::CommandHarness commands;
    const Reply reply = commands.call("get_autocomplete_suggestions", {{"projectId", "p"},
                                                                       {"projectPath", project.string()},
                                                                       {"chapterTitle", "Café"},
                                                                       {"contextText", "aé!"},
                                                                       {"systemPrompt", agent_prompt},
                                                                       {"model", "model-x"},
                                                                       {"userToken", autocomplete_token}});
    ASSERT_TRUE(reply.ok) << reply.value().dump();
    EXPECT_EQ(reply.value().dump(), R"({"suggestions":[{"reasoning":"r","text":"t"}],"tokensUsed":3})");
    // The project id, project path and token are missing from the body, and the four remaining
    // keys are in sorted order.
    EXPECT_EQ(service.last_body(autocomplete_path),
              R"({"chapterTitle":"Café","contextText":"aé!","model":"model-x",)"
              R"("systemPrompt":")" +
                  std::string(agent_prompt) + R"("})");
    // The token travels in the authorization header.
    EXPECT_EQ(service.requests_to(autocomplete_path).back().authorization,
              std::string("Bearer ") + autocomplete_token);
    EXPECT_FALSE(std::filesystem::exists(project));
    EXPECT_TRUE(testing::secret_absent(autocomplete_token, {standard_error.output()}));
}

// "aéb" has three characters but four bytes, as é takes two in UTF-8, so the printed length is 4.
// The empty object also shows that a missing cost and token count print as zeros.
TEST_F(AutocompleteTest, ContextLengthCountsUtf8Bytes) {
    service.script(autocomplete_path, Script{.body = "{}"});
    Autocompletion accented = request();
    accented.context_text = "aéb";
    ASSERT_TRUE(run_autocompletion(accented, settings));
    EXPECT_EQ(progress.str(), request_block("One", "model-x", 4) + complete_block("0.000000", "0"));
    EXPECT_TRUE(testing::secret_absent(autocomplete_token, {{"progress", progress.str()}}));
}

} // namespace
} // namespace vorlith::ai
