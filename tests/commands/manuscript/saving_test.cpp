// SPDX-License-Identifier: MIT
#include "support/project_fixture.hpp"

#include <fmt/format.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace vorlith {
namespace {

namespace fs = std::filesystem;

// The tests follow one save through its effects: the file's text, the word count and time in the
// record, and the replaced text kept as a revision. The setup leaves a chapter whose file holds
// only "# One\n\n".
class SavingCommands : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        const json chapter = new_chapter("One");
        chapter_id = chapter["id"];
        chapter_file = chapter["file_path"];
    }

    // The reply is returned without checking for success: null means saved, a string is the error.
    // The caller therefore has to compare the result, or a failed save goes unnoticed.
    json save_chapter(std::string_view content) {
        return dispatcher
            .call("save_chapter_content",
                  json{{"chapterId", chapter_id}, {"projectPath", project_path}, {"content", content}})
            .value();
    }

    // The fields stand in the order of the columns selected below. The row reader fills them by
    // position, so both must change together.
    struct StoredRevision {
        std::string content_snapshot;
        std::string change_description;
        std::int64_t word_count;
        std::string created_at;
        std::string author;
        std::string project_id;
    };

    // Rows come oldest first, so the front is the oldest and the back the newest. Scene revisions
    // are included, because the filter is the chapter they are filed under.
    std::vector<StoredRevision> revisions() {
        Result<db::Database> database = db::Database::open(db::project_database_path(project_path));
        EXPECT_TRUE(database);
        Result<std::vector<StoredRevision>> rows =
            database->lock()->query_rows("SELECT content_snapshot, change_description, word_count, "
                                         "created_at, author, project_id FROM revisions "
                                         "WHERE chapter_id = ?1 ORDER BY created_at",
                                         {chapter_id}, [](db::Row& row) {
                                             return StoredRevision{row.text(0), row.text(1), row.int64(2),
                                                                   row.text(3), row.text(4), row.text(5)};
                                         });
        EXPECT_TRUE(rows) << rows.error().message;
        return rows ? *rows : std::vector<StoredRevision>{};
    }

    std::string chapter_id;
    std::string chapter_file;
};

TEST_F(SavingCommands, RevisionOnlyWhenTheOldTextHadWordsAndDiffers) {
    // Texts are compared byte for byte, so a changed line end alone makes a revision though both
    // texts have 2 words. An old text of notes, breaks or punctuation counts 0 words and is not
    // kept. The heading "# One" counts 1 and is.
    const struct {
        const char* name;
        const char* old_text; // null: no file before the save
        const char* new_text;
        bool revision;
        std::int64_t old_words;
        std::int64_t new_words;
    } cases[] = {
        {"first save creates the file", nullptr, "Fresh start here", false, 0, 3},
        {"same text again", "Same words", "Same words", false, 0, 2},
        {"heading-only file of a new chapter", "# One\n\n", "# One\n\nText", true, 1, 2},
        {"line endings only", "a\nb", "a\r\nb", true, 2, 2},
        {"trailing spaces only", "words", "words  ", true, 1, 1},
        {"notes only", "📝 a long note\n\n📝 another", "Body", false, 0, 1},
        {"scene breaks only", "---\n\n***", "Body", false, 0, 1},
        {"punctuation only", "— ... *", "Body", false, 0, 1},
        {"saving the empty text", "Some words", "", true, 2, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        sql("DELETE FROM revisions");
        sql("UPDATE chapters SET updated_at = 'before' WHERE id = ?1", {chapter_id});
        // The folder goes too, so a row without an old text also proves that saving creates the
        // missing folder. Each row starts without revisions and with a time no save would write.
        fs::remove_all(project / "chapters");
        if (row.old_text != nullptr) {
            put_file(project / chapter_file, row.old_text);
        }
        EXPECT_EQ(save_chapter(row.new_text), json(nullptr));
        EXPECT_EQ(file_text(chapter_file), row.new_text);
        EXPECT_EQ(sql_number("SELECT word_count FROM chapters WHERE id = ?1", {chapter_id}), row.new_words);
        const std::string updated_at =
            sql_text("SELECT updated_at FROM chapters WHERE id = ?1", {chapter_id});
        // The time is renewed even when the text is the same and no revision is made.
        EXPECT_NE(updated_at, "before");
        const std::vector<StoredRevision> kept = revisions();
        ASSERT_EQ(kept.size(), row.revision ? 1u : 0u);
        if (row.revision) {
            EXPECT_EQ(kept[0].content_snapshot, row.old_text);
            EXPECT_EQ(kept[0].change_description, "Edited One");
            EXPECT_EQ(kept[0].word_count, row.old_words);
            // The revision and the chapter record carry the same time, so both are stamped from
            // one value.
            EXPECT_EQ(kept[0].created_at, updated_at);
            EXPECT_EQ(kept[0].author, "Writer");
            EXPECT_EQ(kept[0].project_id, project_id);
        }
    }
    // Only the chapter's file is left, so no temporary file remains after the saves.
    EXPECT_EQ(files_in("chapters"), std::vector<std::string>{fs::path(chapter_file).filename().string()});
}

// The text a save wrote is not counted again when the next save files it as a revision, unless the file
// has changed on disk since.
TEST_F(SavingCommands, EachRevisionCountsTheTextItHolds) {
    save_chapter("One two three four");
    save_chapter("Five six");
    // The file changes behind the program's back after it wrote "Five six". A count of 2
    // remembered from that save would be wrong for the 5 words now there, and "Five six" itself is
    // never filed.
    put_file(project / chapter_file, "Written elsewhere in *three* words");
    save_chapter("Seven");
    const std::vector<StoredRevision> kept = revisions();
    ASSERT_EQ(kept.size(), 3u); // the new chapter's heading, then the two texts the saves replaced
    EXPECT_EQ(kept[1].content_snapshot, "One two three four");
    EXPECT_EQ(kept[1].word_count, 4);
    EXPECT_EQ(kept[2].content_snapshot, "Written elsewhere in *three* words");
    EXPECT_EQ(kept[2].word_count, 5);
}

TEST_F(SavingCommands, SceneRevisionsAreFiledUnderTheirChapter) {
    const json scene = new_scene(chapter_id, "Dawn");
    // Both values are ones a save of the chapter would replace, so finding them again proves that
    // saving a scene leaves the chapter record alone.
    sql("UPDATE chapters SET updated_at = 'untouched', word_count = 7 WHERE id = ?1", {chapter_id});
    ok("save_scene_content",
       {{"sceneId", scene["id"]}, {"projectPath", project_path}, {"content", "## Dawn\n\nLight came."}});
    EXPECT_EQ(file_text(scene["file_path"]), "## Dawn\n\nLight came.");
    EXPECT_EQ(sql_number("SELECT word_count FROM scenes WHERE id = ?1", {scene["id"].get<std::string>()}), 3);
    EXPECT_EQ(sql_text("SELECT updated_at || '/' || word_count FROM chapters WHERE id = ?1", {chapter_id}),
              "untouched/7");
    const std::vector<StoredRevision> kept = revisions();
    ASSERT_EQ(kept.size(), 1u);
    // The replaced text is the scene's original heading with its single word, while the new text
    // counts 3: Dawn, Light and came.
    EXPECT_EQ(kept[0].content_snapshot, "## Dawn\n\n");
    EXPECT_EQ(kept[0].change_description, "Edited scene Dawn");
    EXPECT_EQ(kept[0].word_count, 1);
}

TEST_F(SavingCommands, ChapterScenesAndLabelsShareTheHundredNewest) {
    // The scene is created before the revisions are filled in. Its file already holds a heading
    // with a word, so the later scene save has an old text worth keeping.
    const json scene = new_scene(chapter_id, "S");
    // The query makes 100 rows, numbered 0 to 99, each a minute apart. Number 75, for instance,
    // gets 01:15. The times sort as text and lie before those of the saves below, so "text 0" is
    // the first to go.
    sql("INSERT INTO revisions (id, project_id, chapter_id, content_snapshot, change_description, "
        "word_count, "
        "created_at, author) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99) "
        "SELECT 'r' || i, ?1, ?2, 'text ' || i, 'old', 1, printf('2020-01-01T%02d:%02d:00+00:00', i / 60, i "
        "% 60), "
        "'Writer' FROM n",
        {project_id, chapter_id});
    const auto oldest = [&] {
        return revisions().front().content_snapshot;
    };
    EXPECT_EQ(oldest(), "text 0");

    // The new revision would be the 101st, so the oldest is removed. The scene save and the
    // labelled revision below each push out one more, which shows that the three kinds share one
    // limit.
    EXPECT_EQ(save_chapter("# One\n\nNew words"), json(nullptr));
    EXPECT_EQ(revisions().size(), 100u);
    EXPECT_EQ(oldest(), "text 1");
    EXPECT_EQ(revisions().back().content_snapshot, "# One\n\n");

    ok("save_scene_content",
       {{"sceneId", scene["id"]}, {"projectPath", project_path}, {"content", "changed"}});
    EXPECT_EQ(revisions().size(), 100u);
    EXPECT_EQ(oldest(), "text 2");

    // Even an empty text with an empty description is stored and takes a place among the hundred.
    ok("create_labeled_revision", {{"projectPath", project_path},
                                   {"chapterId", chapter_id},
                                   {"contentSnapshot", ""},
                                   {"changeDescription", ""}});
    EXPECT_EQ(revisions().size(), 100u);
    EXPECT_EQ(oldest(), "text 3");
    EXPECT_EQ(revisions().back().content_snapshot, "");
    EXPECT_EQ(revisions().back().change_description, "");
}

TEST_F(SavingCommands, LabelledRevisionStoresAnyTextAndLeavesTheFile) {
    ok("create_labeled_revision", {{"projectPath", project_path},
                                   {"chapterId", chapter_id},
                                   {"contentSnapshot", "📝 only a note"},
                                   {"changeDescription", "Before line edit"}});
    // A save would not keep this text, since a note counts 0 words. A labelled revision is stored
    // regardless, with that count.
    const std::vector<StoredRevision> kept = revisions();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].content_snapshot, "📝 only a note");
    EXPECT_EQ(kept[0].change_description, "Before line edit");
    EXPECT_EQ(kept[0].word_count, 0);
    EXPECT_EQ(file_text(chapter_file), "# One\n\n");
    // The chapter is looked up first, so an unknown id fails there and adds no row.
    EXPECT_EQ(error("create_labeled_revision", {{"projectPath", project_path},
                                                {"chapterId", "ghost"},
                                                {"contentSnapshot", "x"},
                                                {"changeDescription", "y"}}),
              "Query returned no rows");
    EXPECT_EQ(sql_number("SELECT COUNT(*) FROM revisions"), 1);
}

TEST_F(SavingCommands, UnknownIdsWriteNothing) {
    for (const char* command : {"save_chapter_content", "save_scene_content"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(error(command, {{"chapterId", "ghost"},
                                  {"sceneId", "ghost"},
                                  {"projectPath", project_path},
                                  {"content", "text"}}),
                  "Query returned no rows");
    }
    // The one file is the chapter from the setup; the unknown ids created none.
    EXPECT_EQ(files_in("chapters").size(), 1u);
}

TEST_F(SavingCommands, AnExistingFileThatCannotBeReadIsNeverReplaced) {
    const fs::path file = project / chapter_file;
    // The byte e9 begins a three-byte sequence in UTF-8, and the space after it cannot continue
    // one, so the text is invalid. Replacing it would lose content that could not be kept as a
    // revision.
    put_file(file, "caf\xe9 au lait");
    // The new text has one word, so a count still at 3 at the end shows that neither failed save
    // reached the record.
    sql("UPDATE chapters SET word_count = 3 WHERE id = ?1", {chapter_id});
    EXPECT_EQ(save_chapter("replacement"),
              json("Not saved, the existing file was left as it is: cannot read \"" + file.string() +
                   "\": stream did not contain valid UTF-8"));
    EXPECT_EQ(file_text(chapter_file), "caf\xe9 au lait");

    fs::remove(file);
    // A folder with something in it now stands at the file's path. It is not taken for a missing
    // file, which a save would simply create.
    fs::create_directories(file / "inner");
    EXPECT_EQ(save_chapter("replacement"),
              json("Not saved, the existing file was left as it is: cannot read \"" + file.string() +
                   "\": Is a directory"));
    EXPECT_TRUE(fs::exists(file / "inner"));
    EXPECT_EQ(revisions().size(), 0u);
    EXPECT_EQ(sql_number("SELECT word_count FROM chapters WHERE id = ?1", {chapter_id}), 3);
}

TEST_F(SavingCommands, AFailedRevisionInsertStopsTheSave) {
    // A chapter row whose project row is missing can only come from outside; its revision insert fails.
    Result<db::Database> database = db::Database::open(db::project_database_path(project_path));
    ASSERT_TRUE(database);
    {
        // The inner block releases the connection before the save needs it. SQLite does not
        // recheck existing rows when foreign keys are switched on again, so the broken reference
        // stays until the revision insert copies it.
        auto connection = database->lock();
        ASSERT_TRUE(connection->execute("PRAGMA foreign_keys = OFF"));
        ASSERT_TRUE(
            connection->execute("UPDATE chapters SET project_id = 'vanished' WHERE id = ?1", {chapter_id}));
        // The connection is the one the save gets too.
        ASSERT_TRUE(connection->execute("PRAGMA foreign_keys = ON"));
    }
    // The save stops at the revision, so the old text stays in the file and the count stays at 0.
    // A text that cannot be kept is not replaced.
    EXPECT_EQ(save_chapter("# One\n\nNew text"), json("FOREIGN KEY constraint failed"));
    EXPECT_EQ(file_text(chapter_file), "# One\n\n");
    // The new text, written beside the file while the revision was tried, is gone with it.
    EXPECT_EQ(files_in("chapters"), std::vector<std::string>{fs::path(chapter_file).filename().string()});
    EXPECT_EQ(sql_number("SELECT word_count FROM chapters WHERE id = ?1", {chapter_id}), 0);
}

TEST_F(SavingCommands, AFailedWriteKeepsTheRevisionAndTheOldCount) {
    // A file name at the system's limit leaves no room for the temporary name beside it.
    const std::string long_name = "chapters/" + std::string(250, 'n') + ".md";
    put_file(project / long_name, "# One\n\n");
    sql("UPDATE chapters SET file_path = ?1 WHERE id = ?2", {long_name, chapter_id});
    const json answer = save_chapter("# One\n\nNever written");
    ASSERT_TRUE(answer.is_string());
    EXPECT_NE(answer.get<std::string>().find("File name too long"), std::string::npos) << answer;
    EXPECT_EQ(file_text(long_name), "# One\n\n");
    // The revision is stored before the file is replaced and is not taken back when the write
    // fails. The old text is then in both places, which loses nothing.
    EXPECT_EQ(revisions().size(), 1u);
    EXPECT_EQ(sql_number("SELECT word_count FROM chapters WHERE id = ?1", {chapter_id}), 0);
}

// A saving process killed at any moment leaves a sound database, a whole text in the file, and the text
// that the last save replaced kept as a revision.
TEST_F(SavingCommands, KilledSaverLosesNoSavedText) {
    // The number stands at the very end, after a word of 4000 letters, so a text cut short cannot
    // pass for a whole version.
    const auto version = [](int number) {
        return fmt::format("# One\n\n{}version {}\n", std::string(4000, 'w') + " words here. ", number);
    };
    // The number is read 8 characters on, the length of "version ", and the whole text is rebuilt
    // from it and compared. If "version 12" were cut after the 1, it would read as 1, but the
    // final line end would be missing and the answer is -1.
    const auto version_in_file = [&]() -> int {
        const std::string content = file_text(chapter_file);
        const std::size_t at = content.rfind("version ");
        const int number = at == std::string::npos ? -1 : std::atoi(content.c_str() + at + 8);
        return content == version(number) ? number : -1;
    };
    save_chapter(version(0));
    constexpr int rounds = 6;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        // A damaged file answers -1, which makes this 0 and ends the test. After version 0 the
        // first round starts with 1, and later rounds go on from what the file holds.
        const int first = version_in_file() + 1;
        ASSERT_GT(first, 0) << "the file holds no whole version";
        // The child opens the database afresh: no connection is carried across the fork.
        db::close_connections();
        // The pipe lets the child report each finished save, so the parent knows how far it has
        // come before killing it.
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(progress[0]);
            // The loop has no end of its own; the child saves rising versions until it is killed.
            // It leaves only when a save fails, and then without running the cleanup of the test
            // program it was copied from.
            for (int number = first;; ++number) {
                if (!save_chapter_content(chapter_id, project_path, version(number))) {
                    ::_exit(1);
                }
                // The byte is sent after the save has returned, so each byte the parent reads
                // stands for a completed save.
                const char done = 1;
                (void)!::write(progress[1], &done, 1);
            }
        }
        ::close(progress[1]);
        // The parent has closed its copy of the writing end. If the child ends early, the read
        // returns 0 and the test fails instead of waiting for ever.
        char done = 0;
        // Round 0 waits for 2 saves and round 5 for 7. After two saves the file holds at least
        // version first + 1, so the replaced text looked up below was written in this same round.
        for (int completed = 0; completed < 2 + round; ++completed) {
            ASSERT_EQ(::read(progress[0], &done, 1), 1);
        }
        // Lands at a different moment of the next save each round.
        ::usleep(static_cast<useconds_t>(round * 400));
        ::kill(child, SIGKILL);
        // The child must be gone before the file and database are examined, or it could still be
        // changing them.
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(progress[0]);
        // A child that left by itself after a failed save has an exit code and not a signal, and
        // the checks below would then say nothing about a kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped on its own";

        // The connections were closed before the fork, so this opens the database anew, as a
        // program started after a crash would.
        EXPECT_EQ(sql_text("PRAGMA integrity_check"), "ok");
        const int saved = version_in_file();
        ASSERT_GE(saved, first) << "the file holds no whole version written by the saver";
        // If the file holds version 5, the text of version 4 must be among the revisions exactly
        // once: neither lost by the kill nor filed twice.
        EXPECT_EQ(
            sql_number("SELECT COUNT(*) FROM revisions WHERE content_snapshot = ?1", {version(saved - 1)}),
            1);
    }
}

} // namespace
} // namespace vorlith
