// SPDX-License-Identifier: MIT
#include "commands/version/version.hpp"

#include "support/fixed_clock.hpp"
#include "support/project_fixture.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

namespace vorlith {
namespace {

// Takes versions of a project, changes the project, restores a version and compares the outcome
// through commands, direct SQL and the files on disk. A restore gives the chapters new ids and new
// files, moves what refers to a kept chapter over to its new row, and first stores the current
// chapters as a safety version that can itself be restored. The clock is fixed, so timestamps can
// be compared exactly. A second fixture derives from this one and builds a fuller book, to check
// that scenes, comments, revisions and other attached data survive the round trip.
class RestoreVersion : public ProjectFixture {
protected:
    json take() {
        return ok("create_version", {{"projectId", project_id},
                                     {"projectPath", project_path},
                                     {"description", "kept"},
                                     {"author", "Ann"}});
    }

    // Gives the ids of the restored chapters in chapter order. They differ from the ids the
    // chapters had when the version was taken.
    json restore(const json& version) {
        return ok("restore_version",
                  {{"versionId", version["id"]}, {"projectId", project_id}, {"projectPath", project_path}});
    }

    /// A chapter saved with `text`, so its row counts the text's words.
    json saved_chapter(std::string_view title, std::string_view text) {
        json chapter = new_chapter(title);
        ok("save_chapter_content",
           {{"chapterId", chapter["id"]}, {"projectPath", project_path}, {"content", text}});
        // The record dates from before the save, so its id and file_path are good to use, but its
        // word_count is not that of the text.
        return chapter;
    }

    json chapters() { return ok("get_chapters", {{"projectId", project_id}, {"projectPath", project_path}}); }

    json versions() { return ok("get_versions", {{"projectId", project_id}, {"projectPath", project_path}}); }

    std::int64_t count(std::string_view query) { return sql_number(query); }

    // Commands see this same instant until a test moves it with set().
    testing::FixedClock clock{testing::example_instant()};
};

TEST_F(RestoreVersion, ReplacesTheChaptersBehindASafetyVersion) {
    const json one = saved_chapter("One", "# One\n\nfirst words");
    const json two = saved_chapter("Two", "# Two\n\nsecond");
    const json scene = new_scene(one["id"], "Night");
    ok("save_scene_content", {{"sceneId", scene["id"]}, {"projectPath", project_path}, {"content", "dark"}});
    // The version holds One and Two as they are now; the edit to One and the new chapter Three
    // below are what the restore must undo.
    const json version = take();
    ok("save_chapter_content",
       {{"chapterId", one["id"]}, {"projectPath", project_path}, {"content", "# One\n\nnew"}});
    const json three = saved_chapter("Three", "# Three\n");
    // The event points at Two by id, so it can show that references follow a chapter to its new
    // row.
    sql("INSERT INTO timeline_events (id, project_id, title, chapter_id, order_index) VALUES ('e1', ?1, "
        "'Storm', ?2, 0)",
        {project_id, two["id"].get<std::string>()});
    // Revisions exist before the restore already, so the one it adds is looked up below by its
    // change_description.
    ASSERT_GT(count("SELECT COUNT(*) FROM revisions"), 0);
    // Moving the clock sets the restore's timestamps apart from the earlier ones: the start is
    // 11:10, so 12:10 is expected below.
    clock.set(testing::example_instant() + std::chrono::hours(1));

    const json ids = restore(version);
    ASSERT_EQ(ids.size(), 2u);
    const json restored = chapters();
    ASSERT_EQ(restored.size(), 2u);
    for (std::size_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        const json& chapter = restored[index];
        // The reply's order is the chapters' order, and each id also names the chapter's file.
        EXPECT_EQ(chapter["id"], ids[index]);
        EXPECT_EQ(chapter["file_path"], "chapters/" + ids[index].get<std::string>() + ".md");
        EXPECT_EQ(chapter["order_index"], index);
        EXPECT_EQ(chapter["created_at"], "2026-11-24T12:10:00+00:00");
        EXPECT_EQ(chapter["updated_at"], "2026-11-24T12:10:00+00:00");
        // Each keeps its row's details: a new chapter's status, nothing else.
        EXPECT_EQ(chapter["status"], "draft");
        for (const char* key : {"parent_id", "pov_character", "labels", "color"}) {
            EXPECT_EQ(chapter[key], nullptr) << key;
        }
    }
    EXPECT_EQ(restored[0]["title"], "One");
    // "One", "first" and "words" make 3; the heading mark is not counted.
    EXPECT_EQ(restored[0]["word_count"], 3);
    EXPECT_EQ(file_text(restored[0]["file_path"]), "# One\n\nfirst words");
    EXPECT_EQ(file_text(restored[1]["file_path"]), "# Two\n\nsecond");
    // Even the files of the kept chapters One and Two go, since their texts now live in files
    // named by the new ids.
    for (const json& old : {one, two, three}) {
        EXPECT_EQ(file_text(old["file_path"]), "<missing>");
    }
    // What hung from a kept chapter moved to its new row; the replaced text is one more revision.
    EXPECT_EQ(sql_text("SELECT chapter_id FROM scenes"), ids[0]);
    // The scene keeps its own file; only its chapter_id changes.
    EXPECT_EQ(file_text(scene["file_path"]), "dark");
    EXPECT_EQ(sql_text("SELECT chapter_id FROM timeline_events"), ids[1]);
    EXPECT_EQ(sql_text("SELECT content_snapshot FROM revisions WHERE change_description = "
                       "'Before restoring v1'"),
              "# One\n\nnew");

    const json listed = versions();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["version_number"], 2);
    EXPECT_EQ(listed[0]["description"], "Auto-snapshot before restoring v1");
    EXPECT_EQ(listed[0]["author"], "System");
    EXPECT_EQ(listed[0]["created_at"], "2026-11-24T12:10:00+00:00");
    // The safety version was taken before anything was replaced, so it counts One, Two and Three,
    // although the project now has two chapters.
    EXPECT_EQ(listed[0]["total_chapters"], 3);

    // Restoring the safety version brings the replaced chapters back.
    const json back = restore(listed[0]);
    ASSERT_EQ(back.size(), 3u);
    const json again = chapters();
    EXPECT_EQ(again[0]["title"], "One");
    // The text is One's edited one, which the first restore had replaced.
    EXPECT_EQ(file_text(again[0]["file_path"]), "# One\n\nnew");
    EXPECT_EQ(again[2]["title"], "Three");
    // This restore also had chapters to protect, so it added version 3, whose description names
    // the version restored, v2.
    EXPECT_EQ(versions()[0]["description"], "Auto-snapshot before restoring v2");
}

TEST_F(RestoreVersion, EdgeCases) {
    // No chapters when taken: restoring it removes every chapter behind a safety version.
    const json empty = take();
    const json one = saved_chapter("One", "# One\n\nwords");
    EXPECT_EQ(restore(empty), json::array());
    EXPECT_EQ(chapters(), json::array());
    EXPECT_EQ(file_text(one["file_path"]), "<missing>");
    ASSERT_EQ(versions().size(), 2u);
    // Versions are listed newest first, so this is the safety version v2, which holds One. The
    // empty version is v1.
    const json with_one = versions()[0];

    // No chapters now: no safety version.
    EXPECT_EQ(restore(with_one).size(), 1u);
    // The project was empty before this restore, so the count stays at 2.
    EXPECT_EQ(versions().size(), 2u);

    // The same version twice: consecutive safety versions naming it, new ids each time.
    const json first = restore(with_one);
    const json second = restore(with_one);
    EXPECT_NE(first[0], second[0]);
    const json listed = versions();
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0]["version_number"], 4);
    EXPECT_EQ(listed[1]["version_number"], 3);
    EXPECT_EQ(listed[0]["description"], "Auto-snapshot before restoring v2");
    EXPECT_EQ(listed[1]["description"], "Auto-snapshot before restoring v2");
    // Each restore removes the file of the one before, so only the last id's file is left.
    EXPECT_EQ(files_in("chapters"), std::vector<std::string>{second[0].get<std::string>() + ".md"});

    // A file that cannot be read goes into the safety version empty.
    std::filesystem::remove(project / chapters()[0]["file_path"].get<std::string>());
    restore(with_one);
    // snapshot_data is a text inside the version's record, so it must be parsed before its
    // chapters can be checked.
    Result<VersionSnapshot> kept =
        read_snapshot(ok("get_version_by_id",
                         {{"versionId", versions()[0]["id"]}, {"projectPath", project_path}})["snapshot_data"]
                          .get<std::string>());
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->chapters.size(), 1u);
    EXPECT_EQ(kept->chapters[0].content, "");
    // The count still fits "# One\n\nwords" (2 words) although the content is empty, so it does
    // not come from counting the unreadable file.
    EXPECT_EQ(kept->chapters[0].word_count, 2);
}

TEST_F(RestoreVersion, RemovesALinkedOldFileAsTheLinkAndLeavesWhatIsNotAChapterFile) {
    // Taken with no chapters, so restoring it has to remove all three chapters made below.
    const json version = take();
    const json linked = saved_chapter("Linked", "# Linked\n");
    const json outside = saved_chapter("Outside", "# Outside\n");
    const json folder = saved_chapter("Folder", "# Folder\n");
    put_file(project / "notes" / "real.md", "kept");
    std::filesystem::remove(project / linked["file_path"].get<std::string>());
    // The chapter's path is now a link to a file the user keeps elsewhere in the project; removing
    // the chapter may take the link but not its target.
    std::filesystem::create_symlink(project / "notes" / "real.md",
                                    project / linked["file_path"].get<std::string>());
    put_file(temp.path() / "elsewhere.md", "not mine");
    // Relative to the project folder this path leads out to temp.path(), where the file is not the
    // project's to delete.
    sql("UPDATE chapters SET file_path = '../elsewhere.md' WHERE id = ?1",
        {outside["id"].get<std::string>()});
    // Here the row names a folder that still holds real.md, so nothing may be removed at that
    // path.
    sql("UPDATE chapters SET file_path = 'notes' WHERE id = ?1", {folder["id"].get<std::string>()});

    // None of the three odd paths makes the restore fail; the rows go in each case.
    EXPECT_EQ(restore(version), json::array());
    // is_symlink looks at the link itself, whereas exists would follow it to real.md.
    EXPECT_FALSE(std::filesystem::is_symlink(project / linked["file_path"].get<std::string>()));
    EXPECT_EQ(file_text("notes/real.md"), "kept");
    EXPECT_EQ(testing::read_text(temp.path() / "elsewhere.md"), "not mine");
    EXPECT_TRUE(std::filesystem::is_directory(project / "notes"));
}

TEST_F(RestoreVersion, AnotherProjectsVersionIsRestoredIntoThisOne) {
    // The trailing "/." spells the same folder another way, so the two projects share their files
    // and project_path serves for both.
    const std::string other_id = add_project(project_path + "/.");
    const json theirs = ok(
        "create_chapter",
        {{"projectId", other_id}, {"projectPath", project_path}, {"title", "Theirs"}, {"parentId", nullptr}});
    const json version =
        ok("create_version",
           {{"projectId", other_id}, {"projectPath", project_path}, {"description", ""}, {"author", ""}});
    const json ids = restore(version);
    ASSERT_EQ(ids.size(), 1u);
    // The chapter lands in the project named in the call, not in the one the version was taken
    // from.
    EXPECT_EQ(chapters()[0]["title"], "Theirs");
    // The other project's own row stays under its old id, so the restore copies the chapter and
    // does not move it.
    EXPECT_EQ(sql_text("SELECT title FROM chapters WHERE id = ?1", {theirs["id"].get<std::string>()}),
              "Theirs");
}

TEST_F(RestoreVersion, FailuresChangeNothing) {
    const json version = take();
    const json one = saved_chapter("One", "# One\n\nwords");
    EXPECT_EQ(error("restore_version",
                    {{"versionId", "nope"}, {"projectId", project_id}, {"projectPath", project_path}}),
              "Query returned no rows");
    // Inserted directly, to get a version whose snapshot is valid JSON but lacks a required field.
    sql("INSERT INTO versions (id, project_id, version_number, description, author, snapshot_data) "
        "VALUES ('bad', ?1, 9, '', '', '{\"chapters\":[]}')",
        {project_id});
    // The snapshot text is 15 characters long; the missing field is noticed at the closing brace,
    // hence column 15.
    EXPECT_EQ(error("restore_version",
                    {{"versionId", "bad"}, {"projectId", project_id}, {"projectPath", project_path}}),
              "Failed to parse snapshot: missing field `project_metadata` at line 1 column 15");
    // The length 3 keeps the NUL in the path; a plain literal would end after "a".
    EXPECT_EQ(error("restore_version", {{"versionId", version["id"]},
                                        {"projectId", project_id},
                                        {"projectPath", std::string("a\0b", 3)}}),
              "Refused projectPath: it holds a NUL character");

    // A row of the older characters table pins the chapter the restore would remove.
    sql("INSERT INTO characters (id, project_id, name, first_appearance_chapter_id) VALUES ('k', ?1, 'Ann', "
        "?2)",
        {project_id, one["id"].get<std::string>()});
    // The version is empty, so the restore must delete One, but the character's foreign key
    // forbids it. The failure comes from the database, and the checks below show that the work
    // done up to then is undone.
    EXPECT_EQ(error("restore_version",
                    {{"versionId", version["id"]}, {"projectId", project_id}, {"projectPath", project_path}}),
              "FOREIGN KEY constraint failed");
    EXPECT_EQ(chapters()[0]["id"], one["id"]);
    // These are the version taken first and the "bad" row; no safety version remains from the
    // failed restore.
    EXPECT_EQ(versions().size(), 2u);
    EXPECT_EQ(file_text(one["file_path"]), "# One\n\nwords");
    EXPECT_EQ(files_in("chapters").size(), 1u);
}

TEST_F(RestoreVersion, AWriteFailingPartWayLeavesTheDatabaseAsItWas) {
    std::vector<json> old;
    for (const char* title : {"A", "B", "C", "D", "E"}) {
        old.push_back(saved_chapter(title, std::string("# ") + title + "\n\ntext"));
    }
    const json version = take();
    // Taken before the failing restore, so that a revision left over from it would show.
    const auto revisions_before = sql_number("SELECT COUNT(*) FROM revisions");
    int writes = 0;
    // Stands in for the writing of chapter files: calls go on to atomic_write, except for the
    // third, which fails as a full disk would.
    const VersionSeams seams{
        .write_chapter = [&](const std::filesystem::path& file, std::string_view text) -> Result<void> {
            if (++writes == 3) {
                return fail("No space left on device");
            }
            return atomic_write(file, text);
        }};
    // Called directly and not as a command, since the seams are passed as an argument.
    Result<std::vector<std::string>> ids =
        restore_version_with(version["id"].get<std::string>(), project_id, project_path, seams);
    ASSERT_FALSE(ids);
    EXPECT_EQ(ids.error().message, "No space left on device");

    const json kept = chapters();
    ASSERT_EQ(kept.size(), 5u);
    for (std::size_t index = 0; index < 5; ++index) {
        // The old ids are still in the rows, so no chapter was switched over, not even the two
        // whose new files had been written.
        EXPECT_EQ(kept[index]["id"], old[index]["id"]);
        EXPECT_EQ(file_text(old[index]["file_path"]), file_text(kept[index]["file_path"]));
    }
    // Only the version taken above is left; the safety version went with the failed restore.
    EXPECT_EQ(versions().size(), 1u);
    EXPECT_EQ(sql_number("SELECT COUNT(*) FROM revisions"), revisions_before);
    // Two new files stay behind, named by no row.
    EXPECT_EQ(files_in("chapters").size(), 7u);
}

/// A book with a chapter that has scenes, revisions, details, comments and what refers to it, and a
/// chapter under it.
class RestoreKeepsWhatHangsFromChapters : public RestoreVersion {
protected:
    /// Starts the book in a project folder of its own.
    void write_book(std::string_view folder) {
        // These inherited members are pointed at the new book, so take(), restore(), chapters()
        // and versions() act on it from here on.
        project = temp.path() / folder;
        project_path = project.string();
        project_id = add_project(project_path);
        arrival = saved_chapter("Arrival", "# Arrival\n\nThe train came in late.");
        // A second save with another text gives the chapter some history for the restore to carry
        // over.
        save(arrival, "# Arrival\n\nThe train came in very late.");
        const json platform = new_scene(id_of(arrival), "Platform");
        ok("save_scene_content",
           {{"sceneId", platform["id"]}, {"projectPath", project_path}, {"content", "fog on the rails"}});
        new_scene(id_of(arrival), "Hotel");
        // A parent is stored as a chapter id, so when Arrival gets a new id this link has to be
        // changed with it.
        letters = new_chapter("Letters", arrival["id"]);
        save(letters, "# Letters\n\nShe wrote twice.");
        set_details(arrival, "draft");
        ok("save_chapter_comments", {{"projectPath", project_path},
                                     {"chapterId", arrival["id"]},
                                     {"commentsJson", R"([{"t":"cut"}])"}});
        sql("INSERT INTO dev_edit_history (id, project_id, scope, chapter_id, content) VALUES ('d1', ?1, "
            "'chapter', ?2, 'Shorter opening')",
            {project_id, id_of(arrival)});
        sql("INSERT INTO timeline_events (id, project_id, title, chapter_id, order_index) VALUES ('e1', ?1, "
            "'Storm', ?2, 0)",
            {project_id, id_of(letters)});
    }

    // SQL parameters and file names need a plain string, while command arguments can take the JSON
    // value as it is.
    static std::string id_of(const json& record) { return record["id"].get<std::string>(); }

    void save(const json& chapter, std::string_view text) {
        ok("save_chapter_content",
           {{"chapterId", chapter["id"]}, {"projectPath", project_path}, {"content", text}});
    }

    // Only the status varies; the other three details are fixed values that a restore must not
    // lose.
    void set_details(const json& chapter, std::string_view status) {
        sql("UPDATE chapters SET status = ?1, pov_character = 'Mira', labels = '[\"night\"]', color = '#a30' "
            "WHERE id = ?2",
            {status, id_of(chapter)});
    }

    /// The rows a query gives for one chapter id, as a JSON array of arrays.
    json rows_of(std::string_view columns, std::string_view table, const std::string& chapter_id,
                 std::string_view condition = "1") {
        // Table, columns and condition are pasted into the query, so they must be literals from
        // this file; only the chapter id is bound. The inner select sorts by the same columns, so
        // equal data gives equal arrays, for example [["e1","Storm"]] for "id, title". No rows
        // give [].
        return json::parse(
            sql_text(fmt::format("SELECT json_group_array(json_array({0})) FROM (SELECT * FROM {1} "
                                 "WHERE chapter_id = ?1 AND {2} ORDER BY {0})",
                                 columns, table, condition),
                     {chapter_id}));
    }

    /// Everything the writer made, chapter by chapter, with the chapter ids a restore renews left out:
    /// texts, details, the parent by title, comments, scenes with their files, revisions (but those a
    /// restore added), edits and timeline events; and every scene file on disk.
    json project_state() {
        const json listed = chapters();
        json state = json::array();
        for (const json& chapter : listed) {
            const std::string id = id_of(chapter);
            // Chapter ids change with each restore, so the parent is named by its title. It stays
            // null for a chapter without a parent, and titles within a book must differ for this
            // to be clear.
            json parent = nullptr;
            for (const json& other : listed) {
                if (other["id"] == chapter["parent_id"]) {
                    parent = other["title"];
                }
            }
            json scenes = rows_of("id, title, order_index, word_count, file_path, created_at, updated_at",
                                  "scenes", id);
            for (json& scene : scenes) {
                // Index 4 is file_path in the column list above, so the two must be changed
                // together. The text is added as the last element of the scene's array.
                scene.push_back(file_text(scene[4].get<std::string>()));
            }
            // Comments are stored in a file named by the chapter id, so they compare equal only if
            // that file follows the chapter to its new id.
            state.push_back(
                {{"title", chapter["title"]},
                 {"text", file_text(chapter["file_path"])},
                 {"word_count", chapter["word_count"]},
                 {"order_index", chapter["order_index"]},
                 {"parent", parent},
                 {"details",
                  {chapter["status"], chapter["pov_character"], chapter["labels"], chapter["color"]}},
                 {"comments", file_text(".manuscript/comments/" + id + ".json")},
                 {"scenes", scenes},
                 {"revisions",
                  rows_of("id, content_snapshot, change_description, word_count, created_at, author",
                          "revisions", id, "change_description NOT LIKE 'Before restoring v%'")},
                 {"edits", rows_of("id, content", "dev_edit_history", id)},
                 {"events", rows_of("id, title", "timeline_events", id)}});
        }
        // Listing the folder also reveals scene files that no row names, which the per-chapter
        // rows could not show.
        return {{"chapters", state}, {"scene_files", files_in("chapters/scenes")}};
    }

    // Gives null when no chapter has the title.
    json find(const json& state, std::string_view title) {
        for (const json& chapter : state["chapters"]) {
            if (chapter["title"] == title) {
                return chapter;
            }
        }
        return nullptr;
    }

    // Both records hold ids from before any restore, so they are valid only until the case
    // restores its version; write_book sets them anew for each case.
    json arrival;
    json letters;
};

TEST_F(RestoreKeepsWhatHangsFromChapters, EachRestoreAndItsSafetyVersionGiveTheBookBack) {
    struct Case {
        const char* name;
        std::function<void()> before_version;
        std::function<void()> after_version;
        /// The book after restoring the version, from the book when it was taken and just before.
        std::function<json(json at_version, json before)> restored;
    };
    // The lambdas capture by reference and read arrival and letters only when called, so they see
    // the records of the book just written for their case.
    const Case cases[] = {
        {"kept", [] {}, [] {},
         [](json at_version, const json&) {
             return at_version;
         }},
        {"changed", [] {}, [&] { save(arrival, "# Arrival\n\nThe train never came."); },
         [](const json& at_version, json before) {
             // Only text and word count go back to the version. Everything else stays as it was
             // just before, including the revision the extra save left.
             before["chapters"][0]["text"] = at_version["chapters"][0]["text"];
             before["chapters"][0]["word_count"] = at_version["chapters"][0]["word_count"];
             return before;
         }},
        {"removed", [] {},
         [&] {
             // Epilogue is given a revision, a scene, details and comments, so that its removal
             // and return test all of them.
             const json epilogue = saved_chapter("Epilogue", "# Epilogue\n\nYears later.");
             save(epilogue, "# Epilogue\n\nMany years later.");
             const json coda = new_scene(id_of(epilogue), "Coda");
             ok("save_scene_content",
                {{"sceneId", coda["id"]}, {"projectPath", project_path}, {"content", "the sea again"}});
             set_details(epilogue, "revised");
             // Letters now hangs from a chapter the version does not hold. The restore keeps this
             // newer link over the version's link to Arrival, and so it ends up with no parent.
             sql("UPDATE chapters SET parent_id = ?1 WHERE id = ?2", {id_of(epilogue), id_of(letters)});
             ok("save_chapter_comments", {{"projectPath", project_path},
                                          {"chapterId", epilogue["id"]},
                                          {"commentsJson", R"([{"t":"end"}])"}});
         },
         [](json at_version, const json&) {
             // Its parent is gone with the restore; the safety version links it again.
             at_version["chapters"][1]["parent"] = nullptr;
             return at_version;
         }},
        {"added", [&] { saved_chapter("Prologue", "# Prologue\n\nBefore it all."); },
         [&] {
             // Prologue was added last, so it is the last chapter in the list.
             ok("delete_chapter", {{"chapterId", chapters().back()["id"]}, {"projectPath", project_path}});
         },
         [](json at_version, const json&) {
             // The deleted chapter comes back as the version holds it: its text, without its row's
             // details and the revisions its deletion took.
             at_version["chapters"][2]["details"] = {nullptr, nullptr, nullptr, nullptr};
             at_version["chapters"][2]["revisions"] = json::array();
             return at_version;
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case gets its own folder and project, so its version numbers start at 1 and the
        // "v1" below fits every case.
        write_book(test.name);
        test.before_version();
        const json version = take();
        const json at_version = project_state();
        test.after_version();
        const json before = project_state();
        // Read before the restore, because this is the text that a revision has to keep if the
        // restore replaces it.
        const std::string arrival_text = find(before, "Arrival")["text"];

        restore(version);
        EXPECT_EQ(project_state(), test.restored(at_version, before));
        // A revision is added only where the text differs. In "changed" it holds "The train never
        // came."; in the other cases Arrival is the same and the query finds no row.
        const std::string kept_text =
            arrival_text == find(at_version, "Arrival")["text"] ? "<none>" : arrival_text;
        EXPECT_EQ(sql_text("SELECT content_snapshot FROM revisions WHERE change_description = ?1",
                           {"Before restoring v1"}),
                  kept_text);

        // The newest version is the safety version just made. Restoring it must return everything,
        // so what hung from a chapter that the first restore removed, like Epilogue's scene and
        // comments, has to be recoverable. A chapter deleted by command, as in "added", comes back
        // with less.
        restore(versions()[0]);
        EXPECT_EQ(project_state(), before);
    }
}

} // namespace
} // namespace vorlith
