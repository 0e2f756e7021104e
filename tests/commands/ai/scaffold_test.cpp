// SPDX-License-Identifier: MIT
#include "commands/ai/scaffold.hpp"

#include "support/commands.hpp"
#include "support/fake_service.hpp"
#include "support/secret_check.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

namespace vorlith::ai {
namespace {

using testing::FakeService;
using testing::Script;

// Runs scaffold turns against a fake service that answers from a script and keeps the requests it
// receives. Most tests call run_scaffold_turn directly and read its progress from a string stream,
// while one goes through the scaffold_chat command to check the reply a caller gets. The fixture
// scripts a plain answer before each test, and a test that needs another scripts the same path
// again before its call. The token below is sent with the turns, so the tests can look for it in
// the authorization header and search the captured output for it.
constexpr const char* scaffold_token = "session-token-scaffold-0042";
constexpr const char* scaffold_path = "/api/ai/scaffold";

// Builds the block expected before the answer, closed by a rule of 34 equals signs. The count
// passed in must include the new message, not just the history.
std::string opening_block(std::size_t messages) {
    return fmt::format("\n📋 ===== GENERATING SCAFFOLD =====\n📊 Model: model-x\n"
                       "📝 Conversation length: {} messages\n{}\n\n",
                       messages, std::string(34, '='));
}

class ScaffoldTest : public ::testing::Test {
protected:
    void SetUp() override { service.script(scaffold_path, Script{.body = R"({"message":"Who is she?"})"}); }

    // Only the history and the message vary between tests. The prompt and model stay fixed because
    // the expected request bodies and opening blocks spell them out.
    ScaffoldTurn turn(std::string history, std::string message = "A heist novel.") const {
        return ScaffoldTurn{.message = std::move(message),
                            .conversation_history = std::move(history),
                            .system_prompt = "Guide the writer.",
                            .model = "model-x",
                            .api_key = scaffold_token};
    }

    FakeService service;
    // Must stay declared before the settings, whose initializer uses it. A string stream cannot be
    // copied, so the settings refer to this very object and the tests can read what was written.
    std::ostringstream progress;
    CallSettings settings{.progress = progress};
};

TEST_F(ScaffoldTest, AppendsTheMessageToTheConversationAsGiven) {
    const struct {
        const char* name;
        std::string history;
        std::string message;
        // The history as it should go out: compact, object keys sorted at every depth, array order
        // kept, and the new user message added last.
        std::string sent;
        // Number the opening block should report, which is the history entries of any kind plus
        // the new message: three entries give 4.
        std::size_t messages;
    } cases[] = {
        {"an empty conversation", "[]", "A heist novel.", R"([{"content":"A heist novel.","role":"user"}])",
         1},
        {"entries of any kind, objects with sorted keys",
         R"([ "hi", 3, {"role":"assistant","content":"Tell me more.","zeta":[{"b":1,"a":2}],"alpha":null} ])",
         "A heist novel.",
         R"(["hi",3,{"alpha":null,"content":"Tell me more.","role":"assistant","zeta":[{"a":2,"b":1}]},)"
         R"({"content":"A heist novel.","role":"user"}])",
         4},
        {"an empty message", "[]", "", R"([{"content":"","role":"user"}])", 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The stream is shared by all rows. Without emptying it, the second row's text would still
        // begin with the first row's block, which reports 1 message instead of 4.
        progress.str("");
        const Result<ChatResponse> answer = run_scaffold_turn(turn(row.history, row.message), settings);
        ASSERT_TRUE(answer) << answer.error().message;
        EXPECT_EQ(service.last_body(scaffold_path),
                  R"({"conversationHistory":)" + row.sent +
                      R"(,"model":"model-x","systemPrompt":"Guide the writer."})");
        // Requests pile up over the rows, so the last one belongs to the current row.
        EXPECT_EQ(service.requests_to(scaffold_path).back().authorization,
                  std::string("Bearer ") + scaffold_token);
        // Only the start is compared, because a successful turn prints a closing block after it.
        EXPECT_TRUE(progress.str().starts_with(opening_block(row.messages))) << progress.str();
    }
}

TEST_F(ScaffoldTest, AConversationThatIsNoArrayIsNotSent) {
    // The inputs fail in different ways: valid JSON of another type, such as an object or a string
    // that merely contains brackets, no JSON at all, an unfinished array, and two arrays in a row.
    // All share one error opening.
    for (const char* history : {"{}", R"({"role":"user"})", "", "[] []", "[1,", "\"[]\""}) {
        SCOPED_TRACE(history);
        const Result<ChatResponse> answer = run_scaffold_turn(turn(history), settings);
        ASSERT_FALSE(answer);
        EXPECT_TRUE(answer.error().message.starts_with("Failed to parse conversation history: "))
            << answer.error().message;
    }
    // The history is checked before anything is sent or printed, so a bad one leaves neither a
    // request nor an opening block.
    EXPECT_TRUE(service.requests().empty());
    EXPECT_EQ(progress.str(), "");
}

// The text is `message`, or `response` only when there is no `message` member; it must be a string.
TEST_F(ScaffoldTest, TakesTheAnswerTextFromMessageOrResponse) {
    const struct {
        const char* name;
        Script answer;
        // Empty when the command should fail; the reply is then compared with the error text
        // instead.
        std::optional<std::string> result;
        // Only the start of the error, since a parser's own details may follow.
        std::string error = "";
    } cases[] = {
        {"message with usage", Script{.body = R"({"message":"Who?","tokensUsed":42,"cost":0.0125})"},
         R"({"message":"Who?","tokens_used":42,"cost_usd":0.0125,"model":"model-x","chat_id":"scaffold_chat"})"},
        {"message without usage", Script{.body = R"({"message":"Who?"})"},
         R"({"message":"Who?","tokens_used":0,"cost_usd":0.0,"model":"model-x","chat_id":"scaffold_chat"})"},
        {"only response", Script{.body = R"({"response":"Where?","tokensUsed":2})"},
         R"({"message":"Where?","tokens_used":2,"cost_usd":0.0,"model":"model-x","chat_id":"scaffold_chat"})"},
        {"message null beside a response", Script{.body = R"({"message":null,"response":"Where?"})"},
         std::nullopt, "No message in response"},
        {"response a number", Script{.body = R"({"response":5})"}, std::nullopt, "No message in response"},
        {"neither", Script{.body = R"({"tokensUsed":2})"}, std::nullopt, "No message in response"},
        {"a list", Script{.body = R"(["Who?"])"}, std::nullopt, "No message in response"},
        {"not JSON", Script{.body = ""}, std::nullopt, "Failed to parse response: "},
        {"401", Script{.status = 401, .body = R"({"error":"Session expired"})"}, std::nullopt,
         R"(VORLITH_ERR::401::AUTH_EXPIRED::Session expired::{"error":"Session expired"})"},
    };
    // Has to exist before the first call, so that the output of every row, including the failing
    // ones, is searched for the token at the end.
    const testing::StderrCapture standard_error;
    testing::CommandHarness commands;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        service.script(scaffold_path, row.answer);
        const Reply reply = commands.call("scaffold_chat", {{"projectId", "p"},
                                                            {"projectPath", "/nowhere"},
                                                            {"message", "A heist novel."},
                                                            {"conversationHistory", "[]"},
                                                            {"systemPrompt", "Guide the writer."},
                                                            {"model", "model-x"},
                                                            {"apiKey", scaffold_token}});
        if (row.result) {
            ASSERT_TRUE(reply.ok) << reply.value().dump();
            // Comparing the dumped text also fixes the key order, which follows the fields and is
            // not alphabetical.
            EXPECT_EQ(reply.value().dump(), *row.result);
        } else {
            ASSERT_FALSE(reply.ok) << reply.value().dump();
            EXPECT_TRUE(reply.value().get<std::string>().starts_with(row.error)) << reply.value();
        }
    }
    EXPECT_TRUE(testing::secret_absent(scaffold_token, {standard_error.output()}));
}

TEST_F(ScaffoldTest, PrintsABlockBeforeAndAfterTheAnswer) {
    service.script(scaffold_path, Script{.body = R"({"message":"Who?","tokensUsed":42,"cost":0.0125})"});
    ASSERT_TRUE(run_scaffold_turn(turn(R"([{"role":"assistant","content":"Hello"}])"), settings));
    // The history holds one entry and the turn adds one, hence 2. A cost of 0.0125 dollars prints
    // as 1.2500 cents, and the closing rule is 32 wide, two less than the opening one.
    EXPECT_EQ(progress.str(), opening_block(2) +
                                  "\n📋 ===== SCAFFOLD COMPLETE =====\n💵 Total cost: $0.012500 ($1.2500¢)\n"
                                  "📊 Tokens used: 42\n" +
                                  std::string(32, '=') + "\n\n");
    progress.str("");
    service.script(scaffold_path, Script{.body = R"({"response":1})"});
    EXPECT_FALSE(run_scaffold_turn(turn("[]"), settings));
    // The opening block is printed before the answer is read, so a turn that fails on its answer
    // leaves that block alone, with no closing one.
    EXPECT_EQ(progress.str(), opening_block(1));
    EXPECT_TRUE(testing::secret_absent(scaffold_token, {{"progress", progress.str()}}));
}

} // namespace
} // namespace vorlith::ai
