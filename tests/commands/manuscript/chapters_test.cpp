// SPDX-License-Identifier: MIT
#include "support/project_fixture.hpp"

#include <regex>

namespace vorlith {
namespace {

namespace fs = std::filesystem;

// Runs the chapter commands against a temporary project and checks the three places where their
// effects show: the answer, the database rows and the Markdown files. The tests create chapters
// and scenes through the commands, then compare the listing with direct SQL queries and file
// reads. This matters because rows and files do not always change together: a rename leaves the
// heading in the file alone, and a failed creation can leave a file without a row.
class ChapterCommands : public ProjectFixture {
protected:
    json chapters() { return ok("get_chapters", {{"projectId", project_id}, {"projectPath", project_path}}); }

    // Keeps the order of the listing, so a comparison checks both the sequence and the stored
    // positions, including gaps and ties.
    std::vector<std::pair<std::string, int>> titles_and_positions() {
        std::vector<std::pair<std::string, int>> listed;
        for (const json& chapter : chapters()) {
            listed.emplace_back(chapter["title"], chapter["order_index"]);
        }
        return listed;
    }
};

// The title is trimmed before it reaches the record and the file. The id has the form of a version
// 4 UUID, with `4` opening the third group and `8`, `9`, `a` or `b` the fourth.
TEST_F(ChapterCommands, NewChapterRecordFileAndListing) {
    const json chapter = new_chapter("  Prologue  ");
    const std::string id = chapter["id"];
    EXPECT_TRUE(std::regex_match(
        id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    EXPECT_EQ(chapter["title"], "Prologue");
    // The stored path is relative to the project folder and built from the id, so a later rename
    // of the chapter does not move the file.
    EXPECT_EQ(chapter["file_path"], "chapters/" + id + ".md");
    // The new file already holds its heading, but the heading is not counted.
    EXPECT_EQ(chapter["word_count"], 0);
    EXPECT_EQ(chapter["status"], "draft");
    // Both times must come from one reading of the clock, or they could differ by a fraction of a
    // second.
    EXPECT_EQ(chapter["created_at"], chapter["updated_at"]);
    EXPECT_TRUE(std::regex_match(chapter["created_at"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?\+00:00)")));
    EXPECT_EQ(file_text("chapters/" + id + ".md"), "# Prologue\n\n");
    const json listed = chapters();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], chapter);
    // The keys are collected in the order of the answer, so this fixes their order too. Empty
    // fields must be present as null and not left out.
    std::vector<std::string> keys;
    for (const auto& [key, value] : listed[0].items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "project_id", "title", "file_path", "order_index",
                                              "parent_id", "word_count", "status", "pov_character", "labels",
                                              "color", "created_at", "updated_at"}));
    for (const char* absent : {"parent_id", "pov_character", "labels", "color"}) {
        EXPECT_TRUE(listed[0][absent].is_null()) << absent;
    }
}

// A new chapter takes the highest position plus one, not the number of chapters. A, B and C get 0,
// 1 and 2; with B deleted two chapters remain, yet D gets 3. Nested chapters draw from the same
// sequence, so E gets 4 under its parent.
TEST_F(ChapterCommands, PositionsSkipGapsAndCountNestedChapters) {
    const json a = new_chapter("A");
    const json b = new_chapter("B");
    new_chapter("C");
    ok("delete_chapter", {{"chapterId", b["id"]}, {"projectPath", project_path}});
    EXPECT_EQ(new_chapter("D")["order_index"], 3);
    const json nested = new_chapter("E", a["id"]);
    EXPECT_EQ(nested["order_index"], 4);
    EXPECT_EQ(nested["parent_id"], a["id"]);
    // Leaving out `parentId` is accepted and stores no parent.
    EXPECT_TRUE(ok("create_chapter",
                   {{"projectId", project_id}, {"projectPath", project_path}, {"title", "F"}})["parent_id"]
                    .is_null());
    EXPECT_EQ(titles_and_positions(),
              (std::vector<std::pair<std::string, int>>{{"A", 0}, {"C", 2}, {"D", 3}, {"E", 4}, {"F", 5}}));
    // Another project in the same database starts at 0.
    const std::string other = add_project(project_path + "/.");
    EXPECT_EQ(ok("create_chapter",
                 {{"projectId", other}, {"projectPath", project_path}, {"title", "X"}})["order_index"],
              0);
}

TEST_F(ChapterCommands, BlankTitlesAreRefusedBeforeAnythingIsTouched) {
    // This folder must not exist beforehand: if a command prepared its folders before checking the
    // title, the folder would appear and the check after the loop would fail.
    const fs::path elsewhere = temp.path() / "not-yet";
    const json chapter = new_chapter("Kept");
    const std::vector<std::string> files_before = files_in("chapters");
    // The no-break space U+00A0 and the ideographic space U+3000 count as blank too, so trimming
    // must know more than ASCII white space.
    for (const char* blank : {"", "   ", "\t\t", "\u00a0\u00a0", " \t\u00a0\u3000\n"}) {
        SCOPED_TRACE(json(blank).dump());
        const json calls[][2] = {
            {"create_chapter",
             {{"projectId", project_id}, {"projectPath", elsewhere.string()}, {"title", blank}}},
            {"create_chapter_with_content",
             {{"projectId", project_id},
              {"projectPath", elsewhere.string()},
              {"title", blank},
              {"content", "x"}}},
            {"update_chapter_title",
             {{"chapterId", chapter["id"]}, {"projectPath", project_path}, {"title", blank}}},
            {"create_scene",
             {{"chapterId", chapter["id"]},
              {"projectId", project_id},
              {"projectPath", elsewhere.string()},
              {"title", blank}}},
        };
        for (const auto& [name, args] : calls) {
            SCOPED_TRACE(name.get<std::string>());
            EXPECT_EQ(error(name.get<std::string>(), args), "Title cannot be empty");
        }
    }
    EXPECT_FALSE(fs::exists(elsewhere));
    EXPECT_EQ(files_in("chapters"), files_before);
    EXPECT_EQ(files_in("chapters/scenes"), std::vector<std::string>{});
    EXPECT_EQ(titles_and_positions(), (std::vector<std::pair<std::string, int>>{{"Kept", 0}}));
}

// The title is trimmed but the content is written exactly as given. Words are runs between white
// space, so `two  words`, `#` and `Heading` make 4, and `-`, `item` and `---` make 3. The heading
// made from the title is not part of the count.
TEST_F(ChapterCommands, ContentIsWrittenAfterTheHeadingAndItsTokensCounted) {
    const struct {
        const char* name;
        const char* content;
        int word_count;
    } cases[] = {
        {"heading sign counts", "two  words\n\n# Heading", 4},
        {"empty", "", 0},
        {"white space only", " \n\t\u00a0", 0},
        {"no-break space separates", "a\u00a0b", 2},
        {"markers count", "- item\n\n---", 3},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const json chapter = ok("create_chapter_with_content", {{"projectId", project_id},
                                                                {"projectPath", project_path},
                                                                {"title", " Imported "},
                                                                {"content", row.content},
                                                                {"parentId", nullptr}});
        EXPECT_EQ(chapter["word_count"], row.word_count);
        // Reads the column as well, since the answer alone would not show that the count was
        // stored.
        EXPECT_EQ(
            sql_number("SELECT word_count FROM chapters WHERE id = ?1", {chapter["id"].get<std::string>()}),
            row.word_count);
        EXPECT_EQ(file_text(chapter["file_path"]), std::string("# Imported\n\n") + row.content);
    }
}

TEST_F(ChapterCommands, UnknownProjectOrParentFailsOnTheForeignKeyAndLeavesTheFile) {
    for (const json& args :
         {json{{"projectId", "no-such-project"}, {"projectPath", project_path}, {"title", "Orphan"}},
          json{{"projectId", project_id},
               {"projectPath", project_path},
               {"title", "Orphan"},
               {"parentId", "nobody"}}}) {
        SCOPED_TRACE(args.dump());
        EXPECT_EQ(error("create_chapter", args), "FOREIGN KEY constraint failed");
    }
    // Each of the two failed calls had written its file before the insert was refused, so two
    // files stay behind without rows.
    EXPECT_EQ(files_in("chapters").size(), 2u);
    EXPECT_EQ(chapters().size(), 0u);
}

// Deleting a chapter takes its scenes and revisions with it. An unknown id is an error and removes
// nothing.
TEST_F(ChapterCommands, DeleteRemovesFilesAndRowsOfTheChapterAndItsScenes) {
    const json chapter = new_chapter("Doomed");
    const json scene = new_scene(chapter["id"], "S");
    const json kept = new_chapter("Kept");
    // Inserted directly so that the chapter has a revision whose removal can be seen.
    sql("INSERT INTO revisions (id, project_id, chapter_id, content_snapshot, change_description, "
        "created_at, "
        "author) VALUES ('r1', ?1, ?2, 'old', 'Edited Doomed', 't', 'Writer')",
        {project_id, chapter["id"].get<std::string>()});

    EXPECT_EQ(error("delete_chapter", {{"chapterId", "no-such-chapter"}, {"projectPath", project_path}}),
              "Query returned no rows");
    EXPECT_EQ(chapters().size(), 2u);

    ok("delete_chapter", {{"chapterId", chapter["id"]}, {"projectPath", project_path}});
    EXPECT_EQ(file_text(chapter["file_path"]), "<missing>");
    EXPECT_EQ(file_text(scene["file_path"]), "<missing>");
    EXPECT_EQ(sql_number("SELECT COUNT(*) FROM scenes"), 0);
    EXPECT_EQ(sql_number("SELECT COUNT(*) FROM revisions"), 0);
    // The remaining chapter keeps position 1, because deleting does not close the gap.
    EXPECT_EQ(titles_and_positions(), (std::vector<std::pair<std::string, int>>{{"Kept", 1}}));
    EXPECT_EQ(file_text(kept["file_path"]), "# Kept\n\n");

    // A chapter whose file is already gone is still deleted.
    fs::remove(project / kept["file_path"].get<std::string>());
    ok("delete_chapter", {{"chapterId", kept["id"]}, {"projectPath", project_path}});
    EXPECT_EQ(chapters().size(), 0u);
}

// The rows of nested chapters and their scenes go with the parent, but only the parent's own file
// is removed. The files of the child and its scene must still hold their headings, `#` for a
// chapter and `##` for a scene.
TEST_F(ChapterCommands, DeletingAParentRemovesNestedRowsButNotTheirFiles) {
    const json parent = new_chapter("Part One");
    const json child = new_chapter("Chapter One", parent["id"]);
    const json child_scene = new_scene(child["id"], "Night");
    ok("delete_chapter", {{"chapterId", parent["id"]}, {"projectPath", project_path}});
    EXPECT_EQ(chapters().size(), 0u);
    EXPECT_EQ(sql_number("SELECT COUNT(*) FROM scenes"), 0);
    EXPECT_EQ(file_text(parent["file_path"]), "<missing>");
    EXPECT_EQ(file_text(child["file_path"]), "# Chapter One\n\n");
    EXPECT_EQ(file_text(child_scene["file_path"]), "## Night\n\n");
}

TEST_F(ChapterCommands, ReorderWritesListedPositionsOnly) {
    const std::string a = new_chapter("A")["id"], b = new_chapter("B")["id"], c = new_chapter("C")["id"];
    const std::string reorder = "reorder_chapters";
    // Positions come from the index in the list: B gets 0 and A gets 1. C is not listed and keeps
    // 2.
    ok(reorder, {{"projectId", project_id}, {"projectPath", project_path}, {"chapterIds", {b, a}}});
    EXPECT_EQ(titles_and_positions(),
              (std::vector<std::pair<std::string, int>>{{"B", 0}, {"A", 1}, {"C", 2}}));
    const json listed = chapters();
    // All rows of one reorder share a single time stamp.
    EXPECT_EQ(listed[0]["updated_at"], listed[1]["updated_at"]);
    EXPECT_NE(listed[0]["updated_at"], listed[0]["created_at"]);

    // A repeated id is written again at each place, so the last one wins: A gets 0, B gets 1, then
    // A gets 2. That ties A with C, which is allowed.
    ok(reorder, {{"projectId", project_id}, {"projectPath", project_path}, {"chapterIds", {a, b, a}}});
    EXPECT_EQ(titles_and_positions(),
              (std::vector<std::pair<std::string, int>>{{"B", 1}, {"A", 2}, {"C", 2}}));

    const std::string other_project = add_project(project_path + "/.");
    const std::string stranger =
        ok("create_chapter",
           {{"projectId", other_project}, {"projectPath", project_path}, {"title", "X"}})["id"];
    // The valid `c` stands first on purpose. If its move to 0 were kept when the second id fails,
    // the listing checked below would change, so a refused list must leave every position as it
    // was.
    EXPECT_EQ(
        error(reorder,
              {{"projectId", project_id}, {"projectPath", project_path}, {"chapterIds", {c, stranger}}}),
        "Chapter " + stranger + " does not belong to project " + project_id);
    EXPECT_EQ(error(reorder,
                    {{"projectId", project_id}, {"projectPath", project_path}, {"chapterIds", {c, "ghost"}}}),
              "Chapter ghost not found: Query returned no rows");
    EXPECT_EQ(titles_and_positions(),
              (std::vector<std::pair<std::string, int>>{{"B", 1}, {"A", 2}, {"C", 2}}));
    // An empty list is accepted as a reorder with nothing to do.
    ok(reorder, {{"projectId", project_id}, {"projectPath", project_path}, {"chapterIds", json::array()}});
}

// A colour is stored as the text given, with no check of its form. The empty string stays distinct
// from null, and leaving the key out clears the colour just as null does.
TEST_F(ChapterCommands, ColourAndTitleUpdates) {
    const json chapter = new_chapter("Draft Title");
    const std::string id = chapter["id"];
    const struct {
        json color;
        const char* stored;
    } colours[] = {{"#aa3300", "#aa3300"}, {"", ""}, {nullptr, "<null>"}, {"rose", "rose"}};
    for (const auto& row : colours) {
        SCOPED_TRACE(row.color.dump());
        ok("update_chapter_color", {{"chapterId", id}, {"projectPath", project_path}, {"color", row.color}});
        EXPECT_EQ(sql_text("SELECT color FROM chapters WHERE id = ?1", {id}), row.stored);
    }
    ok("update_chapter_color", {{"chapterId", id}, {"projectPath", project_path}});
    EXPECT_EQ(sql_text("SELECT color FROM chapters WHERE id = ?1", {id}), "<null>");

    ok("update_chapter_title",
       {{"chapterId", id}, {"projectPath", project_path}, {"title", "\tFinal Title "}});
    const json listed = chapters()[0];
    EXPECT_EQ(listed["title"], "Final Title");
    EXPECT_NE(listed["updated_at"], chapter["updated_at"]);
    // Only the row is renamed. The file keeps the heading it was created with.
    EXPECT_EQ(file_text(chapter["file_path"]), "# Draft Title\n\n");

    // Both updates succeed for an unknown id, unlike `delete_chapter`. One set of arguments serves
    // both commands because a key that a command does not use is ignored.
    for (const char* command : {"update_chapter_color", "update_chapter_title"}) {
        SCOPED_TRACE(command);
        ok(command,
           {{"chapterId", "ghost"}, {"projectPath", project_path}, {"color", "red"}, {"title", "T"}});
    }
}

// SQLite keeps the text `first` even in an integer column, so the misfit appears only on reading.
// One such row fails the whole listing instead of being skipped. The index in the message counts
// from 0, which makes `order_index` number 4.
TEST_F(ChapterCommands, AStoredRowThatDoesNotFitTheRecordFailsTheListing) {
    new_chapter("Fine");
    sql("INSERT INTO chapters (id, project_id, title, file_path, order_index) VALUES ('bad', ?1, 'T', 'x', "
        "'first')",
        {project_id});
    EXPECT_EQ(error("get_chapters", {{"projectId", project_id}, {"projectPath", project_path}}),
              "Invalid column type Text at index: 4, name: order_index");
}

} // namespace
} // namespace vorlith
