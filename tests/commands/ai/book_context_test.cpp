// SPDX-License-Identifier: MIT
#include "commands/ai/ai.hpp"

#include "support/project_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlith {
namespace {

// Checks the text that get_book_wide_context assembles from three tables of a project database:
// the story bible, the characters and the author blueprint. Each case fills the tables through the
// fixture, asks for the story bible part, the blueprint part, both or neither, and compares the
// complete text. The SQL constants take the project id as their one parameter. Absent or
// unreadable rows only shorten the text, whereas a missing character table turns the whole call
// into an error.
constexpr const char* structured_row =
    "INSERT INTO story_bible (id, project_id, characters, plot_summary, themes, version) "
    "VALUES ('b1', ?1, 'Ann, Bo', 'A long winter.', 'winter', 3)";
// Bo has a NULL description and is listed as "- Bo", without the colon that Ann's line has.
constexpr const char* two_characters = "INSERT INTO characters (id, project_id, name, description) "
                                       "VALUES ('k1', ?1, 'Ann', 'keeps the light'), ('k2', ?1, 'Bo', NULL)";
// The \n is turned into a real line break by C++ before the SQL is read, so the stored text has
// two lines.
constexpr const char* blueprint = "INSERT INTO author_blueprint (id, project_id, full_content) "
                                  "VALUES ('a1', ?1, 'Short sentences.\nNo adverbs.')";

class BookContext : public ProjectFixture {
protected:
    /// The context, or the error text in angle brackets.
    std::string context(bool story_bible, bool author_blueprint) {
        // Opened anew for each call, after the test has stored its rows.
        Result<db::Database> database = db::Database::open(db::project_database_path(project_path));
        EXPECT_TRUE(database);
        Result<std::string> text =
            get_book_wide_context(*database, project_id, story_bible, author_blueprint);
        // No expected context starts with an angle bracket, so an error cannot pass for a normal
        // text.
        return text ? *text : "<" + text.error().message + ">";
    }
};

// NULL and empty text differ: a NULL column leaves its section out, while an empty one keeps the
// heading. An empty plot summary therefore leaves three line breaks before the next heading, one
// of its own and two as separator. The `characters` column and the `characters` table feed
// separate sections, and story bible `full_content` replaces the column sections but not the
// table's list.
TEST_F(BookContext, SectionsInTheirOrderSeparatedByABlankLine) {
    const struct {
        const char* name;
        // Run in the order given, each with the project id bound to ?1. The UPDATE in one case
        // depends on the INSERT before it.
        std::vector<const char*> rows;
        bool story_bible;
        // Independent of the story bible flag: the blueprint alone leaves out the character list
        // too, even when characters are stored.
        bool author_blueprint;
        const char* expected;
    } cases[] = {
        {"nothing asked", {structured_row, two_characters, blueprint}, false, false, ""},
        {"story bible asked, nothing stored", {}, true, false, ""},
        {"structured row and two characters",
         {structured_row, two_characters},
         true,
         false,
         "Story Bible - Characters:\nAnn, Bo\n\nStory Bible - Plot Summary:\nA long winter.\n\n"
         "Story Bible - Themes:\nwinter\n\nKey Characters:\n- Ann: keeps the light\n- Bo"},
        {"an empty description keeps its colon",
         {"INSERT INTO characters (id, project_id, name, description) VALUES ('k', ?1, 'Cy', '')"},
         true,
         false,
         "Key Characters:\n- Cy: "},
        {"themes alone, an empty plot summary keeps its heading",
         {"INSERT INTO story_bible (id, project_id, plot_summary, themes) VALUES ('b', ?1, '', 'winter')"},
         true,
         false,
         "Story Bible - Plot Summary:\n\n\nStory Bible - Themes:\nwinter"},
        {"all five sections",
         {structured_row, two_characters, blueprint},
         true,
         true,
         "Story Bible - Characters:\nAnn, Bo\n\nStory Bible - Plot Summary:\nA long winter.\n\n"
         "Story Bible - Themes:\nwinter\n\nKey Characters:\n- Ann: keeps the light\n- Bo\n\n"
         "Author Blueprint:\nShort sentences.\nNo adverbs."},
        {"blueprint alone",
         {structured_row, two_characters, blueprint},
         false,
         true,
         "Author Blueprint:\nShort sentences.\nNo adverbs."},
        {"no blueprint row", {two_characters}, true, true, "Key Characters:\n- Ann: keeps the light\n- Bo"},
        {"a blueprint row without text",
         {"INSERT INTO author_blueprint (id, project_id) VALUES ('a', ?1)"},
         false,
         true,
         ""},
        {"the story bible text stands for the structured columns",
         {structured_row,
          "UPDATE story_bible SET full_content = 'Ann keeps the lighthouse.' WHERE project_id = ?1",
          two_characters},
         true,
         false,
         "Story Bible:\nAnn keeps the lighthouse.\n\nKey Characters:\n- Ann: keeps the light\n- Bo"},
        {"an unreadable character drops only the character list",
         {structured_row, "INSERT INTO characters (id, project_id, name) VALUES ('k', ?1, X'00')", blueprint},
         true,
         true,
         "Story Bible - Characters:\nAnn, Bo\n\nStory Bible - Plot Summary:\nA long winter.\n\n"
         "Story Bible - Themes:\nwinter\n\nAuthor Blueprint:\nShort sentences.\nNo adverbs."},
        {"an unreadable story bible row drops only its sections",
         {"INSERT INTO story_bible (id, project_id, themes) VALUES ('b', ?1, X'00')", two_characters},
         true,
         false,
         "Key Characters:\n- Ann: keeps the light\n- Bo"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // All cases share one database, so rows left by an earlier case would add sections to the
        // next. Table names cannot be bound as SQL parameters and are joined into the text from
        // this fixed list.
        for (const char* table : {"story_bible", "characters", "author_blueprint"}) {
            sql(std::string("DELETE FROM ") + table);
        }
        for (const char* statement : row.rows) {
            sql(statement, {project_id});
        }
        // The X'00' cases store a blob where text is expected. Such a value costs only the part it
        // belongs to; the other sections still appear.
        EXPECT_EQ(context(row.story_bible, row.author_blueprint), row.expected);
    }
}

TEST_F(BookContext, OnlyAMissingCharacterTableIsAnError) {
    // Leaves a readable story bible row in place, so the error further down shows that sections
    // already available are given up when the character table is missing.
    sql(structured_row, {project_id});
    for (const char* table : {"characters", "author_blueprint"}) {
        sql(std::string("DROP TABLE ") + table);
    }
    // With neither part asked for, the missing tables do not matter.
    EXPECT_EQ(context(false, false), "");
    // A missing blueprint table counts as no blueprint, not as an error.
    EXPECT_EQ(context(false, true), "");
    EXPECT_EQ(context(true, true), "<no such table: characters>");
    sql("DROP TABLE story_bible");
    // Both tables are gone now, yet the error names `characters`: the missing story bible table
    // was passed over like an absent row.
    EXPECT_EQ(context(true, false), "<no such table: characters>");
}

} // namespace
} // namespace vorlith
