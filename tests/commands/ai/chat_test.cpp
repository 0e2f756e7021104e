// SPDX-License-Identifier: MIT
#include "commands/ai/chat.hpp"

#include "diagnostics/logger.hpp"
#include "support/commands.hpp"
#include "support/fake_app.hpp"
#include "support/fake_service.hpp"
#include "support/fixed_clock.hpp"
#include "support/project_fixture.hpp"
#include "support/secret_check.hpp"
#include "support/test_log.hpp"
#include "utils/time.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vorlith {
namespace {

using namespace std::chrono_literals;
using testing::FakeService;
using testing::Script;
using testing::TestLog;

// Drives whole chat turns through the command dispatcher against a scripted HTTP fake, then checks
// what each turn leaves behind: the request body, the relayed events, the reply, the database
// rows, the log and the crash reports. A turn gathers context and history, posts them, relays the
// streamed pieces as events and finally stores the writer's message, the answer and the thread's
// totals. The tests therefore script the fake first, run the turn, and read the other places
// afterwards. Failures before the request must leave no trace there, while failures later keep the
// events already relayed but store no rows. History truncation is tested apart, as a plain
// function.
constexpr const char* chat_token = "sk-turn-secret-4711";
constexpr const char* chat_path = "/api/ai/chat";
// Compared with the whole reply, so the dash and the wording are part of what the interface
// receives.
constexpr const char* no_chat_id = "chat_id is required — create a chat before sending messages";

/// One event of a scripted answer.
std::string event(std::string_view data) {
    // The blank line is what ends a server-sent event. Data followed by a single newline stays
    // pending and is dropped when the stream ends.
    return "data: " + std::string(data) + "\n\n";
}

/// An answer streamed in these pieces, cut off without its end after `close_after` of them.
Script streamed(std::vector<std::string> pieces, std::optional<std::size_t> close_after = std::nullopt) {
    // With `close_after` empty the fake finishes the answer properly; with 3 and four pieces the
    // connection breaks after the third, which the turn must treat as a failure and not as an end.
    Script script{.content_type = "text/event-stream", .close_after = close_after};
    for (std::string& piece : pieces) {
        // Each piece becomes a chunk of its own and need not match an event, so a test can split a
        // single character over two chunks or put several events in one.
        script.chunks.push_back({0ms, std::move(piece)});
    }
    return script;
}

/// A complete answer: "Hel", "lo", then done with 42 tokens costing 0.0012.
Script hello_answer() {
    // The last event carries text and `done` together, so a turn that handled `done` first and
    // stopped would lose "lo". The two raw strings join into one JSON object inside one event.
    return streamed({event(R"({"content":"Hel"})"), event(R"({"content":"lo","done":true,"tokensUsed":42,)"
                                                          R"("cost":0.0012})")});
}

using Events = std::vector<std::pair<std::string, json>>;

// `json(piece)` makes the payload a JSON string, so comparing it with a relayed event also checks
// the payload's type.
std::pair<std::string, json> chunk(std::string_view piece) {
    return {"ai-stream-chunk", json(piece)};
}
// The completion event has a null payload; tokens and cost reach the caller through the reply
// instead.
const std::pair<std::string, json> complete = {"ai-stream-complete", nullptr};

// Gives each test a project with one empty thread and a fake service that answers "Hello". The
// tests change one thing at a time through `args`, run it with `turn`, and read back through
// `sent`, `thread` or the log. Time stands still unless a test moves `clock`, so stamps can be
// compared exactly.
class ChatTurnTest : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        // The log assertions read records through this shared instance, so a test must not go on
        // when it isn't registered.
        ASSERT_TRUE(log.registered);
        // Has to follow the base class's set-up, because the thread is created for `project_id` in
        // that project's database.
        chat_id = new_thread(project_id);
        // The report queue belongs to the shared log and may still hold entries from an earlier
        // test. Left there, they would be popped in place of the report that a failed write is
        // expected to queue.
        while (log.reports->try_pop()) {
        }
        log_mark = log.mark();
        // The default answer for tests that care about something other than the stream. A later
        // `script` call for the same path replaces it.
        service.script(chat_path, hello_answer());
    }

    // Goes through the real `create_chat` command, so the thread starts with the counters and
    // stamps the program itself gives it. Tests that compare totals take a fresh thread to start
    // from zero.
    std::string new_thread(const std::string& owner) {
        return ok("create_chat", {{"projectId", owner},
                                  {"projectPath", project_path},
                                  {"sessionId", "session"},
                                  {"title", "Pacing"}})["id"];
    }

    /// The turn's arguments on the fixture's thread, with `changes` applied (a null change removes the key
    /// when `remove` names it).
    json args(const json& changes = json::object(), const std::vector<std::string>& remove = {}) const {
        json arguments = {{"projectId", project_id},
                          {"projectPath", project_path},
                          {"message", "How is the pacing?"},
                          {"contextScope", "chapter"},
                          {"chapterId", nullptr},
                          {"apiKey", chat_token},
                          {"model", "model-x"},
                          {"chatId", chat_id},
                          {"includeStoryBible", false},
                          {"includeAuthorBlueprint", false}};
        // A null value is written as null and doesn't drop the key, which lets a test tell
        // `"chatId": null` from a missing `chatId`. Names not among the defaults are added.
        for (const auto& [name, value] : changes.items()) {
            arguments[name] = value;
        }
        // Runs after the changes, so a name in both lists ends up absent.
        for (const std::string& name : remove) {
            arguments.erase(name);
        }
        return arguments;
    }

    // Clears the events first, so `app.events` afterwards holds those of this turn alone. The
    // reply is returned whether the turn succeeded or not; callers check `ok` themselves.
    Reply turn(const json& arguments, std::string_view command = "ai_chat") {
        app.events.clear();
        return dispatcher.call(command, arguments, &app);
    }

    /// The requests the fake got at the chat endpoint.
    std::vector<testing::ReceivedRequest> chat_requests() const {
        // The same fake also receives crash reports, so counting all its requests would count more
        // than chat turns.
        std::vector<testing::ReceivedRequest> found;
        for (testing::ReceivedRequest& request : service.requests()) {
            if (request.path == chat_path) {
                found.push_back(std::move(request));
            }
        }
        return found;
    }

    /// The body of the last chat request.
    sorted_json sent() const {
        const std::vector<testing::ReceivedRequest> requests = chat_requests();
        // Without a request the result is a null value, because `back()` on an empty vector is
        // undefined. Parsing into `sorted_json` puts keys in order, so a test about the order of
        // keys as sent has to look at the raw body.
        return requests.empty() ? sorted_json() : sorted_json::parse(requests.back().body);
    }

    /// The thread with its messages, as the interface opens it.
    json thread(const std::string& id) {
        return ok("get_chat_by_id", {{"projectPath", project_path}, {"chatId", id}});
    }

    // Counts the rows of all threads, so zero means that nothing was stored anywhere in the
    // project.
    std::int64_t stored_messages() { return sql_number("SELECT count(*) FROM chat_messages"); }

    // Writes the text straight to the file that the chapter's row names. A turn that includes the
    // chapter has to read it from there.
    json chapter_with_text(std::string_view title, std::string_view text) {
        json chapter = new_chapter(title);
        put_file(project / chapter["file_path"].get<std::string>(), text);
        return chapter;
    }

    FakeService service;
    testing::FakeApp app;
    // A reference to one instance shared by the tests, which is why they take a mark before acting
    // and read only what was logged since.
    TestLog& log = TestLog::instance();
    // Holds the time fixed, so rows of different turns get equal stamps unless a test calls `set`.
    testing::FixedClock clock{testing::example_instant()};
    std::string chat_id;
    std::size_t log_mark = 0;
};

// The rule under test: while the contents add up to more than 24000 bytes and more than two
// entries remain, the oldest is dropped. The two newest stay whatever their size, and what remains
// keeps its order.
TEST(TruncateChatHistory, DropsTheOldestWhileTheContentsExceedTheLimitKeepingTwo) {
    // Sizes count repetitions of `unit`, not bytes: 8000 of the three-byte character make 24000
    // bytes. Roles alternate, starting with the user.
    const auto entries = [](std::vector<std::size_t> sizes, std::string_view unit = "a") {
        std::vector<ai::HistoryEntry> history;
        for (std::size_t index = 0; index < sizes.size(); ++index) {
            std::string content;
            for (std::size_t count = 0; count < sizes[index]; ++count) {
                content.append(unit);
            }
            history.push_back({index % 2 == 0 ? "user" : "assistant", content});
        }
        return history;
    };
    // The sizes 10, 8000, 8000, 8000, 1 show that dropping repeats: 24011 is too much, without the
    // 10 it is 24001 and still too much, and without the next entry it is 16001, which leaves
    // three. With three-byte characters, 1, 8000, 1 is 24006 bytes, though only 8002 characters,
    // so the oldest goes.
    const struct {
        const char* name;
        std::vector<ai::HistoryEntry> history;
        std::size_t kept;
    } cases[] = {
        {"24000 bytes in three entries stay whole", entries({8000, 8000, 8000}), 3},
        {"24001 bytes drop the oldest", entries({8001, 8000, 8000}), 2},
        {"a small oldest entry goes first, then enough fit", entries({10, 8000, 8000, 8000, 1}), 3},
        {"three of 20000: the two newest stay with 40000", entries({20000, 20000, 20000}), 2},
        {"two of 30000 both stay", entries({30000, 30000}), 2},
        {"8000 three-byte characters count 24000 bytes", entries({8000, 1}, "\xE2\x82\xAC"), 2},
        {"8000 three-byte characters and a third entry drop it", entries({1, 8000, 1}, "\xE2\x82\xAC"), 2},
        {"empty", {}, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::vector<ai::HistoryEntry> kept = ai::truncate_chat_history(row.history);
        ASSERT_EQ(kept.size(), row.kept);
        for (std::size_t index = 0; index < kept.size(); ++index) {
            // The survivors must be the tail of the input. With five entries and three kept, index
            // 0 is compared with entry 2 of the original.
            const ai::HistoryEntry& expected = row.history[row.history.size() - row.kept + index];
            EXPECT_EQ(kept[index].role, expected.role);
            EXPECT_EQ(kept[index].content, expected.content);
        }
    }
}

// Compares the body as text, which pins the key order, the absence of spaces and the set of
// members. A parsed comparison would accept another order or layout.
TEST_F(ChatTurnTest, SendsTheWholeRequestCompactWithSortedKeysAndTheEmptyManuscript) {
    const Reply reply = turn(args({{"contextScope", "full_manuscript"}}));
    ASSERT_TRUE(reply.ok) << reply.value().dump();
    const std::vector<testing::ReceivedRequest> requests = chat_requests();
    ASSERT_EQ(requests.size(), 1u);
    // The key given as `apiKey` travels in this header and isn't a member of the body.
    EXPECT_EQ(requests[0].authorization, std::string("Bearer ") + chat_token);
    EXPECT_EQ(requests[0].content_type, "application/json");
    // The project has no chapters yet, so `manuscriptContext` is an empty string but still
    // present; in the other scopes the member is missing. The prompt is dumped through
    // `sorted_json` to get the same JSON escaping as the request.
    EXPECT_EQ(requests[0].body, R"({"contextScope":"full_manuscript","conversationHistory":[],)"
                                R"("manuscriptContext":"","message":"How is the pacing?","model":"model-x",)"
                                R"("stream":true,"systemMessage":)" +
                                    sorted_json(ai::chat_system_prompt).dump() + "}");
}

// The system message is put together in a fixed order: prompt, lead-in, book context, blank line,
// current chapter. The lead-in appears only when at least one part follows it, so a turn without
// context sends the bare prompt.
TEST_F(ChatTurnTest, SendsTheContextTheWriterChose) {
    const json chapter = chapter_with_text("One", "Chapter text.\n");
    sql("INSERT INTO story_bible (id, project_id, full_content) VALUES ('b', ?1, 'Ann keeps the "
        "lighthouse.')",
        {project_id});
    const std::string prompt(ai::chat_system_prompt);
    const std::string book = "=== BOOK CONTEXT ===\nStory Bible:\nAnn keeps the lighthouse.";
    // The chapter's closing newline is kept, so the text goes out exactly as it is in the file.
    const std::string current = "=== CURRENT CHAPTER ===\nChapter text.\n";
    const std::string context = "\n\nHere is the context:\n\n";
    const json id = chapter["id"];
    // `manuscript` without a value means the member must be absent from the body, which is not the
    // same as empty. Scopes are matched exactly: "Chapter" and "selection" bring in no text even
    // with a valid chapter id, yet the turn still succeeds. In the manuscript scope the chapter
    // goes into its own member, followed by the separator even after the last chapter.
    const struct {
        const char* name;
        json changes;
        std::vector<std::string> remove;
        std::string system;
        std::optional<std::string> manuscript;
    } cases[] = {
        {"story bible and chapter",
         {{"includeStoryBible", true}, {"chapterId", id}},
         {},
         prompt + context + book + "\n\n" + current,
         std::nullopt},
        {"chapter alone, switches absent",
         {{"chapterId", id}},
         {"includeStoryBible", "includeAuthorBlueprint"},
         prompt + context + current,
         std::nullopt},
        {"an empty book context adds no part", {{"includeAuthorBlueprint", true}}, {}, prompt, std::nullopt},
        {"chapter scope without a chapter id", {{"includeStoryBible", false}}, {}, prompt, std::nullopt},
        {"\"Chapter\" is no scope",
         {{"contextScope", "Chapter"}, {"chapterId", id}},
         {},
         prompt,
         std::nullopt},
        {"\"selection\" is no scope",
         {{"contextScope", "selection"}, {"chapterId", id}},
         {},
         prompt,
         std::nullopt},
        {"the manuscript goes apart from the system message",
         {{"contextScope", "full_manuscript"}, {"chapterId", id}, {"includeStoryBible", true}},
         {},
         prompt + context + book,
         "Chapter text.\n\n---\n\n"},
    };
    // The rows share one thread, so the history grows with each turn. That doesn't disturb the
    // checks, which look at other members.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Reply reply = turn(args(row.changes, row.remove));
        ASSERT_TRUE(reply.ok) << reply.value().dump();
        const sorted_json body = sent();
        EXPECT_EQ(body["systemMessage"], row.system);
        // The scope is passed on as the caller gave it, even when it selects no text. `args` is
        // built again to supply the default "chapter" for rows that don't change it.
        EXPECT_EQ(body["contextScope"].get<std::string>(),
                  args(row.changes)["contextScope"].get<std::string>());
        if (row.manuscript) {
            EXPECT_EQ(body["manuscriptContext"], *row.manuscript);
        } else {
            EXPECT_FALSE(body.contains("manuscriptContext"));
        }
    }
}

// The chapter is read before the service is called, so a failure there costs no request and leaves
// neither events nor rows.
TEST_F(ChatTurnTest, AChapterThatCannotBeReadEndsTheTurnBeforeAnyRequest) {
    const json chapter = chapter_with_text("One", "text");
    // The target really exists, so the second error has to come from the path check and can't be a
    // plain missing file.
    put_file(temp.path() / "outside.md", "not the project's");
    sql("UPDATE chapters SET file_path = '../outside.md' WHERE id = ?1", {chapter["id"].get<std::string>()});
    const std::string missing = error("ai_chat", args({{"chapterId", "no-such-chapter"}}));
    EXPECT_EQ(missing, "Query returned no rows");
    const std::string outside = error("ai_chat", args({{"chapterId", chapter["id"]}}));
    EXPECT_TRUE(outside.starts_with("Refused file path \"../outside.md\"")) << outside;
    EXPECT_TRUE(chat_requests().empty());
    EXPECT_TRUE(app.events.empty());
    EXPECT_EQ(stored_messages(), 0);
}

// Two limits apply one after the other: first the newest twelve rows of the thread are taken, then
// the byte limit drops from the oldest end.
TEST_F(ChatTurnTest, HistoryIsTheNewestTwelveOldestFirstWithinTheByteLimit) {
    const std::string other = new_thread(project_id);
    // Fourteen rows share seven stamps, :00 to :06. Within a pair only the order of insertion
    // separates the user's row from the assistant's, so sorting by time alone wouldn't fix their
    // order.
    for (int index = 0; index < 14; ++index) {
        // Pairs share their time stamp, as a turn's two rows do; the assistant's is stored second.
        sql("INSERT INTO chat_messages (id, chat_id, project_id, role, content, created_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
            {"m" + std::to_string(index), chat_id, project_id, index % 2 == 0 ? "user" : "assistant",
             index == 2 ? std::string(30000, 'x') : "message " + std::to_string(index),
             "2026-01-01T00:00:0" + std::to_string(index / 2) + "+00:00"});
    }
    sql("INSERT INTO chat_messages (id, chat_id, project_id, role, content, created_at) "
        "VALUES ('o', ?1, ?2, 'user', 'elsewhere', '2025-01-01T00:00:00+00:00')",
        {other, project_id});
    ASSERT_TRUE(turn(args()).ok);
    sorted_json expected = sorted_json::array();
    // The newest twelve are m2..m13; m2 (30000 bytes) makes them too long and goes.
    for (int index = 3; index < 14; ++index) {
        // Eleven short entries remain, beginning with the assistant's message 3, so a history may
        // start with an answer whose question was dropped.
        expected.push_back({{"content", "message " + std::to_string(index)},
                            {"role", index % 2 == 0 ? "user" : "assistant"}});
    }
    EXPECT_EQ(sent()["conversationHistory"], expected);
    // `sent` sorts keys while parsing and so can't show their order; the raw body does.
    EXPECT_TRUE(chat_requests().back().body.find(R"({"content":"message 3","role":"assistant"})") !=
                std::string::npos);

    // Without a chat id the turn fails before anything is sent.
    const std::size_t sent_before = chat_requests().size();
    EXPECT_EQ(turn(args({{"chatId", nullptr}})).value(), no_chat_id);
    EXPECT_EQ(chat_requests().size(), sent_before);
    // `turn` emptied the list before the failing call, so an empty list means this call emitted
    // nothing.
    EXPECT_EQ(app.events, Events{});
}

// Each row scripts one answer and follows it to the events, the reply and the stored thread. A
// stream that ends properly is stored even without `done`, but only `done: true` emits the
// completion event. An error member, a broken connection, undecodable bytes or a failed status
// makes the turn fail and stores nothing.
TEST_F(ChatTurnTest, RelaysTheStreamAndStoresWhatItSays) {
    // "[DONE]" counts only when it is the event's whole data. One space after the colon belongs to
    // the format, so `data:  [DONE]` yields " [DONE]", and a second, empty `data:` line adds a
    // newline; both are ignored. After a real end the rest is dropped, so neither "b" nor "after"
    // is relayed. `tokensUsed` of 5 beside `done: false` doesn't count, the 7 beside `done: true`
    // does.
    const struct {
        const char* name;
        Script answer;
        Events events;
        // A failure's text (its start for transport failures), or none when the turn stores.
        std::optional<std::string> error;
        // The relayed pieces joined together, which is both the reply's message and the stored
        // answer. Rows with an error leave it empty and it isn't looked at.
        std::string text;
        // Stays 0 when the stream ends without `done`, and also for 12.0, because only a number
        // written as an integer is taken as a count.
        std::int32_t tokens = 0;
        double cost = 0;
    } cases[] = {
        {"pieces then done", hello_answer(), {chunk("Hel"), chunk("lo"), complete}, {}, "Hello", 42, 0.0012},
        {"[DONE] ends without completing",
         streamed({event(R"({"content":"a"})"), event("[DONE]"), event(R"({"content":"b"})")}),
         {chunk("a")},
         {},
         "a"},
        {"a marker with anything around it is ignored",
         streamed({event(R"({"content":"a"})"), "data:  [DONE]\n\ndata: [DONE]\ndata:\n\n",
                   event(R"({"content":"b"})")}),
         {chunk("a"), chunk("b")},
         {},
         "ab"},
        {"keep-alive text and comments are ignored",
         streamed({": ping\n\n", event("keep-alive"), event("[1,2]"), event(R"("text")"),
                   event(R"({"content":"a"})")}),
         {chunk("a")},
         {},
         "a"},
        {"empty and non-text content relay nothing",
         streamed({event(R"({"content":""})"), event(R"({"content":7})"), event(R"({"content":"a"})")}),
         {chunk("a")},
         {},
         "a"},
        {"done false or a string goes on",
         streamed({event(R"({"done":false,"tokensUsed":5})"), event(R"({"done":"true"})"),
                   event(R"({"content":"a"})"), event(R"({"done":true,"tokensUsed":7,"cost":1})"),
                   event(R"({"content":"after"})")}),
         {chunk("a"), complete},
         {},
         "a",
         7,
         1.0},
        {"an error string after two pieces",
         streamed({event(R"({"content":"a"})"), event(R"({"content":"b"})"),
                   event(R"({"error":"model overloaded","content":"c"})")}),
         {chunk("a"), chunk("b")},
         "model overloaded"},
        {"an empty error string", streamed({event(R"({"error":""})")}), {}, ""},
        {"a null error", streamed({event(R"({"error":null})")}), {}, "Unknown streaming error"},
        {"an error object", streamed({event(R"({"error":{"code":1}})")}), {}, "Unknown streaming error"},
        {"tokens written with a fraction count 0",
         streamed({event(R"({"done":true,"tokensUsed":12.0,"cost":0.5})")}),
         {complete},
         {},
         "",
         0,
         0.5},
        {"negative tokens are kept",
         streamed({event(R"({"done":true,"tokensUsed":-3})")}),
         {complete},
         {},
         "",
         -3},
        {"carriage returns and CRLF",
         streamed(
             {"data: {\"content\":\"a\"}\r\rdata: {\"content\":\"b\"}\r\n\r\ndata: {\"done\":true}\r\n\r\n"}),
         {chunk("a"), chunk("b"), complete},
         {},
         "ab"},
        {"a character split over two pieces",
         streamed({"data: {\"content\":\"caf\xC3", "\xA9\"}\n\n"}),
         {chunk("caf\xC3\xA9")},
         {},
         "caf\xC3\xA9"},
        {"an unterminated last event is dropped",
         streamed({event(R"({"content":"a"})"), R"(data: {"content":"b"})"
                                                "\n"}),
         {chunk("a")},
         {},
         "a"},
        {"a close after three pieces fails",
         streamed({event(R"({"content":"a"})"), event(R"({"content":"b"})"), event(R"({"content":"c"})"),
                   event(R"({"content":"d"})")},
                  3),
         {chunk("a"), chunk("b"), chunk("c")},
         "Backend request failed: "},
        {"an undecodable stream fails",
         streamed({event(R"({"content":"a"})"), "data: \xFF\n\n", event(R"({"content":"b"})")}),
         {chunk("a")},
         "Backend request failed: the stream is not valid UTF-8"},
        {"a failed status",
         Script{.status = 401, .body = R"({"error":"Session expired"})"},
         {},
         R"(VORLITH_ERR::401::AUTH_EXPIRED::Session expired::{"error":"Session expired"})"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A new thread for each row, so the stored totals are those of a single turn and no
        // history from an earlier row is sent.
        const std::string thread_id = new_thread(project_id);
        service.script(chat_path, row.answer);
        // Made anew in each pass, so a stream error printed for one row can't be found while
        // checking the next.
        const testing::StderrCapture stderr_capture;
        const Reply reply = turn(args({{"chatId", thread_id}}));
        const std::string errors = stderr_capture.output().text;
        EXPECT_EQ(app.events, row.events);
        const json stored = thread(thread_id);
        // Broken connections and undecodable streams share this prefix and must also be printed to
        // standard error. Error events and failed statuses must not be, so the check below works
        // in both directions.
        const bool transport_failure = row.error && row.error->starts_with("Backend request failed: ");
        EXPECT_EQ(errors.find("SSE stream error: ") != std::string::npos, transport_failure) << errors;
        if (row.error) {
            ASSERT_FALSE(reply.ok);
            const std::string text = reply.value().get<std::string>();
            // A broken connection fails with the HTTP client's own words after the prefix.
            const bool words_of_the_client = *row.error == "Backend request failed: ";
            // A row that gives only the prefix needs some further text after it; the other rows
            // must match in full.
            EXPECT_TRUE(words_of_the_client ? text.starts_with(*row.error) && text.size() > row.error->size()
                                            : text == *row.error)
                << text;
            // Pieces already relayed can't be taken back, but the database keeps neither the
            // question nor the partial answer.
            EXPECT_EQ(stored["messages"].size(), 0u);
            EXPECT_EQ(stored["message_count"], 0);
            continue;
        }
        ASSERT_TRUE(reply.ok) << reply.value().dump();
        EXPECT_EQ(reply.value(), (json{{"message", row.text},
                                       {"tokens_used", row.tokens},
                                       {"cost_usd", row.cost},
                                       {"model", "model-x"},
                                       {"chat_id", thread_id}}));
        ASSERT_EQ(stored["messages"].size(), 2u);
        // The writer's row comes first, so the answer is at index 1.
        const json& answer = stored["messages"][1];
        EXPECT_EQ(answer["role"], "assistant");
        EXPECT_EQ(answer["content"], row.text);
        EXPECT_EQ(answer["tokens_used"], row.tokens);
        EXPECT_EQ(answer["cost"], row.cost);
        EXPECT_EQ(stored["message_count"], 2);
        // With one turn in the thread the totals equal that turn's own numbers, so a negative
        // count of -3 shows up here too.
        EXPECT_EQ(stored["total_tokens"], row.tokens);
        EXPECT_EQ(stored["total_cost"], row.cost);
    }
}

// Two turns at the same instant show that both rows of a turn and the thread itself get one stamp,
// and that the totals add up instead of being replaced.
TEST_F(ChatTurnTest, StoresBothRowsAndTheTotalsUnderOneStamp) {
    const json chapter = chapter_with_text("One", "Chapter text.");
    // Moved after the thread was created in `SetUp`, so a stamp left over from its creation would
    // differ by 90 minutes and be noticed.
    clock.set(testing::example_instant() + 90min);
    const Reply reply = turn(args({{"chapterId", chapter["id"]}}));
    ASSERT_TRUE(reply.ok) << reply.value().dump();
    ASSERT_TRUE(turn(args({{"chapterId", chapter["id"]}, {"message", "And the ending?"}})).ok);
    const json stored = thread(chat_id);
    const std::string stamp = format_rfc3339_utc(testing::example_instant() + 90min);
    EXPECT_EQ(stored["last_message_at"], stamp);
    EXPECT_EQ(stored["updated_at"], stamp);
    EXPECT_EQ(stored["message_count"], 4);
    // Two answers of 42 tokens make 84, and twice 0.0012 makes 0.0024. The cost is a sum of
    // doubles, hence the comparison with a tolerance.
    EXPECT_EQ(stored["total_tokens"], 84);
    EXPECT_DOUBLE_EQ(stored["total_cost"].get<double>(), 0.0024);
    ASSERT_EQ(stored["messages"].size(), 4u);
    const json& user = stored["messages"][0];
    const json& answer = stored["messages"][1];
    EXPECT_EQ(user["role"], "user");
    EXPECT_EQ(user["content"], "How is the pacing?");
    // Model, tokens and cost are known for the answer only; the writer's row leaves them NULL.
    EXPECT_EQ(user["model"], nullptr);
    EXPECT_EQ(user["tokens_used"], nullptr);
    EXPECT_EQ(user["cost"], nullptr);
    EXPECT_EQ(answer["model"], "model-x");
    for (const json& message : stored["messages"]) {
        EXPECT_EQ(message["created_at"], stamp);
        EXPECT_EQ(message["chat_id"], chat_id);
        EXPECT_EQ(message["project_id"], project_id);
        EXPECT_EQ(message["chapter_id"], chapter["id"]);
        EXPECT_EQ(message["context_scope"], "chapter");
    }
    EXPECT_NE(user["id"], answer["id"]);
    // The second turn was sent the first one's rows, the writer's first.
    const sorted_json history = sent()["conversationHistory"];
    // Two entries, not three: the second turn's own question travels as `message` and isn't
    // repeated in the history.
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0]["role"], "user");
    EXPECT_EQ(history[1]["content"], "Hello");
}

// The chapter id is stored with the messages only if the scope isn't the full manuscript and the
// chapter belongs to the turn's project. In the other cases the turn still succeeds and stores
// NULL.
TEST_F(ChatTurnTest, StoresTheChapterOnlyWhenTheScopeAndTheProjectAgree) {
    const json own = chapter_with_text("One", "Chapter text.");
    // The same folder written with a trailing "/.", so a second project can be registered while
    // its chapter is created through the first one's path.
    const std::string other_project = add_project(project_path + "/.");
    const json foreign = ok("create_chapter", {{"projectId", other_project},
                                               {"projectPath", project_path},
                                               {"title", "Theirs"},
                                               {"parentId", nullptr}});
    const std::string warning = fmt::format("chapter_id {} not in project {}, saving without chapter FK",
                                            foreign["id"].get<std::string>(), project_id);
    // The foreign chapter is paired with "selection" because that scope reads no chapter text,
    // which lets the turn get as far as storing. Only that row warns; leaving the chapter out for
    // the manuscript scope or a null id is ordinary.
    const struct {
        const char* name;
        std::string scope;
        json chapter_id;
        json stored;
        bool warned;
    } cases[] = {
        {"the manuscript stores no chapter", "full_manuscript", own["id"], nullptr, false},
        {"a chapter of the project", "chapter", own["id"], own["id"], false},
        {"any scope keeps a chapter of the project", "selection", own["id"], own["id"], false},
        {"a chapter of another project", "selection", foreign["id"], nullptr, true},
        {"no chapter id", "chapter", nullptr, nullptr, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string thread_id = new_thread(project_id);
        const std::size_t mark = log.mark();
        ASSERT_TRUE(
            turn(args({{"chatId", thread_id}, {"contextScope", row.scope}, {"chapterId", row.chapter_id}}))
                .ok);
        const json stored = thread(thread_id);
        ASSERT_EQ(stored["messages"].size(), 2u);
        for (const json& message : stored["messages"]) {
            EXPECT_EQ(message["chapter_id"], row.stored);
            EXPECT_EQ(message["context_scope"], row.scope);
        }
        const std::string logged = log.since(mark);
        // Searches for level and module along with the text, and compares with `warned`, so a
        // warning that isn't expected fails the row as well.
        EXPECT_EQ(logged.find("] [WARN] [vorlith::commands::ai::chat_store] " + warning) != std::string::npos,
                  row.warned)
            << logged;
    }
}

// Makes each of the three writes of a save fail in turn. Whichever one fails, the earlier ones
// must be undone, the error logged, and one crash report sent.
TEST_F(ChatTurnTest, AFailedWriteStoresNothingLogsAndReportsIt) {
    // The report's `locale` member is compared below, so the variable it comes from has to be
    // fixed.
    const testing::ScopedEnvironment lang("LANG", "de_DE.UTF-8");
    const struct {
        const char* name;
        const char* trigger;
        const char* operation;
    } cases[] = {
        {"the writer's row", "BEFORE INSERT ON chat_messages WHEN NEW.role = 'user'",
         "insert user chat_message"},
        {"the answer's row", "BEFORE INSERT ON chat_messages WHEN NEW.role = 'assistant'",
         "insert assistant chat_message"},
        {"the thread's totals", "BEFORE UPDATE ON chats", "update chat stats"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The triggers share one name, so the one from the previous row has to go before the next
        // can be created.
        sql("DROP TRIGGER IF EXISTS refuse");
        // `RAISE(ABORT, ...)` fails the statement with exactly this text, which then turns up in
        // the reply, the log and the report. ABORT undoes only its own statement, so removing the
        // rows written before it is up to the code under test.
        sql(std::string("CREATE TRIGGER refuse ") + row.trigger +
            " BEGIN SELECT RAISE(ABORT, 'refused here'); END");
        const std::size_t mark = log.mark();
        // The fake keeps the reports of earlier rows, so the check is for one more than before.
        const std::size_t reports_before = testing::crash_report_bodies(service).size();
        const Reply reply = turn(args());
        EXPECT_EQ(reply.value(), "refused here");
        EXPECT_FALSE(reply.ok);
        // The answer is relayed in full, completion included, before the save is tried. The
        // interface has therefore seen it although the command fails.
        EXPECT_EQ(app.events, (Events{chunk("Hel"), chunk("lo"), complete}));
        EXPECT_EQ(stored_messages(), 0);
        // The trigger on `chats` fires after both messages were inserted; zero here and above
        // shows that all three writes stand or fall together.
        EXPECT_EQ(thread(chat_id)["message_count"], 0);
        const std::string message = std::string("SQLite ") + row.operation + " failed: refused here";
        EXPECT_NE(log.since(mark).find("] [ERROR] [vorlith::commands::ai::chat_store] " + message),
                  std::string::npos)
            << log.since(mark);
        // The logger's own report of the error record is queued besides the one sent at once.
        const std::optional<CrashReportPayload> forwarded = log.reports->try_pop();
        ASSERT_TRUE(forwarded);
        EXPECT_EQ(forwarded->message, message);
        const std::vector<testing::CapturedOutput> bodies = testing::crash_report_bodies(service);
        ASSERT_EQ(bodies.size(), reports_before + 1);
        // The members in their order, the absent ones left out.
        EXPECT_EQ(
            bodies.back().text,
            fmt::format(R"({{"source":"native-chat-save","message":"{}","appVersion":"0.1.2",)"
                        R"("platform":"linux","arch":"x86_64","locale":"de_DE.UTF-8","context":)"
                        R"({{"chapterId":null,"chatId":"{}","contextScope":"chapter","feature":"ai_chat",)"
                        R"("model":"model-x","operation":"save_chat_messages","projectId":"{}"}}}})",
                        message, chat_id, project_id));
        // The crash report is expected to be the newest request, and it must go out without the
        // chat's bearer token.
        const std::vector<testing::ReceivedRequest> requests = service.requests();
        EXPECT_FALSE(requests.back().authorization);
    }
}

// `ai_chat` and `ai_chat_stream` must behave alike down to the request bytes. The token is then
// searched for in the outputs that a successful, a rejected and a failed turn leave behind.
TEST_F(ChatTurnTest, BothNamesRunTheSameTurnAndTheTokenReachesOnlyTheService) {
    // A thread of its own for the second call; on the first thread the history would no longer be
    // empty and the bodies would differ.
    const std::string second = new_thread(project_id);
    const std::size_t mark = log.mark();
    const testing::StderrCapture stderr_capture;
    const Reply first = turn(args(), "ai_chat");
    // Copied now, because the next `turn` clears the list.
    const Events first_events = app.events;
    const std::string first_body = chat_requests().back().body;
    const Reply other = turn(args({{"chatId", second}}), "ai_chat_stream");
    ASSERT_TRUE(first.ok && other.ok) << first.value().dump() << other.value().dump();
    EXPECT_EQ(chat_requests().back().body, first_body);
    EXPECT_EQ(app.events, first_events);
    json expected = first.value();
    // The thread's id is the one member in which the two replies may differ.
    expected["chat_id"] = second;
    EXPECT_EQ(other.value(), expected);
    const json one = thread(chat_id);
    const json two = thread(second);
    for (const char* member : {"message_count", "total_tokens", "total_cost"}) {
        EXPECT_EQ(one[member], two[member]) << member;
    }
    for (std::size_t index = 0; index < 2; ++index) {
        // The ids are left out since they differ between rows by nature. `created_at` can be
        // compared because the clock stands still.
        for (const char* member :
             {"role", "content", "context_scope", "model", "tokens_used", "cost", "created_at"}) {
            EXPECT_EQ(one["messages"][index][member], two["messages"][index][member]) << member;
        }
    }

    // A key missing or of the wrong type stops the turn before anything is sent.
    const std::size_t sent_before = chat_requests().size();
    // The error names the command as it was called, so the alias appears in the text and not the
    // other name.
    EXPECT_EQ(error("ai_chat_stream", args({}, {"model"})),
              "invalid args `model` for command `ai_chat_stream`: command ai_chat_stream missing required "
              "key model");
    EXPECT_TRUE(error("ai_chat", args({{"includeStoryBible", "yes"}}))
                    .starts_with("invalid args `includeStoryBible` for command `ai_chat`: "));
    EXPECT_EQ(chat_requests().size(), sent_before);

    // A failed save is the path that writes an error to the log and sends a crash report, so it is
    // provoked here to have those outputs searched for the token too.
    sql("CREATE TRIGGER refuse BEFORE UPDATE ON chats BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const Reply failed = turn(args());
    EXPECT_FALSE(failed.ok);
    std::vector<testing::CapturedOutput> outputs = testing::crash_report_bodies(service);
    outputs.push_back(stderr_capture.output());
    outputs.push_back({"log", log.since(mark)});
    outputs.push_back({"events", json(app.events).dump()});
    outputs.push_back({"replies", first.value().dump() + other.value().dump() + failed.value().dump()});
    EXPECT_TRUE(testing::secret_absent(chat_token, outputs));
    // Confirms that the failing turn really carried the token, without which its absence elsewhere
    // would prove little.
    EXPECT_EQ(chat_requests().back().authorization, std::string("Bearer ") + chat_token);
}

} // namespace
} // namespace vorlith
