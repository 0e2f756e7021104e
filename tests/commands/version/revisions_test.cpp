// SPDX-License-Identifier: MIT
#include "support/fixed_clock.hpp"
#include "support/project_fixture.hpp"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

using namespace std::chrono_literals;

// Drives the revision commands against a project on disk: text is saved, the replaced text turns
// up as a revision, and a revision can be listed, read or put back. The helpers save and restore
// move the clock before they call, so sorting by created_at follows the order of the calls. A
// listing holds summaries without text, which is why find_by_text reads the content of one listed
// revision after another. States that the commands are not asked to produce, such as a revision
// without a chapter, are written straight into the tables with SQL.
class Revisions : public ProjectFixture {
protected:
    /// Moves the clock one second on, so that the revisions of each step sort by time.
    void tick() { clock.set(testing::example_instant() + std::chrono::seconds(++m_steps)); }

    void save(const json& chapter, std::string_view text) {
        tick();
        ok("save_chapter_content",
           {{"chapterId", chapter["id"]}, {"projectPath", project_path}, {"content", text}});
    }

    // A null argument is left out of the call instead of being sent as null, so list() with no
    // arguments exercises the command's own defaults: the whole project and at most 50 rows.
    json list(const json& chapter_id = nullptr, const json& limit = nullptr) {
        json args = {{"projectId", project_id}, {"projectPath", project_path}};
        if (!chapter_id.is_null()) {
            args["chapterId"] = chapter_id;
        }
        if (!limit.is_null()) {
            args["limit"] = limit;
        }
        return ok("get_revisions", args);
    }

    void restore(const json& revision) {
        tick();
        ok("restore_revision", {{"revisionId", revision["id"]}, {"projectPath", project_path}});
    }

    json content(const json& revision) {
        return ok("get_revision_content", {{"revisionId", revision["id"]}, {"projectPath", project_path}});
    }

    /// The listed revision whose text is `text`, or null.
    json find_by_text(std::string_view text) {
        // The limit of -1 asks for every row; the default would stop at 50 and could miss an old
        // text. When several revisions hold the same text, the first one listed is returned.
        for (const json& summary : list(nullptr, -1)) {
            if (content(summary)["content_snapshot"] == text) {
                return summary;
            }
        }
        return nullptr;
    }

    testing::FixedClock clock{testing::example_instant()};

private:
    // Counts the steps of one test. Each tick adds the total to the fixed start instant, so the
    // third step is at start plus three seconds whatever the clock was set to in between.
    int m_steps = 0;
};

TEST_F(Revisions, ListsNewestFirstWithoutTextsByProjectOrChapter) {
    const json one = new_chapter("One");
    const json two = new_chapter("Two");
    // Each save keeps the text it replaces, so 59 saves leave 59 revisions: the heading the
    // chapter began with and versions 1 to 58. Version 59 is in the file alone.
    for (int index = 1; index <= 59; ++index) {
        save(one, "# One\n\nversion " + std::to_string(index));
    }
    save(two, "# Two\n\nfirst");
    const json scene = new_scene(two["id"], "Night");
    for (const char* text : {"dark night", "darker night"}) {
        tick();
        ok("save_scene_content",
           {{"sceneId", scene["id"]}, {"projectPath", project_path}, {"content", text}});
    }
    // The scene edits are counted from the table because the test does not fix how many revisions
    // they leave. The check against 61 further down makes sure there is at least one.
    const std::size_t all =
        59 + 1 + sql_number("SELECT COUNT(*) FROM revisions WHERE change_description LIKE 'Edited scene%'");

    const json latest = list();
    ASSERT_EQ(latest.size(), 50u);
    EXPECT_FALSE(latest[0].contains("content_snapshot"));
    EXPECT_EQ(latest[0]["chapter_title"], "Two");
    EXPECT_EQ(latest[0]["change_description"], "Edited scene Night");
    EXPECT_EQ(latest[0]["author"], "Writer");
    for (std::size_t index = 1; index < latest.size(); ++index) {
        // The times are strings of one fixed format, so comparing them as text compares them in
        // time. Equal neighbours are allowed.
        EXPECT_GE(latest[index - 1]["created_at"].get<std::string>(),
                  latest[index]["created_at"].get<std::string>());
    }
    EXPECT_EQ(list(nullptr, -1).size(), all);
    EXPECT_GE(all, 61u);
    // A limit of 0 is taken literally and gives an empty list, unlike -1, which lifts the limit.
    EXPECT_EQ(list(nullptr, 0), json::array());
    // Taking away the 59 revisions of the first chapter leaves the single save of the second one
    // plus its scene edits, so a scene's revisions are filed under its chapter.
    EXPECT_EQ(list(two["id"]).size(), all - 59);
    EXPECT_EQ(list(two["id"], 1)[0]["chapter_id"], two["id"]);
    EXPECT_EQ(list("no such chapter"), json::array());

    const json oldest = list(one["id"], -1).back();
    const json whole = content(oldest);
    EXPECT_EQ(whole["content_snapshot"], "# One\n\n");
    // White space splits this text into two pieces, "#" and "One", but the count kept with a
    // revision leaves the heading mark out.
    EXPECT_EQ(whole["word_count"], 1);
    EXPECT_EQ(whole["chapter_id"], one["id"]);
    EXPECT_EQ(whole["change_description"], "Edited One");
    EXPECT_EQ(whole.size(), 8u);
}

TEST_F(Revisions, ARevisionWithoutItsChapterIsListedWithoutATitleAndCannotBeRestored) {
    sql("INSERT INTO revisions (id, project_id, chapter_id, content_snapshot, change_description, "
        "word_count, "
        "created_at, author) VALUES ('loose', ?1, NULL, 'text', 'kept', 1, '2026-01-01T00:00:00+00:00', "
        "'Writer')",
        {project_id});
    // The chapter id 'gone' matches no chapter, so the insert would be refused while foreign keys
    // are enforced. The row above needs no such switch, because a NULL reference satisfies the
    // constraint.
    sql("PRAGMA foreign_keys = OFF");
    sql("INSERT INTO revisions (id, project_id, chapter_id, content_snapshot, change_description, "
        "word_count, "
        "created_at, author) VALUES ('orphan', ?1, 'gone', 'text', 'kept', 1, '2026-01-02T00:00:00+00:00', "
        "'Writer')",
        {project_id});
    sql("PRAGMA foreign_keys = ON");
    const json listed = list();
    ASSERT_EQ(listed.size(), 2u);
    // The orphan is dated one day after the loose row and therefore comes first.
    EXPECT_EQ(listed[0]["chapter_id"], "gone");
    EXPECT_EQ(listed[0]["chapter_title"], nullptr);
    EXPECT_EQ(listed[1]["chapter_id"], nullptr);
    EXPECT_EQ(listed[1]["chapter_title"], nullptr);
    for (const char* id : {"loose", "orphan"}) {
        EXPECT_EQ(error("restore_revision", {{"revisionId", id}, {"projectPath", project_path}}),
                  "Query returned no rows");
    }
    EXPECT_EQ(error("get_revision_content", {{"revisionId", "nope"}, {"projectPath", project_path}}),
              "Query returned no rows");
    // The length of 3 is passed explicitly so that the NUL stays inside the string; built from the
    // literal alone, it would end after the "a".
    EXPECT_EQ(error("get_revisions", {{"projectId", project_id}, {"projectPath", std::string("a\0b", 3)}}),
              "Refused projectPath: it holds a NUL character");
}

TEST_F(Revisions, RestoringCountsThePiecesBetweenWhiteSpace) {
    const json chapter = new_chapter("One");
    // Markup and a lone dash count as words here, since a piece is whatever stands between white
    // space: "**bold**", the dash and "12" make 3. The ideographic space U+3000 separates like an
    // ordinary blank.
    const struct {
        const char* text;
        int words;
    } cases[] = {{"a  b\nc", 3}, {" \n\t\u3000", 0}, {"#", 1}, {"**bold** — 12", 3}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        // The row is stored with a count of 0, so a positive count in the chapter row afterwards
        // must have been worked out from the text during the restore.
        sql("INSERT INTO revisions (id, project_id, chapter_id, content_snapshot, change_description, "
            "word_count, "
            "created_at, author) VALUES ('r', ?1, ?2, ?3, 'kept', 0, '2026-01-01T00:00:00+00:00', 'Writer')",
            {project_id, chapter["id"].get<std::string>(), test.text});
        clock.set(testing::example_instant() + 1h);
        ok("restore_revision", {{"revisionId", "r"}, {"projectPath", project_path}});
        const json row = ok("get_chapters", {{"projectId", project_id}, {"projectPath", project_path}})[0];
        EXPECT_EQ(row["word_count"], test.words);
        EXPECT_EQ(row["updated_at"], "2026-11-24T12:10:00+00:00");
        EXPECT_EQ(file_text(chapter["file_path"]), test.text);
        // The next pass inserts the id 'r' again, so the table has to be emptied. The clock and
        // updated_at are reset too, or the time left by this pass would satisfy the next check.
        sql("DELETE FROM revisions");
        clock.set(testing::example_instant());
        sql("UPDATE chapters SET updated_at = 'before'");
    }
}

TEST_F(Revisions, RestoringKeepsTheReplacedTextAsARevision) {
    const json chapter = new_chapter("One");
    save(chapter, "# One\n\nfirst text");
    save(chapter, "# One\n\nsecond text");
    save(chapter, "# One\n\nthird text");
    // The second save kept the first text and the third save kept the second, so both can be found
    // now. The third text is in no revision until a restore replaces it.
    const json first = find_by_text("# One\n\nfirst text");
    const json second = find_by_text("# One\n\nsecond text");
    ASSERT_TRUE(first.is_object());
    ASSERT_TRUE(second.is_object());

    restore(first);
    EXPECT_EQ(file_text(chapter["file_path"]), "# One\n\nfirst text");
    const json kept_third = find_by_text("# One\n\nthird text");
    ASSERT_TRUE(kept_third.is_object());
    EXPECT_EQ(kept_third["change_description"], "Before restoring revision");
    restore(second);
    EXPECT_EQ(file_text(chapter["file_path"]), "# One\n\nsecond text");
    const json kept_first = list(chapter["id"])[0];
    EXPECT_EQ(kept_first["change_description"], "Before restoring revision");
    EXPECT_EQ(content(kept_first)["content_snapshot"], "# One\n\nfirst text");
    // The text has four pieces with the "#" and three without it; the kept count is the one
    // without.
    EXPECT_EQ(kept_first["word_count"], 3);
    // Both restored revisions stay listed; a text equal to the one put back is not kept again.
    EXPECT_TRUE(find_by_text("# One\n\nsecond text").is_object());
    const std::size_t before = list(nullptr, -1).size();
    // The file already holds the second text, so nothing would be lost and the number of revisions
    // stays the same.
    restore(second);
    EXPECT_EQ(list(nullptr, -1).size(), before);
}

TEST_F(Revisions, AStoredPathOutsideTheProjectIsRefusedBeforeAnyWrite) {
    const json chapter = new_chapter("One");
    save(chapter, "# One\n\nwords");
    put_file(temp.path() / "outside.md", "not mine");
    // The project has a single chapter, so the update needs no condition. The path leads one
    // directory up, to the file written just above.
    sql("UPDATE chapters SET file_path = '../outside.md'");
    const std::string message =
        error("restore_revision", {{"revisionId", list()[0]["id"]}, {"projectPath", project_path}});
    EXPECT_TRUE(message.starts_with("Refused file path \"../outside.md\"")) << message;
    EXPECT_EQ(testing::read_text(temp.path() / "outside.md"), "not mine");
    // The one revision left is the one from the save. A second would mean that the current text
    // had been kept before the path was checked.
    EXPECT_EQ(list(nullptr, -1).size(), 1u);
}

} // namespace
} // namespace vorlith
