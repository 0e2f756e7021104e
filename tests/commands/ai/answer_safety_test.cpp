// SPDX-License-Identifier: MIT
// What every AI command does with a paid answer it cannot use or cannot keep: ids are checked before the
// request, and an answer that cannot be read fails in plain words and stores nothing.
#include "commands/ai/service.hpp"

#include "support/fake_service.hpp"
#include "support/project_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlith {
namespace {

using testing::FakeService;
using testing::Script;

// Drives the AI commands against a scripted service and compares their replies and what the
// database holds afterwards. The fixture creates one chapter and one chat, the argument builders
// give a complete call, and a case changes just the keys it is about. Where an answer matters, the
// test scripts it for the command's path before making the call. The last test needs neither
// service nor project and puts text straight to the JSON reader that words the faults.
constexpr const char* token = "sk-safety-secret-4711";

class AnswerSafetyTest : public ProjectFixture {
protected:
    void SetUp() override {
        // Has to come first, since the steps below build on the project of the base fixture.
        ProjectFixture::SetUp();
        const json chapter = new_chapter("One");
        chapter_id = chapter["id"];
        // The word "stored" in this text is what the get_ai_suggestion case later passes as its
        // selection.
        put_file(project / chapter["file_path"].get<std::string>(), "# One\n\nThe stored chapter.\n");
        // The chat belongs to this project, so the chat commands accept it until a case swaps one
        // of the two ids.
        chat_id = ok("create_chat", {{"projectId", project_id},
                                     {"projectPath", project_path},
                                     {"sessionId", "session"},
                                     {"title", "Pacing"}})["id"];
    }

    json chat_args(const json& changes = json::object()) const {
        json args = {{"projectId", project_id},   {"projectPath", project_path},
                     {"message", "How is it?"},   {"contextScope", "chapter"},
                     {"chapterId", chapter_id},   {"apiKey", token},
                     {"model", "model-x"},        {"chatId", chat_id},
                     {"includeStoryBible", true}, {"includeAuthorBlueprint", true}};
        // Keys in changes replace those above. A null stays in the arguments as null instead of
        // removing the key, which is how a case sends a chatId of null.
        args.update(changes);
        return args;
    }

    json edit_args(const json& changes = json::object()) const {
        // The scope is a chapter by default. The case that switches to the manuscript leaves
        // chapterId in place, so just the project id is wrong there.
        json args = {{"projectId", project_id}, {"projectPath", project_path},
                     {"scope", "chapter"},      {"chapterId", chapter_id},
                     {"apiKey", token},         {"model", "model-x"}};
        args.update(changes);
        return args;
    }

    json generation_args(const json& changes = json::object()) const {
        // The keys shared by the generating commands; changes may also add keys, such as pitchType
        // or genre.
        json args = {{"projectId", project_id},
                     {"projectPath", project_path},
                     {"apiKey", token},
                     {"model", "model-x"}};
        args.update(changes);
        return args;
    }

    /// Everything the project stores of an answer.
    std::int64_t stored_answers() {
        // Adds the rows of four tables and the message counters of the chats, so a counter raised
        // without a row shows up as well. COALESCE is needed because SUM over no rows gives NULL,
        // which would turn the whole sum into NULL.
        return sql_number(
            "SELECT (SELECT COUNT(*) FROM chat_messages) + (SELECT COUNT(*) FROM dev_edit_history) "
            "+ (SELECT COUNT(*) FROM story_bible) + (SELECT COUNT(*) FROM author_blueprint) + "
            "(SELECT COALESCE(SUM(message_count), 0) FROM chats)");
    }

    // Keeps the requests it receives, which lets a test prove that none was sent.
    FakeService service;
    std::string chapter_id;
    std::string chat_id;
};

TEST_F(AnswerSafetyTest, UnknownIdsFailBeforeAnythingIsPaidFor) {
    // The added "/." names the same directory with a different text, giving a second project in
    // the same place. The chat is created through project_path, so it can be found there and
    // differs from the fixture's chat by its owner: a lookup by chat id alone would wrongly accept
    // it.
    const std::string foreign_chat = ok("create_chat", {{"projectId", add_project(project_path + "/.")},
                                                        {"projectPath", project_path},
                                                        {"sessionId", "session"},
                                                        {"title", "Elsewhere"}})["id"];
    // This is SQLite's own wording for a broken foreign key, expected here although no answer has
    // been received yet.
    const std::string unknown_project = "FOREIGN KEY constraint failed";
    const struct {
        const char* name;
        const char* command;
        json args;
        std::string error;
    } cases[] = {
        {"an edit of an unknown project", "developmental_edit",
         edit_args({{"projectId", "no-such-project"}, {"scope", "manuscript"}}), unknown_project},
        {"an edit of an unknown chapter", "developmental_edit", edit_args({{"chapterId", "no-such-chapter"}}),
         "Query returned no rows"},
        {"a story bible of an unknown project", "generate_story_bible",
         generation_args({{"projectId", "no-such-project"}}), unknown_project},
        {"an author blueprint of an unknown project", "generate_author_blueprint",
         generation_args({{"projectId", "no-such-project"}}), unknown_project},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(error(row.command, row.args), row.error);
    }
    // Each row changes one key of a valid call. A wrong project is reported as a chat not found,
    // because the chat is looked up together with its project. The pair legacy-1234 and legacy
    // shows that the bare word does not count as stale but is looked up like other ids.
    const struct {
        const char* name;
        json changes;
        std::string error;
    } chat_cases[] = {
        {"an unknown project",
         {{"projectId", "no-such-project"}},
         "Chat " + chat_id + " not found for this project — start a new chat"},
        {"no chat", {{"chatId", nullptr}}, "chat_id is required — create a chat before sending messages"},
        {"a stale chat", {{"chatId", "legacy-1234"}}, "Stale chat session — please start a new chat"},
        {"an unknown chat",
         {{"chatId", "legacy"}},
         "Chat legacy not found for this project — start a new chat"},
        {"a chat of another project",
         {{"chatId", foreign_chat}},
         "Chat " + foreign_chat + " not found for this project — start a new chat"},
    };
    for (const char* command : {"ai_chat", "ai_chat_stream"}) {
        for (const auto& row : chat_cases) {
            SCOPED_TRACE(std::string(command) + ": " + row.name);
            EXPECT_EQ(error(command, chat_args(row.changes)), row.error);
        }
    }
    // Checked once after both loops, so it covers all the calls above: a single id checked too
    // late would leave a request here.
    EXPECT_EQ(service.requests().size(), 0U);
    EXPECT_EQ(stored_answers(), 0);
}

// Both chat commands must cope with a body that is not a stream. A whole JSON object is accepted
// and stored; the other bodies fail and must leave the message rows and the chat's counter
// untouched.
TEST_F(AnswerSafetyTest, AChatAnswerThatIsNoStreamIsReadWholeOrFailsStoringNothing) {
    const struct {
        const char* name;
        Script answer;
        // The error, or none when the answer is stored.
        std::optional<std::string> error;
    } cases[] = {
        {"a whole JSON answer",
         Script{.body = R"({"message":"The pacing holds.","tokensUsed":5,"cost":0.25})"}, std::nullopt},
        {"plain text", Script{.content_type = "text/plain", .body = "Bad gateway"},
         "Failed to parse response: the answer is not valid JSON (line 1, column 1)"},
        {"JSON without a message", Script{.body = R"({"error":"busy"})"},
         "Failed to parse response: the answer holds no message"},
        {"an empty body", Script{.body = ""}, "Failed to parse response: the answer is empty"},
        {"a cost beyond any double", Script{.body = R"({"message":"x","cost":1e999})"},
         "Failed to parse response: the answer holds a number too large to read"},
    };
    // Runs on across both commands. The good answer comes first in the table, so the count is 2
    // through the four failures after it, then 4 from the second command's first row to the end.
    std::int64_t stored = 0;
    for (const char* command : {"ai_chat", "ai_chat_stream"}) {
        for (const auto& row : cases) {
            SCOPED_TRACE(std::string(command) + ": " + row.name);
            service.script("/api/ai/chat", row.answer);
            const Reply reply = dispatcher.call(command, chat_args());
            if (row.error) {
                EXPECT_FALSE(reply.ok);
                EXPECT_EQ(reply.value(), *row.error);
            } else {
                ASSERT_TRUE(reply.ok) << reply.value().dump();
                // Comparing the text pins the order of the keys as well as the values. It also
                // shows the renaming: tokensUsed comes back as tokens_used and cost as cost_usd.
                EXPECT_EQ(reply.value().dump(),
                          R"({"message":"The pacing holds.","tokens_used":5,"cost_usd":0.25,)"
                          R"("model":"model-x","chat_id":")" +
                              chat_id + R"("})");
                // One row for the question and one for the answer.
                stored += 2;
            }
            // The rows and the chat's own counter are checked against the same number, so they
            // cannot drift apart unnoticed, also after a failure.
            EXPECT_EQ(sql_number("SELECT COUNT(*) FROM chat_messages"), stored);
            EXPECT_EQ(sql_number("SELECT message_count FROM chats WHERE id = ?1", {chat_id}), stored);
        }
    }
    // Both commands stored the same answer, so it does not matter which assistant row LIMIT 1
    // picks. SQLite's || turns the numbers into text.
    EXPECT_EQ(sql_text("SELECT content || '|' || tokens_used || '|' || cost FROM chat_messages WHERE role = "
                       "'assistant' LIMIT 1"),
              "The pacing holds.|5|0.25");
}

/// Every AI command, with the path it asks and the start of its text for an answer that is not JSON.
struct AiCommand {
    const char* command;
    const char* path;
    json args;
    // Left empty by the test that does not compare error texts.
    const char* parse_failure;
};

// Crosses each command with each unreadable answer, 17 by 4, and expects the command's prefix
// followed by the reason. The reason depends on the answer alone, so commands differ in nothing
// but the prefix.
TEST_F(AnswerSafetyTest, EveryCommandWordsAnUnreadableAnswerPlainly) {
    const char* response = "Failed to parse response: ";
    // Used by developmental_edit, generate_story_bible and generate_author_blueprint; the other
    // commands in the table use the shorter text.
    const char* backend = "Failed to parse backend response: ";
    // The arguments have to be complete and valid, or a call would fail before it reads the
    // scripted answer and the error would be a different one. Key names vary between commands:
    // autocomplete takes the token as userToken, the others as apiKey.
    const std::vector<AiCommand> commands = {
        {"ai_chat", "/api/ai/chat", chat_args(), response},
        {"ai_chat_stream", "/api/ai/chat", chat_args(), response},
        {"scaffold_chat",
         "/api/ai/scaffold",
         {{"projectId", project_id},
          {"projectPath", project_path},
          {"message", "Hi"},
          {"conversationHistory", "[]"},
          {"systemPrompt", "Guide."},
          {"model", "model-x"},
          {"apiKey", token}},
         response},
        {"copy_edit",
         "/api/ai/copy-edit",
         {{"projectId", project_id},
          {"projectPath", project_path},
          {"chapterId", chapter_id},
          {"chapterContent", nullptr},
          {"apiKey", token},
          {"model", "model-x"}},
         response},
        {"line_edit",
         "/api/ai/line-edit",
         {{"projectId", project_id},
          {"projectPath", project_path},
          {"text", "A line."},
          {"includeAuthorBlueprint", true},
          {"apiKey", token},
          {"model", "model-x"}},
         response},
        {"get_ai_suggestion",
         "/api/ai/ai-suggestion",
         {{"chapterId", chapter_id},
          {"projectPath", project_path},
          {"selection", "stored"},
          {"prompt", "Sharper."},
          {"apiKey", token},
          {"model", "model-x"}},
         response},
        {"get_autocomplete_suggestions",
         "/api/ai/autocomplete",
         {{"projectId", project_id},
          {"projectPath", project_path},
          {"chapterTitle", "One"},
          {"contextText", "The stored"},
          {"systemPrompt", "Continue."},
          {"model", "model-x"},
          {"userToken", token}},
         response},
        {"developmental_edit", "/api/ai/developmental-edit", edit_args(), backend},
        {"dev_edit_follow_up",
         "/api/ai/chat",
         {{"projectId", project_id},
          {"projectPath", project_path},
          {"editId", "e1"},
          {"editContent", "The letter."},
          {"conversation", json::array()},
          {"message", "Why?"},
          {"apiKey", token},
          {"model", "model-x"}},
         response},
        {"generate_story_bible", "/api/ai/story-bible", generation_args(), backend},
        {"generate_author_blueprint", "/api/ai/author-blueprint", generation_args(), backend},
        {"ai_generate_pitch", "/api/ai/generate-pitch", generation_args({{"pitchType", "elevator"}}),
         response},
        {"ai_generate_synopsis", "/api/ai/generate-synopsis", generation_args({{"synopsisType", "short"}}),
         response},
        {"ai_generate_query_letter", "/api/ai/generate-query-letter",
         generation_args({{"bookTitle", "Book"}, {"wordCount", 80000}, {"genre", "literary"}}), response},
        {"grammar_check",
         "/api/ai/grammar-check",
         {{"projectPath", project_path},
          {"text", "A line."},
          {"locale", "en-US"},
          {"apiKey", token},
          {"model", "model-x"}},
         response},
        {"ai_find_comp_titles", "/api/ai/find-comp-titles",
         generation_args({{"genre", "literary"}, {"themes", nullptr}}), response},
        {"ai_analyze_query_response",
         "/api/ai/analyze-query-response",
         {{"responseText", "No, thanks."}, {"apiKey", token}, {"model", "model-x"}},
         response},
    };
    const struct {
        const char* name;
        const char* body;
        const char* reason;
    } answers[] = {
        {"a word", "no", "the answer is not valid JSON (line 1, column 2)"},
        {"an object cut short", "{\"message\":\"x\"\n", "the answer is not valid JSON (line 2, column 1)"},
        {"white space", " \n", "the answer is empty"},
        {"a cost beyond any double", R"({"message":"x","tokensUsed":1,"cost":1e999})",
         "the answer holds a number too large to read"},
    };
    for (const AiCommand& command : commands) {
        for (const auto& answer : answers) {
            SCOPED_TRACE(std::string(command.command) + ": " + answer.name);
            service.script(command.path, Script{.body = answer.body});
            EXPECT_EQ(error(command.command, command.args),
                      std::string(command.parse_failure) + answer.reason);
        }
    }
    // Looked at after all the calls, so one row or counter left by a single failed answer is
    // enough to fail.
    EXPECT_EQ(stored_answers(), 0);
}

// Here the answer itself is valid JSON, but its message is text that these commands may have to
// read as JSON in turn. The test does not say whether a command must fail, just that the reply is
// free of the library's exception text.
TEST_F(AnswerSafetyTest, JsonInsideAnAnswerNeverRepliesWithTheLibrarysWords) {
    const std::vector<AiCommand> commands = {
        {"grammar_check",
         "/api/ai/grammar-check",
         {{"projectPath", project_path},
          {"text", "A line."},
          {"locale", "en-US"},
          {"apiKey", token},
          {"model", "model-x"}},
         ""},
        {"ai_find_comp_titles", "/api/ai/find-comp-titles",
         generation_args({{"genre", "literary"}, {"themes", nullptr}}), ""},
        {"ai_analyze_query_response",
         "/api/ai/analyze-query-response",
         {{"responseText", "No, thanks."}, {"apiKey", token}, {"model", "model-x"}},
         ""},
    };
    // A malformed word, two numbers beyond any double and a valid list with text after it. The
    // numbers matter because nlohmann::json reports them as out_of_range, not as parse_error, so a
    // handler for parse errors alone would miss them.
    const char* messages[] = {"no", "[{\"year\":1e999}]", "{\"sentiment_score\":1e999}", "[1] more"};
    for (const AiCommand& command : commands) {
        for (const char* message : messages) {
            SCOPED_TRACE(std::string(command.command) + ": " + message);
            // Building the body with dump escapes the quotes inside the message, which keeps the
            // outer object readable whatever the message holds.
            service.script(
                command.path,
                Script{.body =
                           json({{"message", message}}).dump(-1, ' ', false, json::error_handler_t::ignore)});
            // Calls the dispatcher directly because the reply may be a success or a failure, and
            // both are searched.
            const Reply reply = dispatcher.call(command.command, command.args);
            EXPECT_EQ(
                reply.value().dump(-1, ' ', false, json::error_handler_t::replace).find("json.exception"),
                std::string::npos)
                << reply.value().dump(-1, ' ', false, json::error_handler_t::replace);
        }
    }
}

TEST(ReadJsonText, NamesTheFaultInOurWordsWhereTheReaderStopped) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "the answer is empty"},
        {" \t\r\n", "the answer is empty"},
        {"no", "the answer is not valid JSON (line 1, column 2)"},
        {"<html>", "the answer is not valid JSON (line 1, column 1)"},
        {"[1,\n 2,\n x]", "the answer is not valid JSON (line 3, column 2)"},
        {"{\"a\":", "the answer is not valid JSON (line 1, column 6)"},
        {"[1] x", "the answer is not valid JSON (line 1, column 5)"},
        {"\"\xFF\"", "the answer is not valid JSON (line 1, column 2)"},
        {"1e999", "the answer holds a number too large to read"},
        {"[-1e400]", "the answer holds a number too large to read"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        const Result<sorted_json> read = ai::read_json_text(row.text);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().message, row.error);
        // The place agrees with the one the JSON library itself reports.
        const std::string_view place = row.error;
        // Errors about empty text or a number too large hold no place and skip this comparison.
        if (const std::size_t open = place.find("(line "); open != std::string_view::npos) {
            std::string library;
            try {
                const sorted_json parsed = sorted_json::parse(row.text);
                // Should the library accept the text after all, this string holds no matching
                // place, so the check below fails and prints what was read.
                library = "read as " + parsed.dump();
            } catch (const sorted_json::exception& fault) {
                library = fault.what();
            }
            const std::string expected(place.substr(open + 1, place.size() - open - 2));
            EXPECT_NE(library.find(expected), std::string::npos) << library;
        }
    }
    // The second argument replaces "the answer" as the subject of an error, so callers can reuse
    // the reader for other texts. It does not affect a text that can be read.
    EXPECT_EQ(ai::read_json_text("[\"x\"]", "the text").value(), sorted_json::array({"x"}));
    EXPECT_EQ(ai::read_json_text("", "the text").error().message, "the text is empty");
}

} // namespace
} // namespace vorlith
