// SPDX-License-Identifier: MIT
#include "commands/version/version.hpp"

#include "support/fixed_clock.hpp"
#include "support/project_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <numeric>
#include <optional>
#include <thread>

namespace vorlith {
namespace {

using namespace std::chrono_literals;

// Drives the version commands, which copy all chapters of a project into one numbered JSON
// snapshot and later list, fetch or delete such copies. A snapshot draws on two sources, the text
// from the chapter's file and the title, order and word count from its row, and chapter_with sets
// file and count apart so that a test can tell them from each other. The clock stands still unless
// a test moves it, so versions usually share a time and their order has to come from their
// numbers. The last test skips the command layer and calls create_version from several threads at
// once.
class Versions : public ProjectFixture {
protected:
    json take(std::string_view description = "draft", std::string_view author = "Ann") {
        return ok("create_version", {{"projectId", project_id},
                                     {"projectPath", project_path},
                                     {"description", description},
                                     {"author", author}});
    }

    json list() { return ok("get_versions", {{"projectId", project_id}, {"projectPath", project_path}}); }

    // Keeps the order of the listing, so a comparison with the result checks the descending order
    // as well as which numbers exist.
    std::vector<std::int32_t> numbers() {
        std::vector<std::int32_t> found;
        for (const json& summary : list()) {
            found.push_back(summary["version_number"]);
        }
        return found;
    }

    // Sends the version id and the project path but no project id. It also passes for a version
    // that is already gone, since the command reports no error then.
    void remove(const json& version) {
        ok("delete_version", {{"versionId", version["id"]}, {"projectPath", project_path}});
    }

    /// A chapter whose file holds `text` and whose row counts `words`.
    json chapter_with(std::string_view title, std::string_view text, std::int32_t words) {
        // Writing the file and the count directly avoids a save, so the count need not fit the
        // text. The returned object dates from before the update: its id and file_path hold, but
        // its word_count is not the one given here.
        json chapter = new_chapter(title);
        put_file(project / chapter["file_path"].get<std::string>(), text);
        sql("UPDATE chapters SET word_count = ?1 WHERE id = ?2", {words, chapter["id"].get<std::string>()});
        return chapter;
    }

    testing::FixedClock clock{testing::example_instant()};
};

TEST_F(Versions, TakesNumberedCopiesOfEveryChapterInReadingOrder) {
    // The chapters are created in the order C, A, B and then given the indexes 2, 0 and 1, so the
    // order of creation cannot pass for the reading order.
    const json c = chapter_with("C", "# C\n\nthird", 1);
    const json a = chapter_with("A", "# A\n\n\"quoted\"\ttext", 2);
    const json b = chapter_with("B", "# B\n\nсекунда", 3);
    sql("UPDATE chapters SET order_index = ?1 WHERE id = ?2", {2, c["id"].get<std::string>()});
    sql("UPDATE chapters SET order_index = ?1 WHERE id = ?2", {0, a["id"].get<std::string>()});
    sql("UPDATE chapters SET order_index = ?1 WHERE id = ?2", {1, b["id"].get<std::string>()});
    const json scene = new_scene(a["id"], "Night");
    ok("save_scene_content",
       {{"sceneId", scene["id"]}, {"projectPath", project_path}, {"content", "scene text stays out"}});

    const json version = take("first draft", "Ann");
    EXPECT_EQ(version["version_number"], 1);
    EXPECT_EQ(version["project_id"], project_id);
    EXPECT_EQ(version["description"], "first draft");
    EXPECT_EQ(version["author"], "Ann");
    EXPECT_EQ(version["created_at"], "2026-11-24T11:10:00+00:00");
    EXPECT_EQ(version["id"].get<std::string>().size(), 36u);
    const std::string snapshot = version["snapshot_data"];
    // The stored text is compared character by character and not as parsed JSON. The order of the
    // keys, the escaping of quotes, tabs and line breaks, and Cyrillic letters written unescaped
    // all belong to the format.
    EXPECT_EQ(snapshot,
              "{\"chapters\":[{\"chapter_id\":\"" + a["id"].get<std::string>() +
                  "\",\"title\":\"A\",\"content\":\"# A\\n\\n\\\"quoted\\\"\\ttext\",\"word_count\":2,"
                  "\"order_index\":0},{\"chapter_id\":\"" +
                  b["id"].get<std::string>() +
                  "\",\"title\":\"B\",\"content\":\"# B\\n\\nсекунда\",\"word_count\":3,\"order_index\":1},"
                  "{\"chapter_id\":\"" +
                  c["id"].get<std::string>() +
                  "\",\"title\":\"C\",\"content\":\"# C\\n\\nthird\",\"word_count\":1,\"order_index\":2}],"
                  "\"project_metadata\":\"\"}");
    EXPECT_EQ(snapshot.find("scene text"), std::string::npos);
    EXPECT_EQ(ok("get_version_by_id", {{"versionId", version["id"]}, {"projectPath", project_path}}),
              version);

    // Nothing changed in between: the next copy has the same text.
    const json second = take("", "");
    EXPECT_EQ(second["version_number"], 2);
    EXPECT_EQ(second["snapshot_data"], snapshot);
    EXPECT_EQ(second["description"], "");
    EXPECT_EQ(second["author"], "");
    const json summaries = list();
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_EQ(summaries[0]["version_number"], 2);
    EXPECT_EQ(summaries[0]["total_chapters"], 3);
    // The sum of the row counts 1, 2 and 3; the words in the files are not counted again.
    EXPECT_EQ(summaries[0]["total_words"], 6);
    EXPECT_FALSE(summaries[0].contains("snapshot_data"));
    EXPECT_EQ(summaries[1]["id"], version["id"]);
}

TEST_F(Versions, AChapterFileThatCannotBeReadIsCopiedEmptyWithItsRowsCount) {
    // Three ways for the text to be unavailable: a file that is deleted below, bytes that are not
    // valid UTF-8, and a path that leaves the project. None of them makes taking the version fail.
    const json removed = chapter_with("Gone", "# Gone\n", 7);
    const json invalid = chapter_with("Bytes", "\xff\xfe", 2);
    const json outside = chapter_with("Outside", "# Outside\n", 1);
    // This file exists and is not empty, so empty content in the snapshot shows that the text
    // outside the project was not copied.
    put_file(temp.path() / "secret.md", "secret");
    sql("UPDATE chapters SET file_path = '../secret.md' WHERE id = ?1", {outside["id"].get<std::string>()});
    std::filesystem::remove(project / removed["file_path"].get<std::string>());

    const json version = take();
    Result<VersionSnapshot> snapshot = read_snapshot(version["snapshot_data"].get<std::string>());
    ASSERT_TRUE(snapshot);
    ASSERT_EQ(snapshot->chapters.size(), 3u);
    for (const ChapterSnapshot& chapter : snapshot->chapters) {
        EXPECT_EQ(chapter.content, "") << chapter.title;
    }
    // The counts 7, 2 and 1 come from the rows and still add up to 10 although every copied text
    // is empty.
    EXPECT_EQ(list()[0]["total_words"], 10);
}

TEST_F(Versions, ANumberFollowsTheHighestRemainingOne) {
    const json first = take();
    const json second = take();
    const json third = take();
    remove(third);
    // With 1 and 2 left the highest number is 2, so 3 is given out again.
    EXPECT_EQ(take()["version_number"], 3);
    remove(second);
    // Now 1 and 3 are left. The next number is 4, because the gap at 2 is not filled.
    EXPECT_EQ(take()["version_number"], 4);
    EXPECT_EQ(numbers(), (std::vector<std::int32_t>{4, 3, 1}));
    // Deleting is by id alone and an id that matches nothing is no error.
    remove(second);
    remove(first);
    EXPECT_EQ(numbers(), (std::vector<std::int32_t>{4, 3}));
}

TEST_F(Versions, LatestIsTheHighestNumberNotTheNewestTime) {
    // A project without versions answers null here and an empty array in the listing; neither is
    // an error.
    EXPECT_EQ(ok("get_latest_version", {{"projectId", project_id}, {"projectPath", project_path}}), nullptr);
    EXPECT_EQ(list(), json::array());
    // The first version gets the later time and the second the earlier one, so sorting by time
    // would pick the wrong version. The chapter added in between gives the second a count of its
    // own.
    clock.set(testing::example_instant() + 1h);
    take("later time");
    clock.set(testing::example_instant());
    new_chapter("One");
    const json higher = take("earlier time");
    const json latest = ok("get_latest_version", {{"projectId", project_id}, {"projectPath", project_path}});
    EXPECT_EQ(latest["id"], higher["id"]);
    EXPECT_EQ(latest["version_number"], 2);
    EXPECT_EQ(latest["total_chapters"], 1);
}

TEST_F(Versions, AnotherProjectsVersionIsFoundByIdAndNotListed) {
    // The "/." makes a different path string for the same directory, so both projects can be
    // reached through the one project_path used below.
    const std::string other_id = add_project(project_path + "/.");
    const json other = ok("create_version", {{"projectId", other_id},
                                             {"projectPath", project_path},
                                             {"description", "theirs"},
                                             {"author", "Bo"}});
    EXPECT_EQ(other["version_number"], 1);
    EXPECT_EQ(
        ok("get_version_by_id", {{"versionId", other["id"]}, {"projectPath", project_path}})["project_id"],
        other_id);
    EXPECT_EQ(list(), json::array());
    // Numbers are counted per project: the other project already has a version 1 in the same
    // database, and this one starts at 1 as well.
    EXPECT_EQ(take()["version_number"], 1);
}

TEST_F(Versions, FailuresAnswerTheDatabasesMessages) {
    EXPECT_EQ(error("get_version_by_id", {{"versionId", "nope"}, {"projectPath", project_path}}),
              "Query returned no rows");
    // The unknown project is caught by the foreign key of the database and the message is passed
    // on unchanged. The listing after it shows that no row stayed behind.
    EXPECT_EQ(
        error("create_version",
              {{"projectId", "nope"}, {"projectPath", project_path}, {"description", ""}, {"author", ""}}),
        "FOREIGN KEY constraint failed");
    EXPECT_EQ(list(), json::array());
    EXPECT_EQ(error("get_versions", {{"projectId", project_id}, {"projectPath", std::string("a\0b", 3)}}),
              "Refused projectPath: it holds a NUL character");

    const std::string nowhere = (temp.path() / "nowhere").string();
    for (const char* command : {"get_versions", "get_latest_version"}) {
        EXPECT_EQ(error(command, {{"projectId", project_id}, {"projectPath", nowhere}}),
                  "unable to open database file: " + nowhere + "/.manuscript/project.db");
    }
    // Reading from a project that does not exist must not create its directory as a side effect.
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST_F(Versions, AMissingDatabaseFileIsLeftEmptyAndTheFirstTableIsMissing) {
    // Open connections are closed before the files go, since a connection that is still open could
    // carry on with the deleted ones. The -wal and -shm files belong to SQLite's write-ahead log
    // and have to go with the database.
    db::close_connections();
    for (const char* name : {"project.db", "project.db-wal", "project.db-shm"}) {
        std::filesystem::remove(project / ".manuscript" / name);
    }
    // The message names chapters and not versions, so the chapters are read before the version is
    // written.
    EXPECT_EQ(
        error(
            "create_version",
            {{"projectId", project_id}, {"projectPath", project_path}, {"description", ""}, {"author", ""}}),
        "no such table: chapters");
    // SQLite creates the file on opening but writes nothing into it before the first change, so
    // the failed command leaves 0 bytes.
    EXPECT_EQ(std::filesystem::file_size(project / ".manuscript" / "project.db"), 0u);
    EXPECT_EQ(error("delete_version", {{"versionId", "v"}, {"projectPath", project_path}}),
              "no such table: versions");
}

TEST_F(Versions, AStoredSnapshotThatDoesNotReadIsListedWithZeroCounts) {
    const json version = take();
    // The closing brace is missing, so the text does not parse as JSON. The listing still succeeds
    // and shows this version with zeros.
    sql("UPDATE versions SET snapshot_data = '{\"chapters\":[]' WHERE id = ?1",
        {version["id"].get<std::string>()});
    // The second version holds a chapter with 5 words, so its sums show that one unreadable
    // snapshot does not spoil its neighbours in the list.
    chapter_with("One", "# One\n", 5);
    take();
    const json summaries = list();
    EXPECT_EQ(summaries[0]["total_words"], 5);
    EXPECT_EQ(summaries[1]["total_chapters"], 0);
    EXPECT_EQ(summaries[1]["total_words"], 0);
    // A value that cannot be read in its type fails the listing.
    sql("UPDATE versions SET snapshot_data = x'7b7d' WHERE id = ?1", {version["id"].get<std::string>()});
    // The wording of the error is left open; the check is that the whole listing fails and does
    // not show zeros as it did for broken JSON.
    EXPECT_FALSE(error("get_versions", {{"projectId", project_id}, {"projectPath", project_path}}).empty());
}

TEST_F(Versions, TakesAtOnceEachStoreTheirOwnNumber) {
    chapter_with("One", "# One\n\nwords", 1);
    constexpr int takes = 16;
    // No thread goes past the latch until all 16 have arrived, which makes the calls overlap as
    // much as possible.
    std::latch start(takes);
    // The slots exist before the threads start and each thread fills just its own, so no lock is
    // needed. The optional lets a slot be empty until its result is there.
    std::vector<std::optional<Result<Version>>> results(takes);
    std::vector<std::thread> threads;
    for (int index = 0; index < takes; ++index) {
        // The index is captured by value because the loop changes it while the threads are
        // running.
        threads.emplace_back([&, index] {
            start.arrive_and_wait();
            results[index].emplace(create_version(project_id, project_path, "draft", "Ann"));
        });
    }
    // All threads are joined before the first assertion. An early return with a joinable thread
    // left would end the whole process.
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::vector<std::int32_t> answered;
    for (const std::optional<Result<Version>>& result : results) {
        ASSERT_TRUE(*result) << result->error().message;
        answered.push_back((*result)->version_number);
    }
    // Which thread gets which number is open, so the answers are sorted first. They must then be 1
    // to 16 exactly, with no number missing or given twice.
    std::sort(answered.begin(), answered.end());
    std::vector<std::int32_t> expected(takes);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(answered, expected);
    // The listing runs from the highest number down, so the same values are expected in reverse.
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(numbers(), expected);
}

} // namespace
} // namespace vorlith
