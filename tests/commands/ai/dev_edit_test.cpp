// SPDX-License-Identifier: MIT
#include "commands/ai/dev_edit.hpp"

#include "support/fake_service.hpp"
#include "support/fixed_clock.hpp"
#include "support/project_fixture.hpp"
#include "support/secret_check.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vorlith {
namespace {

using namespace std::chrono_literals;
using testing::answer;
using testing::FakeService;
using testing::Script;

// Checks developmental edits and the follow-up questions about them, partly through the dispatcher
// and partly by calling the run functions directly with their own settings. An edit picks its text
// by scope, posts it with the story bible, stores the returned letter and only then prints a
// summary. A follow-up sends the letter inside a system message along with the earlier
// conversation and needs no project on disk. The tests script the fake service, run the call and
// compare the exact request, the reply and the rows of `dev_edit_history`.
constexpr const char* dev_edit_token = "sk-dev-edit-secret-4711";
constexpr const char* edit_path = "/api/ai/developmental-edit";
constexpr const char* follow_up_path = "/api/ai/chat";
constexpr const char* stored_chapter = "# One\n\nThe stored chapter.\n";
// The default answer to an edit. Its 120 tokens and cost of 0.0042 come back in the reply, the
// printed block and the history list.
constexpr const char* letter = R"({"message":"Dear author,","tokensUsed":120,"cost":0.0042})";

// Each test starts with a project holding one chapter with known text, and with both endpoints
// scripted to succeed. `edit_args` builds calls for the dispatcher, `edit` the same request for a
// direct call that takes `settings`.
class DevEditTest : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        const json chapter = new_chapter("One");
        chapter_id = chapter["id"];
        // Gives the chapter's file known text, which is what the request's `content` is compared
        // with.
        put_file(project / chapter["file_path"].get<std::string>(), stored_chapter);
        service.script(edit_path, answer(letter));
        service.script(follow_up_path, answer(R"({"message":"Because.","tokensUsed":9,"cost":0.25})"));
    }

    json edit_args(const std::string& scope, const json& chapter = nullptr) const {
        json args = {{"projectId", project_id}, {"projectPath", project_path}, {"scope", scope},
                     {"chapterId", chapter},    {"apiKey", dev_edit_token},    {"model", "model-x"}};
        // The marker stands for a missing key, since a null chapter is a case of its own and is
        // sent as null.
        if (chapter == "<absent>") {
            args.erase("chapterId");
        }
        return args;
    }

    // The project path names a folder that isn't created, so a follow-up that tried to open the
    // project would fail these tests.
    json follow_up_args(const json& conversation, std::string_view message = "Why?") const {
        return {{"projectId", project_id},
                {"projectPath", (temp.path() / "nowhere").string()},
                {"editId", "e1"},
                {"editContent", "The letter."},
                {"conversation", conversation},
                {"message", message},
                {"apiKey", dev_edit_token},
                {"model", "model-x"}};
    }

    std::int64_t stored_edits() { return sql_number("SELECT COUNT(*) FROM dev_edit_history"); }

    // Gets the expected text from the program's own manuscript function, so the tests check which
    // text is sent and not how chapters are joined. A failure is recorded and gives an empty
    // string, which a caller should rule out before comparing.
    std::string manuscript() const {
        Result<std::string> text = get_full_manuscript(project_id, project_path);
        EXPECT_TRUE(text) << text.error().message;
        return text ? *text : "";
    }

    // For calls that go past the dispatcher, where the test can supply its own progress stream or
    // time scale.
    ai::DevelopmentalEdit edit(std::string scope, std::optional<std::string> chapter = std::nullopt) const {
        return {.project_id = project_id,
                .project_path = project_path,
                .scope = std::move(scope),
                .chapter_id = std::move(chapter),
                .api_key = dev_edit_token,
                .model = "model-x"};
    }

    FakeService service;
    // Declared before `settings`, which refers to this stream: a string stream can't be copied, so
    // it has to exist first and outlast the settings.
    std::ostringstream progress;
    ai::CallSettings settings{.progress = progress};
    std::string chapter_id;
};

// Only the exact word "chapter" sends the chapter. Any other scope, such as "Chapter" or an empty
// one, sends the whole manuscript and stores a NULL chapter, while the scope itself is sent and
// stored as given.
TEST_F(DevEditTest, ScopeChoosesTheTextAndOnlyTheChapterScopeStoresTheChapter) {
    const std::string sent_manuscript = manuscript();
    // Makes sure the expected text isn't empty, as it would be after a failed read.
    ASSERT_NE(sent_manuscript.find("The stored chapter."), std::string::npos);
    const struct {
        const char* name;
        std::string scope;
        json chapter;
        std::string content;
        // The stored chapter id, "<null>" for NULL.
        std::string stored_chapter;
    } cases[] = {
        {"chapter", "chapter", chapter_id, stored_chapter, chapter_id},
        {"manuscript with a chapter id keeps no chapter", "manuscript", chapter_id, sent_manuscript,
         "<null>"},
        {"manuscript without a chapter id", "manuscript", "<absent>", sent_manuscript, "<null>"},
        {"letter case differs", "Chapter", chapter_id, sent_manuscript, "<null>"},
        {"empty scope", "", nullptr, sent_manuscript, "<null>"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const json result = ok("developmental_edit", edit_args(row.scope, row.chapter));
        // The dump fixes the order of the members. `chat_id` is an empty string because an edit
        // belongs to no thread.
        EXPECT_EQ(
            result.dump(),
            R"({"message":"Dear author,","tokens_used":120,"cost_usd":0.0042,"model":"model-x","chat_id":""})");
        // Built as text to pin the compact form and the sorted keys. Without a story bible the
        // member is sent as null and not left out.
        EXPECT_EQ(service.last_body(edit_path), R"({"content":)" + sorted_json(row.content).dump() +
                                                    R"(,"model":"model-x","scope":)" +
                                                    sorted_json(row.scope).dump() + R"(,"storyBible":null})");
        EXPECT_EQ(service.requests_to(edit_path).back().authorization,
                  std::string("Bearer ") + dev_edit_token);
        // Rows pile up over the loop, so the highest rowid picks the one this pass has just
        // written.
        EXPECT_EQ(sql_text("SELECT scope FROM dev_edit_history ORDER BY rowid DESC LIMIT 1"), row.scope);
        EXPECT_EQ(sql_text("SELECT chapter_id FROM dev_edit_history ORDER BY rowid DESC LIMIT 1"),
                  row.stored_chapter);
    }
}

// A chapter edit without a usable chapter fails before the request. A missing key and a null give
// the same message, an unknown id gives the database's own.
TEST_F(DevEditTest, ChapterScopeWithoutAKnownChapterSendsNothing) {
    const struct {
        const char* name;
        json chapter;
        std::string error;
    } cases[] = {
        {"absent", "<absent>", "Chapter ID required for chapter-level developmental edit"},
        {"null", nullptr, "Chapter ID required for chapter-level developmental edit"},
        {"unknown", "no-such-chapter", "Query returned no rows"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(error("developmental_edit", edit_args("chapter", row.chapter)), row.error);
    }
    EXPECT_TRUE(service.requests_to(edit_path).empty());
    EXPECT_EQ(stored_edits(), 0);
}

// Takes the story bible through three states in one project: no row, a row with NULL text, and a
// row with text. The first two both send null.
TEST_F(DevEditTest, SendsTheStoryBibleWhenItHoldsText) {
    // Runs a complete edit and returns what its request carried, so each call sees the database as
    // it is at that moment.
    const auto bible_sent = [&] {
        ok("developmental_edit", edit_args("manuscript"));
        return sorted_json::parse(service.last_body(edit_path))["storyBible"];
    };
    EXPECT_EQ(bible_sent(), nullptr) << "no row";
    sql("INSERT INTO story_bible (id, project_id, full_content) VALUES ('sb', ?1, NULL)", {project_id});
    EXPECT_EQ(bible_sent(), nullptr) << "a row of an earlier release without text";
    sql("UPDATE story_bible SET full_content = ' Cast: Ada.\n'");
    // The leading space and the closing newline arrive untouched, so the text isn't trimmed on its
    // way.
    EXPECT_EQ(bible_sent(), " Cast: Ada.\n");
}

// A letter is stored when `message` is a string, even an empty one. If it is missing or of another
// type, if the body isn't JSON or if the status is an error, the call fails and the table stays as
// it was.
TEST_F(DevEditTest, AnswersAreStoredOnlyWhenUsable) {
    const struct {
        const char* name;
        Script answer;
        json args;
        // The error's start, or none when the letter is stored.
        std::optional<std::string> error;
        // The defaults fit answers that give no text or no usable count. `12.0` also ends as 0
        // tokens, because a count written with a fraction isn't taken.
        std::string message = "";
        std::int64_t tokens = 0;
    } cases[] = {
        {"an empty message", answer(R"({"message":""})"), edit_args("manuscript"), std::nullopt},
        {"tokens written with a fraction", answer(R"({"message":"m","tokensUsed":12.0,"cost":0.5})"),
         edit_args("manuscript"), std::nullopt, "m"},
        {"no message", answer(R"({"tokensUsed":3})"), edit_args("manuscript"),
         "Invalid response format from backend"},
        {"message a number", answer(R"({"message":3})"), edit_args("manuscript"),
         "Invalid response format from backend"},
        {"not JSON", answer("<html>"), edit_args("manuscript"), "Failed to parse backend response: "},
        {"401", answer(R"({"error":"Session expired"})", 401), edit_args("manuscript"),
         R"(VORLITH_ERR::401::AUTH_EXPIRED::Session expired::{"error":"Session expired"})"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        service.script(edit_path, row.answer);
        // Both counts are taken anew for each row, since the table and the fake's requests grow
        // during the loop.
        const std::int64_t before = stored_edits();
        const std::size_t sent_before = service.requests_to(edit_path).size();
        const Reply reply = dispatcher.call("developmental_edit", row.args);
        // One request per call, also for answers that fail: an unusable answer or a 401 isn't
        // tried again.
        EXPECT_EQ(service.requests_to(edit_path).size(), sent_before + 1);
        if (row.error) {
            ASSERT_FALSE(reply.ok) << reply.value().dump();
            EXPECT_TRUE(reply.value().get<std::string>().starts_with(*row.error)) << reply.value();
            EXPECT_EQ(stored_edits(), before);
            continue;
        }
        ASSERT_TRUE(reply.ok) << reply.value().dump();
        EXPECT_EQ(reply.value()["message"], row.message);
        EXPECT_EQ(reply.value()["tokens_used"], row.tokens);
        EXPECT_EQ(stored_edits(), before + 1);
        EXPECT_EQ(sql_text("SELECT content FROM dev_edit_history ORDER BY rowid DESC LIMIT 1"), row.message);
        EXPECT_EQ(sql_number("SELECT tokens_used FROM dev_edit_history ORDER BY rowid DESC LIMIT 1"),
                  row.tokens);
    }
}

// Calls the function directly to read its progress stream. The block belongs to an edit that
// succeeded, so a failed run must leave the stream empty.
TEST_F(DevEditTest, PrintsTheBlockOnlyAfterTheLetterIsStored) {
    const testing::StderrCapture standard_error;
    ASSERT_TRUE(ai::run_developmental_edit(edit("chapter", chapter_id), settings));
    // The cost appears in dollars with six decimals and in cents with four: 0.0042 becomes
    // $0.004200 and 0.4200¢. The closing rule is 54 characters long.
    EXPECT_EQ(progress.str(), "\n📚 ===== DEVELOPMENTAL EDIT COMPLETE (via backend) =====\n"
                              "📊 Model: model-x\n📏 Scope: chapter\n📥 Total tokens: 120\n"
                              "💵 Total cost: $0.004200 ($0.4200¢)\n" +
                                  std::string(54, '=') + "\n\n");
    // Empties the stream so that the check after the failing run can't see the first block.
    progress.str("");
    ai::DevelopmentalEdit orphan = edit("manuscript");
    orphan.project_id = "no-such-project";
    EXPECT_FALSE(ai::run_developmental_edit(orphan, settings));
    EXPECT_EQ(progress.str(), "");
    EXPECT_TRUE(
        testing::secret_absent(dev_edit_token, {{"progress", progress.str()}, standard_error.output()}));
}

// While the service writes, the project's database is free for other commands.
TEST_F(DevEditTest, TheDatabaseIsFreeWhileTheServiceWrites) {
    // The two seconds are the time the test has to write its chapter while the edit is still
    // waiting.
    service.script(edit_path, Script{.body = letter, .delay = 2s});
    // Runs on a thread of its own, because the call blocks until the answer arrives.
    std::future<bool> running = std::async(std::launch::async, [&] {
        return ai::run_developmental_edit(edit("chapter", chapter_id), settings).ok();
    });
    // Waits until the request has reached the fake. From then on the edit has read its text and is
    // only waiting, which is the moment the test is about.
    ASSERT_TRUE(service.wait_for(1));
    new_chapter("Written meanwhile");
    // A zero wait only asks for the state. If the edit had already ended, the chapter would have
    // been written after it and the test would show nothing.
    EXPECT_EQ(running.wait_for(0s), std::future_status::timeout) << "the edit ended before its answer";
    // Waits for the edit to end, so the row counted next has been written.
    EXPECT_TRUE(running.get());
    EXPECT_EQ(stored_edits(), 1);
}

// Lists one letter written by the command, then adds rows by hand to see how unusual values are
// read.
TEST_F(DevEditTest, HistoryListsStoredEditsNewestFirst) {
    EXPECT_EQ(ok("get_dev_edit_history", {{"projectPath", project_path}}), json::array());

    // Set before the edit runs, so that `stamp` and the stored time are the same instant.
    const testing::FixedClock clock(testing::example_instant());
    const std::string stamp = now_rfc3339();
    ok("developmental_edit", edit_args("chapter", chapter_id));
    const std::string id = sql_text("SELECT id FROM dev_edit_history");
    // The title is looked up from the chapter, since the history row is given only its id.
    // Comparing the dump fixes the member order and the number formats.
    EXPECT_EQ(ok("get_dev_edit_history", {{"projectPath", project_path}}).dump(),
              R"([{"chapter_id":")" + chapter_id +
                  R"(","chapter_title":"One","content":"Dear author,",)"
                  R"("cost_usd":0.0042,"id":")" +
                  id +
                  R"(","model":"model-x","scope":"chapter",)"
                  R"("timestamp":")" +
                  stamp + R"(","tokens_used":120}])");

    // Rows not written by this system: a large count, a NULL model, a chapter id naming no chapter.
    sql("PRAGMA foreign_keys = OFF");
    // 5000000000 doesn't fit in 32 bits, so the count has to be read as a wider integer. The cost
    // is inserted as the integer 1 and comes back as 1.0.
    sql("INSERT INTO dev_edit_history (id, project_id, scope, chapter_id, content, tokens_used, cost_usd, "
        "model, created_at) VALUES ('big', ?1, 'manuscript', 'gone', 'Big.', 5000000000, 1, 'm', "
        "'2020-01-02')",
        {project_id});
    // Enforcement was off only to let the row name a chapter that doesn't exist.
    sql("PRAGMA foreign_keys = ON");
    sql("INSERT INTO dev_edit_history (id, project_id, scope, content, model, created_at) "
        "VALUES ('no-model', ?1, 'manuscript', 'Old.', NULL, '2020-01-03')",
        {project_id});
    // A text where the count belongs makes this row unreadable as an entry.
    sql("INSERT INTO dev_edit_history (id, project_id, scope, content, tokens_used, model, created_at) "
        "VALUES ('oldest', ?1, 'x', 'Older.', 'many', 'm', '2020-01-01')",
        {project_id});
    const json history = ok("get_dev_edit_history", {{"projectPath", project_path}});
    // Four rows are stored but two are listed: the one with a NULL model and the one with "many"
    // tokens are skipped without failing the whole list.
    ASSERT_EQ(history.size(), 2U) << history.dump();
    EXPECT_EQ(history[0]["id"], id);
    // An id without a matching chapter is kept and its title becomes null, so such a letter still
    // shows.
    EXPECT_EQ(history[1].dump(),
              R"({"chapter_id":"gone","chapter_title":null,"content":"Big.","cost_usd":1.0,"id":"big",)"
              R"("model":"m","scope":"manuscript","timestamp":"2020-01-02","tokens_used":5000000000})");
}

// A chapter's own letter goes when the chapter is deleted. The second edit was also given the
// chapter id, but its manuscript scope stored NULL, so nothing ties it to the chapter and it
// stays.
TEST_F(DevEditTest, DeletingAChapterKeepsItsWholeManuscriptLetters) {
    ok("developmental_edit", edit_args("chapter", chapter_id));
    ok("developmental_edit", edit_args("manuscript", chapter_id));
    ok("delete_chapter", {{"chapterId", chapter_id}, {"projectPath", project_path}});
    const json history = ok("get_dev_edit_history", {{"projectPath", project_path}});
    ASSERT_EQ(history.size(), 1U) << history.dump();
    EXPECT_EQ(history[0]["scope"], "manuscript");
    EXPECT_EQ(history[0]["chapter_id"], nullptr);
}

TEST_F(DevEditTest, HistoryReportsAFailureWhileReading) {
    // The view takes over the table's name, so the table has to go first.
    sql("DROP TABLE dev_edit_history");
    sql("CREATE VIEW dev_edit_history AS SELECT 'a' AS id, 'p' AS project_id, 'manuscript' AS scope, "
        "NULL AS chapter_id, json('not json') AS content, 1 AS tokens_used, 0.5 AS cost_usd, 'm' AS model, "
        "'2020-01-01' AS created_at");
    // `json('not json')` fails only while the query runs. Such an error must reach the caller and
    // not be skipped like a row with odd values or pass for an empty history.
    EXPECT_NE(error("get_dev_edit_history", {{"projectPath", project_path}}).find("malformed JSON"),
              std::string::npos);
}

// The message built with an empty letter serves as the template; a real letter must appear in it
// at one place and change nothing else.
TEST_F(DevEditTest, FollowUpSystemMessageCarriesTheLetterUnchanged) {
    const std::string empty = ai::follow_up_system_message("");
    ASSERT_EQ(empty.size(), 701U);
    EXPECT_TRUE(empty.starts_with("You are a developmental editor discussing your editorial feedback with "
                                  "the author. You previously provided the following developmental edit:\n"
                                  "\n---\n\n\n\n---\n\nNow the author has follow-up questions."));
    EXPECT_TRUE(empty.ends_with("\n\nRemember: The author already has your full editorial letter. They want "
                                "clarification and discussion, not a complete re-analysis."));
    EXPECT_NE(empty.find("\n- Avoid writing another full developmental edit - this is a CONVERSATION\n"),
              std::string::npos);
    // Contains the same "---" line that frames the letter, and a CRLF at the end, to show that
    // neither is escaped, trimmed or converted.
    const std::string letter_text = "Part one\n---\n\nPart two\r\n";
    const std::string with_letter = ai::follow_up_system_message(letter_text);
    // 147 is the offset where the letter goes in, right after the opening "---" and its blank
    // line. The text on both sides has to match the empty version exactly.
    EXPECT_EQ(with_letter, empty.substr(0, 147) + letter_text + empty.substr(147));
    EXPECT_TRUE(empty.substr(0, 147).ends_with("developmental edit:\n\n---\n\n"));
}

// An entry of the conversation is sent when it is an object whose `role` and `content` are both
// strings. Others are dropped without an error and the remaining ones keep their order.
TEST_F(DevEditTest, FollowUpSendsOnlyWellFormedTurns) {
    // The values themselves aren't judged: an unknown role and an empty content pass. Only the two
    // members go on, so `timestamp` is left behind.
    const struct {
        const char* name;
        json item;
        bool kept;
    } items[] = {
        {"a user turn", {{"role", "user"}, {"content", "First?"}, {"timestamp", "t1"}}, true},
        {"no content", {{"role", "user"}, {"timestamp", "t2"}}, false},
        {"numeric content", {{"role", "user"}, {"content", 5}}, false},
        {"a plain string", "Just text", false},
        {"null role", {{"role", nullptr}, {"content", "x"}}, false},
        {"an assistant turn", {{"content", "Answer."}, {"role", "assistant"}, {"timestamp", "t3"}}, true},
        {"another role", {{"role", "narrator"}, {"content", ""}}, true},
    };
    json conversation = json::array();
    sorted_json expected = sorted_json::array();
    for (const auto& row : items) {
        conversation.push_back(row.item);
        if (row.kept) {
            expected.push_back({{"content", row.item["content"]}, {"role", row.item["role"]}});
        }
    }
    const std::string system = sorted_json(ai::follow_up_system_message("The letter.")).dump();
    // The second pass gives an empty conversation, which must be sent as an empty array and not be
    // left out.
    for (const auto& [given, history] :
         {std::pair{conversation, expected}, std::pair{json::array(), sorted_json::array()}}) {
        EXPECT_EQ(ok("dev_edit_follow_up", follow_up_args(given)).dump(),
                  R"({"message":"Because.","tokens_used":9,"cost_usd":0.25,"model":"model-x","chat_id":""})");
        // `stream` is false, so the shared chat endpoint answers in one piece here. The letter is
        // found only inside the system message, and neither `editId` nor the project is sent.
        EXPECT_EQ(service.last_body(follow_up_path),
                  R"({"conversationHistory":)" + history.dump() +
                      R"(,"feature":"dev_edit_follow_up","message":"Why?",)"
                      R"("model":"model-x","stream":false,"systemMessage":)" +
                      system + "}");
        EXPECT_EQ(service.requests_to(follow_up_path).back().authorization,
                  std::string("Bearer ") + dev_edit_token);
    }
    // The edit's id is required even though the request doesn't contain it, so callers can't leave
    // it out.
    json without_edit = follow_up_args(json::array());
    without_edit.erase("editId");
    EXPECT_TRUE(error("dev_edit_follow_up", without_edit).ends_with("missing required key editId"));
}

// Judges answers as an edit does, with shorter error texts of its own. A message has to be a
// string, though an empty one will do.
TEST_F(DevEditTest, FollowUpAnswers) {
    const struct {
        const char* name;
        Script answer;
        std::optional<std::string> message;
        std::string error = "";
        // The error is only the start of the text.
        bool prefix = false;
    } cases[] = {
        {"an empty message", answer(R"({"message":""})"), ""},
        {"no message", answer(R"({"tokensUsed":3})"), std::nullopt, "Invalid response format"},
        {"message null", answer(R"({"message":null})"), std::nullopt, "Invalid response format"},
        {"not JSON", answer("nope"), std::nullopt, "Failed to parse response: ", true},
        {"401", answer(R"({"error":"Session expired"})", 401), std::nullopt,
         R"(VORLITH_ERR::401::AUTH_EXPIRED::Session expired::{"error":"Session expired"})"},
    };
    const testing::StderrCapture standard_error;
    const ai::DevEditFollowUp follow_up{.edit_content = "L",
                                        .conversation = json::array(),
                                        .message = "Q",
                                        .api_key = dev_edit_token,
                                        .model = "model-x"};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        service.script(follow_up_path, row.answer);
        // Clears what the previous row printed, so the block or the empty stream belongs to this
        // row.
        progress.str("");
        const Result<ChatResponse> response = ai::run_dev_edit_follow_up(follow_up, settings);
        if (row.message) {
            ASSERT_TRUE(response) << response.error().message;
            EXPECT_EQ(response->message, *row.message);
            // The answer holds no `tokensUsed` and no `cost`, and both are printed as zero instead
            // of failing the call.
            EXPECT_EQ(progress.str(), "\n💬 ===== DEV EDIT FOLLOW-UP =====\n📊 Model: model-x\n"
                                      "📥 Total tokens: 0\n💵 Total cost: $0.000000 ($0.0000¢)\n" +
                                          std::string(32, '=') + "\n\n");
        } else {
            ASSERT_FALSE(response);
            const std::string& message = response.error().message;
            // A parse error ends in words from the JSON library, so for that row only the
            // beginning is compared.
            EXPECT_EQ(row.prefix ? message.substr(0, row.error.size()) : message, row.error);
            EXPECT_EQ(progress.str(), "");
        }
    }
    EXPECT_TRUE(
        testing::secret_absent(dev_edit_token, {{"progress", progress.str()}, standard_error.output()}));
}

// Scaled to two seconds, an answer after 1.2 s arrives and one after 3.2 s does not.
TEST_F(DevEditTest, FollowUpWaitsSixHundredSecondsScaled) {
    // Multiplying 600 seconds by 2/600 gives a limit of two seconds. On that scale 1.2 seconds
    // stand for 360 and 3.2 seconds for 960.
    const ai::CallSettings scaled{.progress = progress, .timeout_scale = 2.0 / 600.0};
    const ai::DevEditFollowUp follow_up{.conversation = json::array(), .model = "m"};
    service.script(follow_up_path, Script{.body = R"({"message":"Late."})", .delay = 1200ms});
    const Result<ChatResponse> in_time = ai::run_dev_edit_follow_up(follow_up, scaled);
    ASSERT_TRUE(in_time) << in_time.error().message;
    EXPECT_EQ(in_time->message, "Late.");
    service.script(follow_up_path, Script{.body = R"({"message":"Too late."})", .delay = 3200ms});
    const Result<ChatResponse> too_late = ai::run_dev_edit_follow_up(follow_up, scaled);
    ASSERT_FALSE(too_late);
    // Running out of time is reported like any other transport failure; what follows the prefix
    // comes from the HTTP client and isn't compared.
    EXPECT_TRUE(too_late.error().message.starts_with("Backend request failed: ")) << too_late.error().message;
}

} // namespace
} // namespace vorlith
