// SPDX-License-Identifier: MIT
#include "commands/chat_history.hpp"

#include "support/commands.hpp"
#include "support/fixed_clock.hpp"
#include "support/legacy_file.hpp"
#include "support/project_fixture.hpp"
#include "utils/time.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace vorlith {
namespace {

using namespace std::chrono;

/// 2026-03-05T10:11:12Z plus `later` seconds.
system_clock::time_point march_fifth(int later = 0) {
    // The date and the durations add up at seconds precision and widen without loss to the system
    // clock's finer ticks. So march_fifth(60) is 10:12:12 and march_fifth(3600 * 5) is 15:11:12 on
    // the same UTC day.
    return sys_days{2026y / 3 / 5} + 10h + 11min + 12s + seconds(later);
}

// Threads are created, read and changed through the commands, while rows that no command here
// stores, such as messages, damaged values and late timestamps, are written with plain SQL into
// the same database. Helpers that take an id as json accept a field of an earlier reply directly,
// and can also pass null.
class ChatThreads : public ProjectFixture {
protected:
    /// Creates a thread through the command; `title` absent when it is a discarded json.
    json new_chat(std::string_view session, const json& title = json::value_t::discarded,
                  const std::string& owner = {}) {
        // An empty owner selects the fixture's own project. The path stays the same for any owner,
        // so a thread of a second project lands in the same database.
        json args = {{"projectId", owner.empty() ? project_id : owner},
                     {"projectPath", project_path},
                     {"sessionId", session}};
        // A discarded value leaves the key out of the arguments, while a null title is sent as
        // JSON null. That keeps "absent" and "null" apart as two different inputs.
        if (!title.is_discarded()) {
            args["title"] = title;
        }
        return ok("create_chat", args);
    }

    /// Stores one message the way a chat turn does, with the thread's project.
    void add_message(const std::string& chat_id, const std::string& id, std::string_view role,
                     std::string_view created_at, const json& chapter_id = nullptr) {
        // Selecting from chats copies the project id from the thread's own row, so message and
        // thread cannot disagree; an unknown chat id selects no row and stores nothing. ?1 serves
        // twice, as the id and inside the content: id "a1" gets the content "text of a1".
        sql("INSERT INTO chat_messages (id, chat_id, project_id, chapter_id, role, content, created_at) "
            "SELECT ?1, id, project_id, ?2, ?3, 'text of ' || ?1, ?4 FROM chats WHERE id = ?5",
            {id,
             chapter_id.is_null() ? db::Param(nullptr) : db::Param(chapter_id.get_ref<const std::string&>()),
             role, created_at, chat_id});
    }

    json open_chat(const json& chat_id) {
        return ok("get_chat_by_id", {{"projectPath", project_path}, {"chatId", chat_id}});
    }

    json history(const json& chat_id, const std::string& owner = {}) {
        // A null chat id asks for the messages of the whole project, which lets tests look for
        // leftovers after a delete without naming a thread.
        return ok("get_chat_history", {{"projectId", owner.empty() ? project_id : owner},
                                       {"projectPath", project_path},
                                       {"chatId", chat_id}});
    }

    json session_list(std::string_view session) {
        // No project id is sent, so the answer can hold threads of several projects that share the
        // database.
        return ok("get_chats_by_session", {{"projectPath", project_path}, {"sessionId", session}});
    }

    std::int64_t count(std::string_view table) {
        // A table name cannot be a bound parameter in SQL, so it is pasted into the statement.
        // Pass literal table names only.
        return sql_number(fmt::format("SELECT COUNT(*) FROM {}", table));
    }
};

/// The values of one key across a list of records.
std::vector<std::string> field(const json& records, const char* key) {
    std::vector<std::string> values;
    for (const json& record : records) {
        // Strings are taken without their JSON quotes and other values as JSON text, so null
        // becomes "null" and 2 becomes "2". The key has to exist in each record, because
        // operator[] on a const json cannot insert a missing one.
        values.push_back(record[key].is_string() ? record[key].get<std::string>() : record[key].dump());
    }
    return values;
}

std::vector<std::string> keys_of(const json& record) {
    std::vector<std::string> keys;
    // Keys come out in the object's iteration order, and comparing the result as a vector makes
    // that order part of the check.
    for (const auto& [key, value] : record.items()) {
        keys.push_back(key);
    }
    return keys;
}

// The order matters twice: it is the key order expected in a reply, and its zero-based positions
// match the column indexes in the read errors tested further down, such as message_count at 4,
// total_tokens at 5 and created_at at 7.
const std::vector<std::string> chat_keys = {
    "id",           "project_id", "session_id", "title",      "message_count",
    "total_tokens", "total_cost", "created_at", "updated_at", "last_message_at"};

TEST_F(ChatThreads, CreateTakesTheTitleAsGivenAndOneStampForItsThreeTimes) {
    testing::FixedClock clock(march_fifth());
    // The title is held as json so that one table can express absent, null and text. Only the
    // first two get the default; an empty or blank-padded title counts as given and is stored
    // unchanged.
    const struct {
        const char* name;
        json title;
        const char* expected;
    } cases[] = {
        {"title absent", json::value_t::discarded, "New Chat - Mar 05, 2026"},
        {"title null", nullptr, "New Chat - Mar 05, 2026"},
        {"empty title", "", ""},
        {"blanks kept", "  Draft  ", "  Draft  "},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const json chat = new_chat("s1", row.title);
        EXPECT_EQ(keys_of(chat), chat_keys);
        // The id is generated, so only its length is checked here, and the comparison below takes
        // the id from the reply itself.
        EXPECT_EQ(chat["id"].get<std::string>().size(), 36u);
        EXPECT_EQ(chat, (json{{"id", chat["id"]},
                              {"project_id", project_id},
                              {"session_id", "s1"},
                              {"title", row.expected},
                              {"message_count", 0},
                              {"total_tokens", 0},
                              {"total_cost", 0.0},
                              {"created_at", "2026-03-05T10:11:12+00:00"},
                              {"updated_at", "2026-03-05T10:11:12+00:00"},
                              {"last_message_at", "2026-03-05T10:11:12+00:00"}}));
        // Comparing json numbers treats 0 and 0.0 as equal, so the record comparison above would
        // also accept an integer cost. The type needs its own check.
        EXPECT_TRUE(chat["total_cost"].is_number_float());

        // Opening returns the thread's record plus its messages. With that key removed it must
        // equal the reply to the creation, which shows that the reply matched what was stored.
        json opened = open_chat(chat["id"]);
        EXPECT_EQ(opened["messages"], json::array());
        opened.erase("messages");
        EXPECT_EQ(opened, chat);
    }
}

TEST_F(ChatThreads, DefaultTitleNamesEveryMonthInEnglish) {
    testing::FixedClock clock(march_fifth());
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The day is twice the month, from 2 to 24, so it is valid in each month and never equals the
    // month number. January gives "Jan 02" and December "Dec 24", which covers the zero padding
    // and would expose a swap of the two.
    for (unsigned month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        // The last moment of the UTC day still belongs to it.
        clock.set(sys_days{2031y / month / (month * 2)} + 23h + 59min + 59s + 999ms);
        EXPECT_EQ(new_chat("s")["title"],
                  fmt::format("New Chat - {} {:02}, 2031", months[month - 1], month * 2));
    }
}

TEST_F(ChatThreads, CreateForAnUnknownProjectStoresNothing) {
    // The expected text is SQLite's own constraint message, which reaches the caller unchanged.
    EXPECT_EQ(
        error("create_chat", {{"projectId", "nope"}, {"projectPath", project_path}, {"sessionId", "s"}}),
        "FOREIGN KEY constraint failed");
    EXPECT_EQ(count("chats"), 0);
}

TEST_F(ChatThreads, SessionListsLatestTurnFirstAcrossProjects) {
    testing::FixedClock clock(march_fifth());
    // The added "/." names the same folder with a different text, giving a second project whose
    // threads live in the same database as the first one's.
    const std::string other_project = add_project(project_path + "/.");
    const json first = new_chat("s1", "first");
    clock.set(march_fifth(60));
    const json second = new_chat("s1", "second", other_project);
    // This thread shares its timestamp with "second" but belongs to another session, so it must
    // not appear in the lists below.
    new_chat("s2", "elsewhere");
    EXPECT_EQ(field(session_list("s1"), "title"), (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(session_list("s1")[0], second);

    // A turn stored in the older thread moves it up; a rename moves only updated_at.
    sql("UPDATE chats SET last_message_at = '2026-03-05T11:00:00+00:00' WHERE id = ?1",
        {first["id"].get<std::string>()});
    // The rename happens at 15:11:12, later than both threads' last messages, at 11:00:00 and
    // 10:12:12. If the list were sorted by updated_at, the renamed thread would come first.
    clock.set(march_fifth(3600 * 5));
    EXPECT_EQ(
        ok("update_chat_title", {{"projectPath", project_path}, {"chatId", second["id"]}, {"title", ""}}),
        nullptr);
    // The empty title is stored as given, with no return to the default. The renamed thread stays
    // second because its last_message_at has not moved.
    const json listed = session_list("s1");
    EXPECT_EQ(field(listed, "title"), (std::vector<std::string>{"first", ""}));
    EXPECT_EQ(listed[1]["updated_at"], "2026-03-05T15:11:12+00:00");
    EXPECT_EQ(listed[1]["last_message_at"], second["last_message_at"]);
    EXPECT_EQ(session_list("nobody"), json::array());
}

TEST_F(ChatThreads, UnknownIdsAreNoErrorExceptForOpening) {
    const json kept = new_chat("s1", "kept");
    add_message(kept["id"], "m1", "user", "2026-01-01T00:00:00+00:00");
    testing::TempFolder empty;
    const std::string without_database = (empty / "fresh").string();
    // The same calls run against a database that holds a thread and against a folder that starts
    // without one, and both must give the same answers.
    for (const std::string& path : {project_path, without_database}) {
        SCOPED_TRACE(path);
        const json id = {{"projectPath", path}, {"chatId", "nope"}};
        const json session = {{"projectPath", path}, {"sessionId", "nope"}};
        // Opening has to return one record, so a missing row is an error. The changes and lists
        // below take zero matching rows as a normal result: null, 0 or an empty array.
        EXPECT_EQ(error("get_chat_by_id", id), "Query returned no rows");
        EXPECT_EQ(ok("update_chat_title", {{"projectPath", path}, {"chatId", "nope"}, {"title", "t"}}),
                  nullptr);
        EXPECT_EQ(ok("delete_chat", id), nullptr);
        EXPECT_EQ(ok("delete_all_chats_for_session", session), 0);
        EXPECT_EQ(ok("get_chats_by_session", session), json::array());
        EXPECT_EQ(ok("get_chat_history", {{"projectId", "nope"}, {"projectPath", path}, {"chatId", "nope"}}),
                  json::array());
    }
    // The project id is valid in the fixture's database but has no row in this other one, so the
    // foreign key rejects the thread. Projects are known per database.
    EXPECT_EQ(error("create_chat",
                    {{"projectId", project_id}, {"projectPath", without_database}, {"sessionId", "s"}}),
              "FOREIGN KEY constraint failed");
    // The renames and deletes with unknown ids must not have touched the existing thread or its
    // message.
    EXPECT_EQ(open_chat(kept["id"])["title"], "kept");
    EXPECT_EQ(count("chat_messages"), 1);
}

TEST_F(ChatThreads, DeletingASessionAnswersTheThreadsDeletedAndTakesTheirMessages) {
    const json a = new_chat("s1");
    const json b = new_chat("s1");
    const json c = new_chat("s2");
    add_message(a["id"], "a1", "user", "2026-01-01T00:00:01+00:00");
    add_message(b["id"], "b1", "user", "2026-01-01T00:00:02+00:00");
    add_message(c["id"], "c1", "user", "2026-01-01T00:00:03+00:00");
    const json session = {{"projectPath", project_path}, {"sessionId", "s1"}};
    // The answer is the number of threads removed, here a and b. Repeating the call finds nothing
    // left and answers 0, not an error.
    EXPECT_EQ(ok("delete_all_chats_for_session", session), 2);
    EXPECT_EQ(ok("delete_all_chats_for_session", session), 0);
    // Reading the whole project would also show a1 or b1 if they had outlived their threads.
    EXPECT_EQ(field(history(nullptr), "id"), std::vector<std::string>{"c1"});
    EXPECT_EQ(field(session_list("s2"), "id"), std::vector<std::string>{c["id"]});
}

TEST_F(ChatThreads, DeletingAThreadTakesItsMessagesOrNothing) {
    const json doomed = new_chat("s1");
    const json kept = new_chat("s1");
    add_message(doomed["id"], "d1", "user", "2026-01-01T00:00:01+00:00");
    add_message(kept["id"], "k1", "user", "2026-01-01T00:00:02+00:00");
    EXPECT_EQ(ok("delete_chat", {{"projectPath", project_path}, {"chatId", doomed["id"]}}), nullptr);
    EXPECT_EQ(field(history(nullptr), "id"), std::vector<std::string>{"k1"});
    EXPECT_EQ(count("chats"), 1);

    // When the thread's own delete fails, its messages stay with it.
    sql("CREATE TRIGGER keep_chats BEFORE DELETE ON chats BEGIN SELECT RAISE(ABORT, 'chats are kept'); END");
    // The trigger aborts the delete on chats with its own text, which becomes the command's error.
    // The message k1 must still be there afterwards, so removing messages and removing their
    // thread have to succeed or fail together.
    EXPECT_EQ(error("delete_chat", {{"projectPath", project_path}, {"chatId", kept["id"]}}),
              "chats are kept");
    EXPECT_EQ(field(open_chat(kept["id"])["messages"], "id"), std::vector<std::string>{"k1"});
}

TEST_F(ChatThreads, HistoryOfAThreadOrOfTheWholeProject) {
    const std::string other_project = add_project(project_path + "/.");
    const json a = new_chat("s1");
    const json b = new_chat("s2");
    const json foreign = new_chat("s1", "theirs", other_project);
    // Messages are stored out of time order, a2 before a1, so the expected lists can only come
    // from sorting by created_at.
    add_message(a["id"], "a2", "assistant", "2026-01-01T00:00:03+00:00");
    add_message(b["id"], "b1", "user", "2026-01-01T00:00:02+00:00");
    add_message(a["id"], "a1", "user", "2026-01-01T00:00:01+00:00");
    add_message(foreign["id"], "f1", "user", "2026-01-01T00:00:00+00:00");
    const struct {
        const char* name;
        json chat_id;
        std::vector<std::string> expected;
    } cases[] = {
        {"no thread: the project's messages interleaved by time", nullptr, {"a1", "b1", "a2"}},
        {"one thread", a["id"], {"a1", "a2"}},
        {"empty id", "", {}},
        {"a thread of another project", foreign["id"], {"f1"}},
    };
    // Each row sends the fixture's project id. With a null thread that id selects the messages, so
    // f1 is left out although it is the oldest. With a thread id the thread alone decides, so f1
    // is returned. An empty string is an id that matches nothing, not a request for the whole
    // project.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(field(history(row.chat_id), "id"), row.expected);
    }
    // Absent like null.
    EXPECT_EQ(field(ok("get_chat_history", {{"projectId", project_id}, {"projectPath", project_path}}), "id"),
              (std::vector<std::string>{"a1", "b1", "a2"}));
    // Columns that add_message leaves unset appear as null and are not dropped from the record.
    EXPECT_EQ(history(a["id"])[0], (json{{"id", "a1"},
                                         {"chat_id", a["id"]},
                                         {"project_id", project_id},
                                         {"chapter_id", nullptr},
                                         {"role", "user"},
                                         {"content", "text of a1"},
                                         {"context_scope", nullptr},
                                         {"model", nullptr},
                                         {"tokens_used", nullptr},
                                         {"cost", nullptr},
                                         {"created_at", "2026-01-01T00:00:01+00:00"}}));
}

TEST_F(ChatThreads, MessagesOfOneInstantComeBackInStoringOrder) {
    const json chat = new_chat("s1");
    std::vector<std::string> stored;
    for (int turn = 0; turn < 50; ++turn) {
        // Ids fall as they are stored, so neither id nor role order can pass for storing order.
        for (const char* role : {"user", "assistant"}) {
            // The number is built before the push, so ids run from m999 for the first message down
            // to m900 for the hundredth.
            stored.push_back(fmt::format("m{:03}", 999 - stored.size()));
            add_message(chat["id"], stored.back(), role, "2026-01-01T00:00:00+00:00");
        }
    }
    // Three ways to read the same messages: inside an opened thread, by thread and by project.
    // With all timestamps equal, each has to fall back on storing order.
    for (const json& messages : {open_chat(chat["id"])["messages"], history(chat["id"]), history(nullptr)}) {
        EXPECT_EQ(field(messages, "id"), stored);
        ASSERT_EQ(messages.size(), 100u);
        for (std::size_t i = 0; i < messages.size(); ++i) {
            // Turns were stored as user then assistant, so even positions are the user's. Sorting
            // by role would put all assistant messages first.
            EXPECT_EQ(messages[i]["role"], i % 2 == 0 ? "user" : "assistant") << i;
        }
    }
}

TEST_F(ChatThreads, ChapterAndProjectDeletesReachTheMessages) {
    const json chapter = new_chapter("Snow");
    const json chat = new_chat("s1");
    add_message(chat["id"], "m1", "user", "2026-01-01T00:00:00+00:00", chapter["id"]);
    EXPECT_EQ(history(nullptr)[0]["chapter_id"], chapter["id"]);
    // The row is deleted with plain SQL, so the database itself has to clear the reference. The
    // message survives and only its chapter_id turns null.
    sql("DELETE FROM chapters WHERE id = ?1", {chapter["id"].get<std::string>()});
    EXPECT_EQ(history(nullptr)[0]["chapter_id"], nullptr);

    // Deleting the project, by contrast, removes its threads and their messages.
    sql("DELETE FROM projects WHERE id = ?1", {project_id});
    EXPECT_EQ(count("chats"), 0);
    EXPECT_EQ(count("chat_messages"), 0);
}

TEST_F(ChatThreads, OpeningWritesTheTextItsRecordsSerializeTo) {
    const json chat = new_chat("s1", "Quotes \"and\" \xE2\x80\x9Cmore\xE2\x80\x9D");
    const std::string chat_id = chat["id"];
    const std::string chapter_id = new_chapter("One")["id"];
    // The content, and context_scope, model and tokens_used, as SQL.
    const struct {
        // Content and extras are SQL expressions pasted into the statement, which allows NULL,
        // control characters through char() and raw bytes through CAST. The cost is a bound
        // parameter, so the double arrives without passing through decimal text.
        const char* content;
        const char* extras;
        double cost;
    } messages[] = {
        {"'Say \"hi\"' || char(10, 9) || 'then \\ leave'", "NULL, NULL, NULL", 0.1},
        {"'caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80' || char(1, 31, 127)", "'chapter', 'model-x', 420", 1.0},
        {"CAST(x'61ff62eda080' AS TEXT)", "'project', NULL, 0", 1e-7},
        {"''", "NULL, 'model-y', -3", 0.0021},
    };
    for (std::size_t index = 0; index < std::size(messages); ++index) {
        sql(fmt::format("INSERT INTO chat_messages (id, chat_id, project_id, content, context_scope, model, "
                        "tokens_used, role, cost, created_at) VALUES (?1, ?2, ?3, {}, {}, 'assistant', ?4, "
                        "'2026-01-01T00:00:00+00:00')",
                        messages[index].content, messages[index].extras),
            {fmt::format("m{}", index), chat_id, project_id, messages[index].cost});
    }
    // One message gets a chapter, so the compared text holds both a set and a null chapter_id.
    sql("UPDATE chat_messages SET chapter_id = ?1 WHERE id = 'm1'", {chapter_id});
    // The count and tokens fit the four messages: 420 + 0 - 3 = 417. The cost is what 0.1 + 0.2
    // gives in a double and needs all 17 digits to read back as the same value.
    sql("UPDATE chats SET total_cost = 0.30000000000000004, total_tokens = 417, message_count = 4");

    // The expected record is put together from two other commands, with messages added as the last
    // key. The three commands must therefore agree on values and on key order.
    json expected = session_list("s1")[0];
    expected["messages"] = history(chat_id);
    ASSERT_EQ(expected["messages"].size(), std::size(messages));
    // Calling the dispatcher directly gives access to the reply's text. Comparing text also covers
    // escaping, number formatting and key order, which a comparison of parsed values could miss.
    const Reply opened =
        dispatcher.call("get_chat_by_id", json{{"projectPath", project_path}, {"chatId", chat_id}});
    ASSERT_TRUE(opened.ok) << opened.text;
    EXPECT_EQ(opened.text, serialize(expected));
    // Bytes that are not valid UTF-8 each become one U+FFFD: ff gives one, and the three bytes ed
    // a0 80, an encoded surrogate, give three. The literal is split before "b" because b is a hex
    // digit and would otherwise extend the \xBD escape.
    EXPECT_EQ(opened.value()["messages"][2]["content"], "a\xEF\xBF\xBD"
                                                        "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(ChatThreads, AnUnreadableRowFailsTheWholeCommand) {
    const json good = new_chat("s1", "good");
    const json bad = new_chat("s1", "bad");
    add_message(good["id"], "m1", "assistant", "2026-01-01T00:00:00+00:00");
    // Indexes in the expected errors are zero-based positions in the record, so tokens_used is 8
    // in a message. The integers lie one step outside the signed 32-bit range, which runs from
    // -2147483648 to 2147483647.
    const struct {
        const char* name;
        const char* damage;
        const char* command;
        json args;
        const char* expected;
    } cases[] = {
        {"NULL created_at",
         "UPDATE chats SET created_at = NULL WHERE title = 'bad'",
         "get_chats_by_session",
         {{"projectPath", project_path}, {"sessionId", "s1"}},
         "Invalid column type Null at index: 7, name: created_at"},
        {"total_tokens past 32 bits",
         "UPDATE chats SET total_tokens = 2147483648 WHERE title = 'bad'",
         "get_chat_by_id",
         {{"projectPath", project_path}, {"chatId", bad["id"]}},
         "Integer 2147483648 out of range at index 5"},
        {"message_count as text",
         "UPDATE chats SET message_count = 'two' WHERE title = 'bad'",
         "get_chats_by_session",
         {{"projectPath", project_path}, {"sessionId", "s1"}},
         "Invalid column type Text at index: 4, name: message_count"},
        {"a message's tokens past 32 bits",
         "UPDATE chat_messages SET tokens_used = -2147483649",
         "get_chat_history",
         {{"projectId", project_id}, {"projectPath", project_path}},
         "Integer -2147483649 out of range at index 8"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Both updates undo the previous row's damage, so each case starts from readable rows. The
        // call before the damage shows that the command works with the same arguments, which ties
        // the error to the damaged value.
        sql("UPDATE chats SET created_at = '2026-01-01', total_tokens = 0, message_count = 0");
        sql("UPDATE chat_messages SET tokens_used = 1");
        ok(row.command, row.args);
        sql(row.damage);
        // A list fails as a whole even though the thread "good" is still readable; no partial
        // result is returned.
        EXPECT_EQ(error(row.command, row.args), row.expected);
    }
}

TEST(ChatThreadsOfOlderDatabases, MessagesFromBeforeThreadsOpenAsOneThread) {
    // The old database has to exist before a command opens it, so this test builds the file itself
    // and does not use the fixture. Declared first, the file is also destroyed last, after the
    // harness.
    testing::LegacyFile file(std::string(testing::legacy_projects) +
                             std::string(testing::legacy_chat_messages));
    testing::CommandHarness commands;
    const json thread = commands.value("get_chat_by_id",
                                       {{"projectPath", file.project_path()}, {"chatId", "chat-p1-legacy"}});
    EXPECT_EQ(thread["title"], "Previous Conversations");
    EXPECT_EQ(thread["session_id"], "session-legacy-p1");
    EXPECT_EQ(thread["message_count"], 2);
    EXPECT_EQ(thread["total_tokens"], 42);
    // Times from the old file keep their own format, with a space and no offset; they are not
    // rewritten to the form used for new threads.
    EXPECT_EQ(thread["created_at"], "2024-03-01 09:00:00");
    EXPECT_EQ(thread["last_message_at"], "2024-03-02 10:00:00");
    ASSERT_EQ(thread["messages"].size(), 2u);
    EXPECT_EQ(thread["messages"][0], (json{{"id", "m1"},
                                           {"chat_id", "chat-p1-legacy"},
                                           {"project_id", "p1"},
                                           {"chapter_id", "c1"},
                                           {"role", "user"},
                                           {"content", "Is the snow too much?"},
                                           {"context_scope", "chapter"},
                                           {"model", nullptr},
                                           {"tokens_used", 12},
                                           {"cost", nullptr},
                                           {"created_at", "2024-03-01 09:00:00"}}));
    EXPECT_EQ(thread["messages"][1]["id"], "m2");
    EXPECT_EQ(thread["messages"][1]["model"], nullptr);
    EXPECT_EQ(thread["messages"][1]["cost"], nullptr);
}

} // namespace
} // namespace vorlith
