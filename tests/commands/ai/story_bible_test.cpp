// SPDX-License-Identifier: MIT
#include "commands/ai/ai.hpp"

#include "support/commands.hpp"
#include "support/fake_service.hpp"
#include "support/fixed_clock.hpp"
#include "support/project_fixture.hpp"
#include "support/schema.hpp"
#include "utils/time.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vorlith {
namespace {

using namespace std::chrono;

/// One of the two texts a project keeps.
struct StoredText {
    // Label passed to `SCOPED_TRACE`, so a failure inside a loop over both texts says which one
    // was being tested.
    const char* name;
    const char* get;
    const char* save;
    // Spliced into the SQL text with fmt, because SQLite can't bind a table name as a parameter.
    const char* table;
    // The table a save of this text must leave alone; the first test compares its row before and
    // after.
    const char* other_table;
};

// The two rows mirror each other: the `table` of one is the `other_table` of the other, so one
// loop checks both directions.
constexpr StoredText stored_texts[] = {
    {"story bible", "get_story_bible", "save_story_bible", "story_bible", "author_blueprint"},
    {"author blueprint", "get_author_blueprint", "save_author_blueprint", "author_blueprint", "story_bible"},
};

class ProjectTexts : public ProjectFixture {
protected:
    // The path is separate from the project id so that a test can pair the fixture's project with
    // a folder that doesn't hold it.
    json read(const StoredText& kind, const std::string& path) {
        return ok(kind.get, {{"projectId", project_id}, {"projectPath", path}});
    }
    json read(const StoredText& kind) { return read(kind, project_path); }

    json save(const StoredText& kind, std::string_view content) {
        return ok(kind.save,
                  {{"projectId", project_id}, {"projectPath", project_path}, {"content", content}});
    }

    // Counts the whole table without filtering by project, so a leftover row under another id
    // would show up too.
    std::int64_t rows_in(std::string_view table) {
        return sql_number(fmt::format("SELECT COUNT(*) FROM {}", table));
    }
};

// Each save replaces the row instead of editing it, and the text must come back unchanged whatever
// characters it holds. The project's rows disappear once the project itself is deleted.
TEST_F(ProjectTexts, SavesReplaceTheProjectsTextByteForByte) {
    // Mixes what a careless conversion would alter: a multi-byte emoji, a CRLF beside plain line
    // feeds, a tab, quotes and a backslash.
    const std::string written = "# Cast\n\nAnn 🌨️ — die Hüterin\r\n\ttabs, \"quotes\" and \\ kept\n";
    for (const StoredText& kind : stored_texts) {
        SCOPED_TRACE(kind.name);
        // Before the first save the answer is null, which callers can tell from the empty text
        // saved further down.
        EXPECT_EQ(read(kind), nullptr);
        // On the second pass this table already holds the text saved by the first pass, so a save
        // that wrote to the wrong table would change the string.
        const std::string other_query = fmt::format("SELECT id || full_content FROM {}", kind.other_table);
        const std::string other_before = sql_text(other_query);
        testing::FixedClock clock(sys_days{2026y / 3 / 5} + 9h);
        EXPECT_EQ(save(kind, "first"), nullptr);
        const std::string first_id = sql_text(fmt::format("SELECT id FROM {}", kind.table));
        // A day and half an hour later, so the time stamps show which of the two saves wrote them.
        clock.set(sys_days{2026y / 3 / 6} + 9h + 30min);
        // An empty text is a real value: it is stored, replaces "first" and reads back as "" and
        // not as null.
        save(kind, "");
        EXPECT_EQ(read(kind), "");
        EXPECT_EQ(rows_in(kind.table), 1);
        // A new id together with a row count of one shows that the old row was replaced and not
        // updated in place.
        EXPECT_NE(sql_text(fmt::format("SELECT id FROM {}", kind.table)), first_id);
        // `created_at` moves to the second save as well; 2026-03-05 from the first save must not
        // survive.
        EXPECT_EQ(sql_text(fmt::format("SELECT created_at || ' ' || updated_at FROM {}", kind.table)),
                  "2026-03-06T09:30:00+00:00 2026-03-06T09:30:00+00:00");
        save(kind, written);
        EXPECT_EQ(read(kind), written);
        EXPECT_EQ(sql_text(other_query), other_before);

        // No project has the id "nope", so the foreign key refuses the row. The read after it
        // shows that the failed save didn't cost the project its existing text.
        EXPECT_EQ(
            error(kind.save, {{"projectId", "nope"}, {"projectPath", project_path}, {"content", "lost"}}),
            "FOREIGN KEY constraint failed");
        EXPECT_EQ(read(kind), written);
    }
    // Only the `projects` row is deleted here; the rows of both texts have to go with it.
    sql("DELETE FROM projects WHERE id = ?1", {project_id});
    EXPECT_EQ(rows_in("story_bible"), 0);
    EXPECT_EQ(rows_in("author_blueprint"), 0);
}

// A row can exist without `full_content`. Reading it must give null, the same answer as for no
// row.
TEST_F(ProjectTexts, ARowWithoutTextReadsAsNone) {
    // `themes` is filled in to show that other columns of the row don't count as text.
    sql("INSERT INTO story_bible (id, project_id, themes) VALUES ('b', ?1, 'winter')", {project_id});
    sql("INSERT INTO author_blueprint (id, project_id) VALUES ('a', ?1)", {project_id});
    for (const StoredText& kind : stored_texts) {
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(read(kind), nullptr);
    }
}

// The project id is known only to the fixture's database. In a new folder a read finds nothing,
// and a save fails on the foreign key because no project row is there to refer to.
TEST_F(ProjectTexts, AFolderWithoutADatabaseHasNoTextsToRead) {
    testing::TempFolder empty;
    // A path below the temporary folder that hasn't been created.
    const std::string fresh = (empty / "fresh").string();
    for (const StoredText& kind : stored_texts) {
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(read(kind, fresh), nullptr);
        EXPECT_EQ(error(kind.save, {{"projectId", project_id}, {"projectPath", fresh}, {"content", "x"}}),
                  "FOREIGN KEY constraint failed");
    }
}

// Calls the functions directly, not through the commands, so the test can hand in its own stream
// and see what is printed.
TEST_F(ProjectTexts, ASuccessfulSavePrintsOneLine) {
    const struct {
        const char* name;
        // The arguments are project id, project path, text and output stream, in that order. The
        // first three share one type, so the compiler wouldn't notice a swap.
        Result<void> (*save)(std::string_view, std::string_view, std::string_view, std::ostream&);
        const char* line;
    } cases[] = {
        {"story bible", save_story_bible, "✅ Saved manually created story bible for project: {}\n"},
        {"author blueprint", save_author_blueprint,
         "✅ Saved manually edited author blueprint for project: {}\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::ostringstream out;
        EXPECT_TRUE(row.save(project_id, project_path, "text", out).ok());
        // The pattern comes from a table at run time, so fmt's compile-time format check has to be
        // bypassed with `fmt::runtime`.
        EXPECT_EQ(out.str(), fmt::format(fmt::runtime(row.line), project_id));
        // A separate stream for the refused save, which must print nothing at all.
        std::ostringstream failed;
        EXPECT_FALSE(row.save("nope", project_path, "text", failed).ok());
        EXPECT_EQ(failed.str(), "");
    }
}

TEST(ProjectTextsOfOlderDatabases, AnEarlierReleasesFileKeepsItsStoryBibleAndFeedsAnEdit) {
    const testing::FixedClock clock{testing::example_instant()};
    // The fixed clock's instant written out as text; the upgrade must stamp the old row with it.
    const std::string upgrade_time = "2026-11-24T11:10:00+00:00";
    testing::TempFolder temp;
    const std::filesystem::path project = temp.path() / "The Lighthouse";
    const std::filesystem::path database_file = db::project_database_path(project.string());
    // `copy_file` doesn't create folders, so the database's parent has to exist first.
    std::filesystem::create_directories(database_file.parent_path());
    std::filesystem::copy_file(VORLITH_FIXTURES "/db/earlier-release.db", database_file);
    std::filesystem::create_directories(project / "chapters");
    // The temporary stream closes at the end of the statement, so the chapter is on disk before
    // the edit reads it.
    std::ofstream(project / "chapters" / "c-snow.md") << "# Snow\n\nThe light went out.\n";
    testing::FakeService service;
    constexpr const char* edit_path = "/api/ai/developmental-edit";
    service.script(edit_path,
                   testing::Script{.body = R"({"message":"Dear author,","tokensUsed":7,"cost":0.5})"});
    testing::CommandHarness commands;
    // Arguments shared by the later calls; `save` and `edit` are copies with their own keys added.
    const json lighthouse = {{"projectId", "p-lighthouse"}, {"projectPath", project.string()}};

    // The row of the earlier release has no text yet; the upgrade gave it its time stamps.
    EXPECT_EQ(commands.value("get_story_bible", lighthouse), nullptr);
    // Opens the database anew for each query. If that fails, the error message is returned in
    // place of the columns and shows up in the failed comparison.
    const auto stored = [&](std::string_view columns) {
        Result<db::Database> database = db::Database::open(database_file);
        return database ? testing::query_text(*database->lock(),
                                              fmt::format("SELECT {} FROM story_bible", columns))
                        : database.error().message;
    };
    EXPECT_EQ(stored("id || '|' || created_at || '|' || updated_at"),
              "b-lighthouse|" + upgrade_time + "|" + upgrade_time);

    json save = lighthouse;
    save["content"] = "Ann keeps the lighthouse.";
    EXPECT_EQ(commands.value("save_story_bible", save), nullptr);
    EXPECT_EQ(commands.value("get_story_bible", lighthouse), "Ann keeps the lighthouse.");
    // Columns the save wasn't given keep their values from the old row, while the id is new. The
    // last two 1s are SQL truths: the id differs from "b-lighthouse", and both time stamps are
    // equal.
    EXPECT_EQ(
        stored("characters || '|' || themes || '|' || version || '|' || (id <> 'b-lighthouse') || '|' || "
               "(created_at = updated_at)"),
        "Ann, the keeper; Bo, her brother|isolation, duty|3|1|1");

    json edit = lighthouse;
    // The chapter id matches the name of the file written above, without its extension.
    edit.update({{"scope", "chapter"}, {"chapterId", "c-snow"}, {"apiKey", "token"}, {"model", "model-x"}});
    EXPECT_EQ(commands.value("developmental_edit", edit)["message"], "Dear author,");
    // The caller never passes the story bible to the edit; the request must pick up the text saved
    // a moment ago.
    const sorted_json sent = sorted_json::parse(service.last_body(edit_path));
    EXPECT_EQ(sent["storyBible"], "Ann keeps the lighthouse.");
    EXPECT_EQ(sent["content"], "# Snow\n\nThe light went out.\n");
    const json history = commands.value("get_dev_edit_history", {{"projectPath", project.string()}});
    // Stops here if the count is wrong, because the next lines index the first entry.
    ASSERT_EQ(history.size(), 1U) << history.dump();
    EXPECT_EQ(history[0]["chapter_title"], "Snow");
    EXPECT_EQ(history[0]["content"], "Dear author,");
}

} // namespace
} // namespace vorlith
