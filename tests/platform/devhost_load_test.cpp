// SPDX-License-Identifier: MIT
// Many writing calls at once on one project, posted over HTTP to the vorlith-devhost executable: every call
// lands, numbers and positions stay unique and the project database stays sound.
#include "core/json.hpp"
#include "db/sqlite.hpp"
#include "support/devhost_session.hpp"
#include "support/schema.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <latch>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vorlith::testing {
namespace {

/// How many calls are in flight at once.
constexpr int at_once = 16;

// One request: the command becomes the end of the URL path and `args` the JSON body.
struct Call {
    std::string command;
    sorted_json args;
};

// Status 0 marks a call that got no HTTP reply; the body then holds the client's error text.
struct Answer {
    int status = 0;
    sorted_json body;
};

/// The failures among `answers`, each as "{command}: {answer}", and how many of them name a locked
/// database.
struct Failures {
    std::vector<std::string> messages;
    int locked = 0;
};

// Pairs calls and answers by index, so `answers` needs at least as many entries as `calls`;
// `post_all` returns exactly as many.
Failures failures_of(const std::vector<Call>& calls, const std::vector<Answer>& answers) {
    Failures failures;
    for (std::size_t index = 0; index < calls.size(); ++index) {
        if (answers[index].status == 200) {
            continue;
        }
        const std::string text = answers[index].body.dump();
        failures.messages.push_back(calls[index].command + ": " + text);
        // A locked database is counted in addition to its message, so such a failure shows in both
        // fields.
        failures.locked += text.find("database is locked") != std::string::npos ? 1 : 0;
    }
    return failures;
}

/// A project in a fresh devhost, with `at_once` chapters to save and comment on.
class DevhostLoad : public ::testing::Test {
protected:
    // The project comes first because the later calls send its id.
    void SetUp() override {
        ASSERT_TRUE(host.started()) << host.announcement();
        project_id = host.call("create_project", {{"name", "Load"}, {"path", project_path}})["id"];
        for (int index = 0; index < at_once; ++index) {
            // Created one after another, before any worker runs, so the chapters take the
            // positions 0 to 15 in the order of this list.
            chapters.push_back(host.call("create_chapter", chapter_args(index))["id"]);
        }
        session_id =
            host.call("create_vibe_session", with({{"title", "Session"}, {"context", nullptr}}))["id"];
    }

    sorted_json with(const sorted_json& extra) const {
        sorted_json args = {{"projectId", project_id}, {"projectPath", project_path}};
        // `update` overwrites, so a key that `extra` shares with the project's arguments takes the
        // value from `extra`.
        args.update(extra);
        return args;
    }

    sorted_json chapter_args(int index) const {
        return with({{"title", numbered("Chapter {}", index)}, {"parentId", nullptr}});
    }

    /// `pattern` with its "{}" replaced by `index`.
    static std::string numbered(std::string_view pattern, int index) {
        std::string text(pattern);
        // Only the first "{}" is replaced: "Beat {}" with 3 gives "Beat 3". A pattern without one
        // makes `replace` throw.
        text.replace(text.find("{}"), 2, std::to_string(index));
        return text;
    }

    // One call of each writing family; `index` makes its values its own.
    Call version(int index) const {
        return {"create_version", with({{"description", numbered("draft {}", index)}, {"author", "Ann"}})};
    }
    // Adding 1000 keeps these titles apart from those made in SetUp, which end in 0 to 15.
    Call chapter(int index) const { return {"create_chapter", chapter_args(1000 + index)}; }
    // Every scene goes into the same chapter, so that parallel calls compete for its positions.
    Call scene(int index) const {
        return {"create_scene", with({{"chapterId", chapters[0]}, {"title", numbered("Scene {}", index)}})};
    }
    // The index wraps around the sixteen chapters: 100 saves into chapter 4, since 100 % 16 is 4.
    // Among the indexes 0 to 15 no two share a chapter, which makes the final text of each one
    // predictable.
    Call save(int index) const {
        return {"save_chapter_content",
                {{"chapterId", chapters[static_cast<std::size_t>(index % at_once)]},
                 {"projectPath", project_path},
                 {"content", numbered("# Chapter\n\nsaved words number {}", index)}}};
    }
    // The caller chooses the position here, unlike for chapters and scenes, where the server
    // assigns it.
    Call beat(int index) const {
        return {"create_story_beat",
                with({{"title", numbered("Beat {}", index)}, {"beatType", nullptr}, {"orderIndex", index}})};
    }
    // Built without `with`, because this call names the session in place of the project id.
    Call message(int index) const {
        return {"add_vibe_message",
                {{"sessionId", session_id},
                 {"projectPath", project_path},
                 {"role", "user"},
                 {"content", numbered("message {}", index)}}};
    }
    Call submission(int index) const {
        return {"create_query_submission", with({{"queryLetterId", nullptr},
                                                 {"agentName", numbered("Agent {}", index)},
                                                 {"agencyName", nullptr},
                                                 {"agentEmail", "agent@example.org"},
                                                 {"submissionDate", "2026-11-24"}})};
    }
    // `commentsJson` is a JSON text inside the JSON body: an array with one comment, dumped to a
    // string. Whoever reads it back has to parse it a second time.
    Call comments(int index) const {
        return {"save_chapter_comments",
                {{"projectPath", project_path},
                 {"chapterId", chapters[static_cast<std::size_t>(index % at_once)]},
                 {"commentsJson",
                  sorted_json::array({{{"id", numbered("c{}", index)}, {"text", "note"}}}).dump()}}};
    }
    Call isbn(int index) const {
        return {"add_isbn", with({{"isbn",
                                   {{"isbn", numbered("978-0-00-{}", index)},
                                    {"format", "ebook"},
                                    {"status", "available"},
                                    {"notes", ""}}}})};
    }
    // Needs no index, since each backup sends the same arguments. The destination lies beside the
    // project folder and not inside it.
    Call backup() const {
        return {"backup_project",
                {{"projectPath", project_path},
                 {"projectName", "Load"},
                 {"destDir", (home / "backups").string()},
                 {"keep", 0}}};
    }

    /// Posts `calls`, `at_once` in flight, each worker on a connection of its own; the answers in call
    /// order.
    std::vector<Answer> post_all(const std::vector<Call>& calls) {
        // Sized before the workers start: each one writes only to the elements whose index it
        // drew, so no lock is needed and nothing is reallocated meanwhile.
        std::vector<Answer> answers(calls.size());
        // The workers draw their calls from this one counter, so a slow call holds up its own
        // worker and the rest go on with the next ones.
        std::atomic<std::size_t> next{0};
        // Holds the workers back until all sixteen are ready, so that the first calls really meet.
        // The count has to equal the number of threads; with fewer threads they would wait
        // forever.
        std::latch start(at_once);
        std::vector<std::thread> workers;
        for (int worker = 0; worker < at_once; ++worker) {
            workers.emplace_back([&] {
                httplib::Client client("127.0.0.1", host.port());
                // Calls may have to wait for each other at the database. One that gets no answer
                // within 60 seconds ends up with status 0.
                client.set_read_timeout(60);
                start.arrive_and_wait();
                // `next++` hands out each index once, even when two workers ask together. Each
                // worker stops at its first index past the end, so for 16 calls the counter
                // finishes at 32.
                for (std::size_t index = next++; index < calls.size(); index = next++) {
                    const httplib::Result reply = client.Post("/ipc/" + calls[index].command,
                                                              {{"Authorization", "Bearer " + host.token()}},
                                                              calls[index].args.dump(), "application/json");
                    // Parses without exceptions, because one that left the thread function would
                    // end the whole test program. A body that is not JSON becomes a discarded
                    // value instead.
                    answers[index] =
                        reply ? Answer{reply->status, sorted_json::parse(reply->body, nullptr, false)}
                              : Answer{0, sorted_json(httplib::to_string(reply.error()))};
                }
            });
        }
        // The threads hold references to the locals above, so they have to finish before the
        // function returns. After the joins the answers can be read without a lock.
        for (std::thread& worker : workers) {
            worker.join();
        }
        return answers;
    }

    /// Posts `calls` and expects every one to succeed.
    std::vector<Answer> post_all_landing(const std::vector<Call>& calls) {
        std::vector<Answer> answers = post_all(calls);
        const Failures failures = failures_of(calls, answers);
        // Checked apart from the other failures, so that a report shows at once whether locking
        // was the cause. Both checks are non-fatal, as a function that returns a value cannot use
        // the ASSERT macros.
        EXPECT_EQ(failures.locked, 0) << "calls that met a locked database";
        EXPECT_EQ(failures.messages.size(), 0u) << ::testing::PrintToString(failures.messages);
        return answers;
    }

    /// `count` calls made by `make` from the indexes 0 to count - 1.
    static std::vector<Call> calls_of(int count, const std::function<Call(int)>& make) {
        // The calls are built in full before any is posted, so the builders read the fixture's
        // members while no worker is running.
        std::vector<Call> calls;
        for (int index = 0; index < count; ++index) {
            calls.push_back(make(index));
        }
        return calls;
    }

    /// The project database as another connection sees it.
    db::Connection database() const {
        // Opens the file while the devhost is still using it, so the queries see what has been
        // committed and not what a running call has yet to finish.
        Result<db::Connection> connection =
            db::Connection::open_existing(project_path + "/.manuscript/project.db");
        EXPECT_TRUE(connection) << connection.error().message;
        return std::move(connection).value();
    }

    std::int64_t count(std::string_view sql) {
        // A fresh connection for each count, so no earlier read can hold it to an older state of
        // the file.
        db::Connection connection = database();
        return query_number(connection, sql);
    }

    /// Every version number and position occurs once, and SQLite finds the file sound.
    void expect_unique_numbers_and_a_sound_file() {
        db::Connection connection = database();
        // The inner query gives one row for each value that occurs more than once: two versions
        // numbered 5 in one project would give a count of 1. Scenes are grouped by chapter because
        // their positions start again in each one.
        for (const char* duplicates : {"SELECT COUNT(*) FROM (SELECT 1 FROM versions GROUP BY project_id, "
                                       "version_number HAVING COUNT(*) > 1)",
                                       "SELECT COUNT(*) FROM (SELECT 1 FROM chapters GROUP BY project_id, "
                                       "order_index HAVING COUNT(*) > 1)",
                                       "SELECT COUNT(*) FROM (SELECT 1 FROM scenes GROUP BY chapter_id, "
                                       "order_index HAVING COUNT(*) > 1)"}) {
            EXPECT_EQ(query_number(connection, duplicates), 0) << duplicates;
        }
        // SQLite answers with the single row "ok" when it finds no problem, and otherwise with
        // descriptions of what is wrong.
        EXPECT_EQ(query_text(connection, "PRAGMA integrity_check"), "ok");
    }

    // Has to stay the first member: `host` and `project_path` are initialised from its path, and
    // since members are destroyed in reverse order, the host goes before the folder does.
    TempFolder home;
    DevhostSession host{home.path()};
    std::string project_path = (home.path() / "book").string();
    // The ids are kept as the JSON values the devhost returned and go back into later calls
    // unchanged.
    sorted_json project_id;
    sorted_json session_id;
    std::vector<sorted_json> chapters;
};

// `one_to(3)` gives 1, 2, 3: the numbers expected when none is skipped or given twice.
std::vector<std::int64_t> one_to(std::int64_t last) {
    std::vector<std::int64_t> numbers(static_cast<std::size_t>(last));
    std::iota(numbers.begin(), numbers.end(), 1);
    return numbers;
}

/// The values of `key` in the answers, sorted.
std::vector<std::int64_t> sorted_values(const std::vector<Answer>& answers, const char* key) {
    std::vector<std::int64_t> values;
    for (const Answer& answer : answers) {
        // A failed call may have no such key, so it is left out. The list is then too short and
        // the comparison in the test fails as well.
        if (answer.status == 200) {
            values.push_back(answer.body[key].get<std::int64_t>());
        }
    }
    // The answers stand in call order, while the server numbers the calls in whatever order they
    // reach it, so only the sorted values can be compared.
    std::sort(values.begin(), values.end());
    return values;
}

TEST_F(DevhostLoad, SixteenCallsAtOnceOfEachWritingFamilyAllLand) {
    const std::vector<Answer> versions =
        post_all_landing(calls_of(at_once, [&](int i) { return version(i); }));
    // The sixteen numbers have to be exactly 1 to 16, which also shows that the set-up made no
    // version of its own.
    EXPECT_EQ(sorted_values(versions, "version_number"), one_to(at_once));

    // Restores beside new versions: each restore's safety version takes a number of its own too.
    std::vector<Call> restores;
    for (int index = 0; index < at_once; ++index) {
        // Even indexes create a version and odd ones restore the first version, so eight calls of
        // each kind run together.
        restores.push_back(index % 2 == 0
                               ? version(100 + index)
                               : Call{"restore_version", with({{"versionId", versions[0].body["id"]}})});
    }
    post_all_landing(restores);
    // 16 versions from the first round, 8 new ones and 8 safety versions make 32. Count and
    // maximum are both 32, so with the check for duplicates at the end of the test there can be no
    // gap.
    EXPECT_EQ(count("SELECT COUNT(*) FROM versions"), 2 * at_once);
    EXPECT_EQ(count("SELECT MAX(version_number) FROM versions"), 2 * at_once);

    // The restores gave the chapters new ids; the families below work on the restored ones.
    chapters.clear();
    for (const sorted_json& row : host.call("get_chapters", with(sorted_json::object()))) {
        chapters.push_back(row["id"]);
    }
    // The builders index this list up to 15, so the test stops here when a chapter is missing.
    ASSERT_EQ(chapters.size(), static_cast<std::size_t>(at_once));

    const std::vector<Answer> created =
        post_all_landing(calls_of(at_once, [&](int i) { return chapter(i); }));
    std::vector<std::int64_t> positions(at_once);
    // The new chapters go on after the sixteen that exist, at the positions 16 to 31.
    std::iota(positions.begin(), positions.end(), at_once);
    EXPECT_EQ(sorted_values(created, "order_index"), positions);

    const std::vector<Answer> scenes = post_all_landing(calls_of(at_once, [&](int i) { return scene(i); }));
    std::vector<std::int64_t> scene_positions(at_once);
    // No scene was made in this chapter before, so the positions run from 0 to 15.
    std::iota(scene_positions.begin(), scene_positions.end(), 0);
    EXPECT_EQ(sorted_values(scenes, "order_index"), scene_positions);

    post_all_landing(calls_of(at_once, [&](int i) { return save(i); }));
    const sorted_json saved = host.call("get_chapters", with(sorted_json::object()));
    // `save(i)` wrote to `chapters[i]`, and the chapters created since then come after these
    // sixteen, so the first rows can be checked by index.
    for (int index = 0; index < at_once; ++index) {
        const sorted_json& row = saved.at(static_cast<std::size_t>(index));
        EXPECT_EQ(row["id"], chapters[static_cast<std::size_t>(index)]);
        // Read from the disk and not through a command: the file has to hold exactly the text sent
        // for this chapter, not one from another call.
        EXPECT_EQ(read_text(std::filesystem::path(project_path) / row["file_path"].get<std::string>()),
                  numbered("# Chapter\n\nsaved words number {}", index));
    }

    post_all_landing(calls_of(at_once, [&](int i) { return beat(i); }));
    EXPECT_EQ(host.call("get_story_beats", with(sorted_json::object())).size(),
              static_cast<std::size_t>(at_once));
    post_all_landing(calls_of(at_once, [&](int i) { return message(i); }));
    EXPECT_EQ(
        host.call("get_vibe_messages", {{"sessionId", session_id}, {"projectPath", project_path}}).size(),
        static_cast<std::size_t>(at_once));
    post_all_landing(calls_of(at_once, [&](int i) { return submission(i); }));
    EXPECT_EQ(host.call("get_query_submissions", with(sorted_json::object())).size(),
              static_cast<std::size_t>(at_once));

    post_all_landing(calls_of(at_once, [&](int i) { return comments(i); }));
    for (int index = 0; index < at_once; ++index) {
        const sorted_json stored =
            host.call("read_chapter_comments", {{"projectPath", project_path},
                                                {"chapterId", chapters[static_cast<std::size_t>(index)]}});
        // The command returns the comments as a string, so the text inside is parsed once more to
        // reach the id.
        EXPECT_EQ(sorted_json::parse(stored.get<std::string>())[0]["id"], numbered("c{}", index));
    }

    post_all_landing(calls_of(at_once, [&](int i) { return isbn(i); }));
    // A set drops repeated ids, so its size of 16 shows both that every entry is there and that no
    // two share an id.
    std::set<std::string> isbn_ids;
    for (const sorted_json& entry : host.call("get_isbns", with(sorted_json::object()))) {
        isbn_ids.insert(entry["id"].get<std::string>());
    }
    EXPECT_EQ(isbn_ids.size(), static_cast<std::size_t>(at_once));

    // A backup while saves run.
    std::vector<Call> saving = calls_of(at_once - 1, [&](int i) { return save(100 + i); });
    // Inserted at position 8, in the middle of the saves.
    saving.insert(saving.begin() + at_once / 2, backup());
    const std::vector<Answer> backed_up = post_all_landing(saving);
    // The answers keep the order of the calls, so the backup's answer is at position 8 as well.
    const sorted_json archive = backed_up[at_once / 2].body;
    // Comes before the keys are read, so an unexpected answer is printed instead of causing an
    // exception.
    ASSERT_TRUE(archive.is_object()) << archive.dump();
    EXPECT_TRUE(std::filesystem::exists(archive["path"].get<std::string>()));
    EXPECT_GT(archive["bytes"].get<std::int64_t>(), 0);

    expect_unique_numbers_and_a_sound_file();
}

TEST_F(DevhostLoad, AMixOfTwoHundredCallsAllLandWithEveryRowPresent) {
    // Ten entries, of which the first and the last both create versions, so versions come up twice
    // as often as the other families.
    const std::vector<std::function<Call(int)>> families = {[&](int i) { return version(i); },
                                                            [&](int i) { return chapter(i); },
                                                            [&](int i) { return scene(i); },
                                                            [&](int i) { return save(i); },
                                                            [&](int i) { return beat(i); },
                                                            [&](int i) { return message(i); },
                                                            [&](int i) { return submission(i); },
                                                            [&](int i) { return comments(i); },
                                                            [&](int i) { return isbn(i); },
                                                            [&](int i) {
                                                                return version(i);
                                                            }};
    std::vector<Call> mix;
    // Indexes 25, 75, 125 and 175 are backups. Each of them ends in 5, the turn of the messages,
    // so of 200 calls 40 are versions, 16 are messages and each other family gets 20.
    for (int index = 0; index < 200; ++index) {
        // Every fiftieth call is a backup; the others take the families in turn.
        mix.push_back(index % 50 == 25 ? backup()
                                       : families[static_cast<std::size_t>(index) % families.size()](index));
    }
    // Counted from the list itself, so the expectations below follow when the mix is changed.
    std::map<std::string, std::int64_t> posted;
    for (const Call& call : mix) {
        ++posted[call.command];
    }
    post_all_landing(mix);

    const sorted_json versions = host.call("get_versions", with(sorted_json::object()));
    // The mix holds no restores, so no safety versions are added to those created here.
    EXPECT_EQ(static_cast<std::int64_t>(versions.size()), posted["create_version"]);
    std::vector<std::int64_t> numbers;
    for (const sorted_json& summary : versions) {
        numbers.push_back(summary["version_number"].get<std::int64_t>());
    }
    std::sort(numbers.begin(), numbers.end());
    // The numbers are 1 to 40 without a gap or a repeat, although other writes ran in between.
    EXPECT_EQ(numbers, one_to(posted["create_version"]));
    // The sixteen chapters from the set-up count too: 16 + 20 gives 36. Saves and comments have no
    // count of their own here and are judged by their status alone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM chapters"), at_once + posted["create_chapter"]);
    EXPECT_EQ(count("SELECT COUNT(*) FROM scenes"), posted["create_scene"]);
    EXPECT_EQ(count("SELECT COUNT(*) FROM story_beats"), posted["create_story_beat"]);
    EXPECT_EQ(count("SELECT COUNT(*) FROM vibe_mode_messages"), posted["add_vibe_message"]);
    EXPECT_EQ(count("SELECT COUNT(*) FROM query_submissions"), posted["create_query_submission"]);
    EXPECT_EQ(host.call("get_isbns", with(sorted_json::object())).size(),
              static_cast<std::size_t>(posted["add_isbn"]));
    expect_unique_numbers_and_a_sound_file();
}

} // namespace
} // namespace vorlith::testing
