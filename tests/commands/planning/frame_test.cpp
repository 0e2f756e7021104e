// SPDX-License-Identifier: MIT
// What every command of the record engine shares: the database it opens, its failure texts, the reading of
// rows.
#include "planning_fixture.hpp"

#include "core/runtime.hpp"
#include "diagnostics/report_sink.hpp"

#include <fmt/format.h>

#include <thread>

namespace vorlith {
namespace {

using PlanningFrame = PlanningFixture;

// Checks the ground that the planning commands have in common, with characters, acts, cards and a
// few others as samples. Where commands cannot produce the state to be tested, a test plants files
// with put_file or changes tables and rows through sql, then compares the exact failure text, so a
// changed wording fails here. The last test sends creates from 50 threads through a Dispatcher of
// its own and counts the stored rows with the fixture's list.
TEST_F(PlanningFrame, PathsReachTheDatabaseTheyName) {
    // A trailing "/" names the same file.
    const json bob = ok("create_character",
                        {{"projectId", project_id}, {"projectPath", project_path + "/"}, {"name", "Bob"}});
    EXPECT_EQ(list("get_characters"), json::array({bob}));

    // A path that names no folder yet: created with its database, which holds no project.
    const std::string elsewhere = (temp.path() / "new" / "book").string();
    EXPECT_EQ(ok("get_scene_cards", {{"projectId", project_id}, {"projectPath", elsewhere}}), json::array());
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "new" / "book" / ".manuscript" / "project.db"));
    // The fresh database has no row for this project id, and a create does not add one, so the
    // card has no owner to refer to.
    EXPECT_EQ(
        error("create_scene_card",
              {{"projectId", project_id}, {"projectPath", elsewhere}, {"title", "A"}, {"orderIndex", 1}}),
        "FOREIGN KEY constraint failed");

    // Another project's id in this folder: nothing listed, nothing made, updates by id still work.
    const json other = {{"projectId", "not-this-project"}, {"projectPath", project_path}};
    EXPECT_EQ(ok("get_characters", other), json::array());
    json create_args = other;
    create_args["name"] = "Eve";
    EXPECT_EQ(error("create_character", create_args), "FOREIGN KEY constraint failed");
    // An update finds its row by characterId and is sent no project id, which is why it still
    // works.
    EXPECT_EQ(
        ok("update_character", {{"characterId", bob["id"]}, {"projectPath", project_path}, {"name", "Rob"}}),
        nullptr);
    EXPECT_EQ(list("get_characters")[0]["name"], "Rob");
}

TEST_F(PlanningFrame, AbsentAndNullOptionalsAgreeAndEmptyTextIsStored) {
    const json absent = create("create_character", {{"name", ""}});
    const json null =
        create("create_character", {{"name", "N"}, {"role", nullptr}, {"description", nullptr}});
    const json empty = create("create_character", {{"name", "E"}, {"role", ""}});
    EXPECT_EQ(absent["name"], "");
    EXPECT_EQ(absent["role"], nullptr);
    EXPECT_EQ(null["role"], nullptr);
    EXPECT_EQ(null["description"], nullptr);
    EXPECT_EQ(empty["role"], "");
    EXPECT_EQ(list("get_characters"), json::array({absent, empty, null}));
    EXPECT_EQ(error("create_character", in_project({{"name", nullptr}})),
              "invalid args `name` for command `create_character`: invalid type: null, expected a string");
}

TEST_F(PlanningFrame, StampsAreRfc3339WithoutNeedlessFraction) {
    const json whole = create("create_act", {{"name", "One"}, {"actNumber", 1}});
    EXPECT_EQ(whole["created_at"], "2026-11-24T11:10:00+00:00");
    // This clock takes over for the rest of the test. Its 250 ms appear as ".250", where a whole
    // second has no fraction at all.
    testing::FixedClock clock(testing::example_instant() + std::chrono::milliseconds(250));
    EXPECT_EQ(create("create_act", {{"name", "Two"}, {"actNumber", 2}})["updated_at"],
              "2026-11-24T11:10:00.250+00:00");
}

TEST_F(PlanningFrame, DatabasesThatCannotServeGiveTheEngineText) {
    const std::string junk = (temp.path() / "junk").string();
    // SQLite can open such a file but refuses it on reading the header, so this text differs from
    // the next case, where the open itself fails.
    put_file(temp.path() / "junk" / ".manuscript" / "project.db", std::string(4096, 'x'));
    const std::string file_as_folder = (temp.path() / "plain").string();
    put_file(temp.path() / "plain", "a file where the project folder should be");
    // The length is given because a plain C string would end at the NUL. The NUL then sits right
    // after the path, at position project_path.size().
    const std::string with_nul = project_path + std::string("\0x", 2);

    const struct {
        std::string path;
        std::string text;
    } cases[] = {
        {junk, "file is not a database"},
        {file_as_folder, "unable to open database file: " + file_as_folder + "/.manuscript/project.db"},
        {with_nul, fmt::format("nul byte found in provided data at position: {}", project_path.size())},
    };
    // Two lists, a delete and an update over different tables must give the same text, even with
    // ids that name no row: the database fails before a row is looked for.
    for (const auto& [path, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(error("get_locations", {{"projectId", project_id}, {"projectPath", path}}), text);
        EXPECT_EQ(error("delete_story_beat", {{"beatId", "b"}, {"projectPath", path}}), text);
        EXPECT_EQ(error("get_query_letters", {{"projectId", project_id}, {"projectPath", path}}), text);
        EXPECT_EQ(error("update_pitch", {{"pitchId", "p"}, {"projectPath", path}}), text);
    }
}

class OlderTable : public PlanningFrame {
protected:
    /// Puts back the characters table of an older schema, without most columns.
    void make_characters_table_older() {
        sql("DROP TABLE planning_characters");
        sql("CREATE TABLE planning_characters (id TEXT PRIMARY KEY, project_id TEXT NOT NULL, name TEXT NOT "
            "NULL, "
            "role TEXT, description TEXT, created_at TEXT, updated_at TEXT)");
    }

    static std::string missing_column_text() {
        // The text is built from the command's own select, so it follows a change of the column
        // list. The offset is where the column's name starts: in "SELECT id, x" it would be 11 for
        // x.
        const std::string select = planning::statement_text(command("get_characters"));
        return fmt::format("no such column: physical_description in {} at offset {}", select,
                           select.find("physical_description"));
    }
};

TEST_F(OlderTable, AStatementOverItNamesItsFault) {
    make_characters_table_older();
    EXPECT_EQ(error("get_characters", in_project(json::object())), missing_column_text());
}

TEST_F(OlderTable, AStatementKeptFromBeforeTheChangeNamesTheSameFault) {
    // This call runs the select while the table is whole, so a statement kept from it meets the
    // changed table next.
    EXPECT_EQ(list("get_characters"), json::array());
    make_characters_table_older();
    EXPECT_EQ(error("get_characters", in_project(json::object())), missing_column_text());
}

TEST_F(PlanningFrame, ARowThatDoesNotFitFailsTheWholeList) {
    const json card = create("create_scene_card", {{"title", "Fine"}, {"orderIndex", 0}});
    const json character = create("create_character", {{"name", "Fine"}});
    // SQLite takes each of these rows, but the reader does not: a null where a text is needed,
    // 2^40, which is beyond 32 bits, the byte 0xFF, which cannot occur in UTF-8, and a fraction
    // for a whole number. A readable row stands beside each, yet the list returns an error and not
    // a part.
    const struct {
        std::string_view list;
        std::string_view bad_row;
        std::string text;
    } cases[] = {
        {"get_characters",
         "INSERT INTO planning_characters (id, project_id, name, created_at, updated_at) "
         "VALUES ('bad', ?1, 'Z', NULL, 'x')",
         "Invalid column type Null at index: 17, name: created_at"},
        {"get_scene_cards",
         "INSERT INTO scene_cards (id, project_id, title, order_index, created_at, updated_at) "
         "VALUES ('bad', ?1, 'Z', 1099511627776, 'x', 'x')",
         "Integer 1099511627776 out of range at index 16"},
        {"get_characters",
         "INSERT INTO planning_characters (id, project_id, name, created_at, updated_at) "
         "VALUES ('bad', ?1, CAST(x'5aff' AS TEXT), 'x', 'x')",
         "Conversion error from type Text at index: 2, the bytes are not valid UTF-8"},
        {"get_scene_cards",
         "INSERT INTO scene_cards (id, project_id, title, order_index, created_at, updated_at) "
         "VALUES ('bad', ?1, 'Z', 2.5, 'x', 'x')",
         "Invalid column type Real at index: 16, name: order_index"},
    };
    for (const auto& [name, bad_row, text] : cases) {
        SCOPED_TRACE(text);
        sql(bad_row, {project_id});
        EXPECT_EQ(error(name, in_project(json::object())), text);
        // The row must go before the next case, or a later list of the same table would meet it
        // again. Both tables are swept because the cases take turns.
        sql("DELETE FROM planning_characters WHERE id = 'bad'");
        sql("DELETE FROM scene_cards WHERE id = 'bad'");
    }
    EXPECT_EQ(list("get_scene_cards"), json::array({card}));
    EXPECT_EQ(list("get_characters"), json::array({character}));
}

TEST_F(PlanningFrame, ConcurrentCreatesAllSucceed) {
    Runtime workers{4, 1};
    Dispatcher concurrent{command_families(), workers, diagnostics_sink()};
    std::vector<std::thread> callers;
    // Sized before the threads start: each thread writes its own element and the vector does not
    // move, so no lock is needed.
    std::vector<Reply> replies(50);
    for (std::size_t index = 0; index < replies.size(); ++index) {
        // The index is copied because the loop goes on changing it. The rest is taken by reference
        // and outlives the threads, which are joined below.
        callers.emplace_back([&, index] {
            replies[index] = concurrent.call(
                "create_scene_card",
                in_project({{"title", fmt::format("Card {}", index)}, {"orderIndex", index}}));
        });
    }
    // The replies may be read once every thread has ended. Destroying a thread that is still
    // joinable would also end the process.
    for (std::thread& caller : callers) {
        caller.join();
    }
    for (const Reply& reply : replies) {
        EXPECT_TRUE(reply.ok) << reply.value().dump();
    }
    EXPECT_EQ(list("get_scene_cards").size(), 50U);
}

} // namespace
} // namespace vorlith
