// SPDX-License-Identifier: MIT
#include "db/migrations.hpp"

#include "support/fixed_clock.hpp"
#include "support/legacy_file.hpp"
#include "support/schema.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace vorlith::db {
namespace {

using testing::column_names;
using testing::describe_schema;
using testing::legacy_chat_messages;
using testing::legacy_projects;
using testing::LegacyFile;
using testing::named_index_count;
using testing::query_number;
using testing::query_text;
using testing::table_count;
using testing::TempFolder;

/// The rows of "SELECT {columns} {rest}" as lines of SQL-quoted values joined by "|" (NULL shows as NULL).
std::string rows_text(Connection& connection, std::string_view columns, std::string_view rest) {
    // The column list is rewritten into one SQL expression, so "id, title" becomes quote(id) ||
    // '|' || quote(title). quote() turns NULL into the text NULL; without it, a single NULL column
    // would make the whole joined line NULL.
    std::string quoted;
    std::string_view remaining = columns;
    while (!remaining.empty()) {
        // Names are split at a comma followed by a space, so an expression that itself contains ",
        // " would be cut in two. For the last column the search gives npos, and substr then takes
        // all that is left.
        const std::size_t comma = remaining.find(", ");
        quoted +=
            (quoted.empty() ? "quote(" : " || '|' || quote(") + std::string(remaining.substr(0, comma)) + ")";
        remaining = comma == std::string_view::npos ? std::string_view() : remaining.substr(comma + 2);
    }
    Result<std::vector<std::string>> lines = connection.query_rows(
        "SELECT " + quoted + " " + std::string(rest), {}, [](Row& row) { return row.text(0) + "\n"; });
    // A failed query comes back as its message in angle brackets, so the caller's comparison fails
    // and prints the reason. No rows at all give an empty string instead.
    if (!lines) {
        return "<" + lines.error().message + ">";
    }
    std::string text;
    for (const std::string& line : *lines) {
        text += line;
    }
    return text;
}

// One old database and what must hold once it has been opened. The SQL builds the file before the
// open, and the check runs on the upgraded connection.
struct LegacyCase {
    const char* name;
    std::string legacy_sql;
    // A std::function rather than a plain function pointer, because some checks capture the
    // expected upgrade time by reference.
    std::function<void(Connection&)> check;
};

TEST(Migrations, NewFileGetsTheWholeSchema) {
    TempFolder folder;
    Result<Database> database = Database::open(project_database_path((folder / "book").string()));
    ASSERT_TRUE(database.ok()) << database.error().message;
    // The lock is held to the end of the test. Being declared after the database, it is released
    // before the database goes away.
    auto connection = database->lock();
    // The two counts narrow down a failure quickly; the comparison with the fixture text below
    // also catches a difference that leaves both counts unchanged.
    EXPECT_EQ(table_count(*connection), 38);
    EXPECT_EQ(named_index_count(*connection), 44);
    EXPECT_EQ(describe_schema(*connection), testing::read_text(VORLITH_FIXTURES "/db/schema.txt"));
}

TEST(Migrations, RunningEverythingAgainChangesNothing) {
    TempFolder folder;
    Result<Database> database = Database::open(project_database_path((folder / "book").string()));
    ASSERT_TRUE(database.ok());
    auto connection = database->lock();
    // Opening has already brought the file to the schema. This row would be lost or doubled if a
    // repeated run rebuilt the table, which the schema text alone would not show.
    ASSERT_TRUE(connection->execute("INSERT INTO projects (id, name, path) VALUES ('p', 'n', '/p')").ok());
    const std::string before = describe_schema(*connection);
    ASSERT_TRUE(run_migrations(*connection).ok());
    ASSERT_TRUE(apply_migrations(*connection).ok());
    EXPECT_EQ(describe_schema(*connection), before);
    EXPECT_EQ(query_number(*connection, "SELECT COUNT(*) FROM projects"), 1);
}

TEST(Migrations, LegacyShapesAreUpgradedKeepingTheirRows) {
    // The clock must outlive every open in the loop below, because the time stamps filled in by
    // the upgrade are compared with this one instant.
    const testing::FixedClock clock{testing::example_instant()};
    // The instant as the upgrade stores it, with a T and an offset. SQLite's own CURRENT_TIMESTAMP
    // has neither, so a stamp that came from SQLite instead of the clock would not match.
    const std::string upgrade_time = "2026-11-24T11:10:00+00:00";
    const std::string projects(legacy_projects);
    const LegacyCase cases[] = {
        {"chat messages from before threads become one thread per project",
         projects + std::string(legacy_chat_messages),
         [](Connection& c) {
             // The old table has no chat_id, model or cost. A column added with ALTER TABLE lands
             // at the end, so chat_id in second place shows that the table was rebuilt and its
             // rows copied.
             EXPECT_EQ(column_names(c, "chat_messages"),
                       "id chat_id project_id chapter_id role content context_scope model tokens_used cost "
                       "created_at");
             // The thread's figures are worked out from its messages: for p1, 12 + 30 tokens make
             // 42, and the earliest and latest message times become its start and its last
             // message. The only message of p2 has no token count, which adds up to 0 rather than
             // NULL.
             EXPECT_EQ(
                 rows_text(c,
                           "id, project_id, session_id, title, message_count, total_tokens, total_cost, "
                           "created_at, last_message_at",
                           "FROM chats ORDER BY id"),
                 "'chat-p1-legacy'|'p1'|'session-legacy-p1'|'Previous Conversations'|2|42|0.0|"
                 "'2024-03-01 09:00:00'|'2024-03-02 10:00:00'\n"
                 "'chat-p2-legacy'|'p2'|'session-legacy-p2'|'Previous Conversations'|1|0|0.0|"
                 "'2024-04-05 08:30:00'|'2024-04-05 08:30:00'\n");
             // Values that were NULL stay NULL in the messages themselves, even where the thread's
             // total shows 0. Columns the old table lacked are NULL too.
             EXPECT_EQ(
                 rows_text(c,
                           "id, chat_id, project_id, chapter_id, role, content, context_scope, model, "
                           "tokens_used, cost, created_at",
                           "FROM chat_messages ORDER BY id"),
                 "'m1'|'chat-p1-legacy'|'p1'|'c1'|'user'|'Is the snow too much?'|'chapter'|NULL|12|NULL|"
                 "'2024-03-01 09:00:00'\n"
                 "'m2'|'chat-p1-legacy'|'p1'|NULL|'assistant'|'A little.'|'manuscript'|NULL|30|NULL|"
                 "'2024-03-02 10:00:00'\n"
                 "'m3'|'chat-p2-legacy'|'p2'|NULL|'user'|'Hello'|NULL|NULL|NULL|NULL|'2024-04-05 "
                 "08:30:00'\n");
             // The old rows are set aside under this name during the rebuild; the table must be
             // gone once they have been copied.
             EXPECT_EQ(query_number(c, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'chat_messages_old'"),
                       0);
             EXPECT_EQ(named_index_count(c), 44);
         }},
        {"chat messages that cannot be copied stay where they were",
         projects + std::string(legacy_chat_messages) +
             "INSERT INTO chat_messages (id, project_id, content) VALUES ('m4', 'p2', 'no role');",
         [](Connection& c) {
             // The fourth message names no role, and that one row undoes the whole rebuild: the
             // table keeps its old columns.
             EXPECT_EQ(column_names(c, "chat_messages"),
                       "id project_id chapter_id role content context_scope tokens_used created_at");
             EXPECT_EQ(query_number(c, "SELECT COUNT(*) FROM chat_messages"), 4);
             // No thread is left even for p1, whose own messages could have been copied. The
             // rebuild takes effect as a whole or not at all.
             EXPECT_EQ(query_number(c, "SELECT COUNT(*) FROM chats"), 0);
             EXPECT_EQ(query_number(c, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'chat_messages_old'"),
                       0);
             // The rest of the upgrade went on.
             EXPECT_EQ(table_count(c), 38);
         }},
        {"empty story bible gains its content and time-stamp columns",
         projects +
             "CREATE TABLE story_bible (id TEXT PRIMARY KEY, project_id TEXT NOT NULL UNIQUE, characters "
             "TEXT, plot_summary TEXT, timeline TEXT, locations TEXT, themes TEXT, tone_style TEXT, "
             "last_analyzed_at TIMESTAMP, version INTEGER DEFAULT 1);",
         [](Connection& c) {
             // Added columns come after the existing ones, so the order here differs from that of
             // a table created with them in place.
             EXPECT_EQ(column_names(c, "story_bible"),
                       "id project_id characters plot_summary timeline locations "
                       "themes tone_style last_analyzed_at version full_content "
                       "created_at updated_at");
         }},
        {"filled story bible gains its content and time stamps of the upgrade",
         projects +
             "CREATE TABLE story_bible (id TEXT PRIMARY KEY, project_id TEXT NOT NULL UNIQUE, characters "
             "TEXT, plot_summary TEXT, timeline TEXT, locations TEXT, themes TEXT, tone_style TEXT, "
             "last_analyzed_at TIMESTAMP, version INTEGER DEFAULT 1);"
             "INSERT INTO story_bible (id, project_id, characters, themes, version) "
             "VALUES ('b1', 'p1', 'Ann, Bo', 'winter', 3);",
         [&](Connection& c) {
             EXPECT_EQ(column_names(c, "story_bible"),
                       "id project_id characters plot_summary timeline locations "
                       "themes tone_style last_analyzed_at version full_content created_at updated_at");
             // The version stays 3 instead of falling back to its default of 1. The content stays
             // NULL, since there is nothing to fill it from, while both time stamps take the
             // instant of the fixed clock.
             EXPECT_EQ(rows_text(c,
                                 "id, project_id, characters, themes, version, full_content, created_at, "
                                 "updated_at",
                                 "FROM story_bible"),
                       "'b1'|'p1'|'Ann, Bo'|'winter'|3|NULL|'" + upgrade_time + "'|'" + upgrade_time + "'\n");
         }},
        {"a story bible left without time stamps gains them and keeps its text",
         projects +
             "CREATE TABLE story_bible (id TEXT PRIMARY KEY, project_id TEXT NOT NULL UNIQUE, "
             "full_content TEXT);"
             "INSERT INTO story_bible VALUES ('b1', 'p1', 'Ann keeps the light.'), ('b2', 'p2', NULL);",
         [&](Connection& c) {
             EXPECT_EQ(column_names(c, "story_bible"), "id project_id full_content created_at updated_at");
             // The row without any text gets its time stamps as well, so filling them in does not
             // depend on the content.
             EXPECT_EQ(
                 rows_text(c, "id, full_content, created_at, updated_at", "FROM story_bible ORDER BY id"),
                 "'b1'|'Ann keeps the light.'|'" + upgrade_time + "'|'" + upgrade_time + "'\n'b2'|NULL|'" +
                     upgrade_time + "'|'" + upgrade_time + "'\n");
         }},
        {"a story bible with its own creation time takes it as its update time",
         projects + "CREATE TABLE story_bible (id TEXT PRIMARY KEY, project_id TEXT NOT NULL UNIQUE, "
                    "full_content TEXT, created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP);"
                    "INSERT INTO story_bible VALUES ('b1', 'p1', 'Ann', '2024-03-01 09:00:00');",
         [](Connection& c) {
             // The update time is copied from the row's own creation time. The upgrade's time is
             // used only where a table had no creation time to offer, as in the cases above.
             EXPECT_EQ(rows_text(c, "id, created_at, updated_at", "FROM story_bible"),
                       "'b1'|'2024-03-01 09:00:00'|'2024-03-01 09:00:00'\n");
         }},
        {"chapters gain colour as their last column", projects,
         [](Connection& c) {
             EXPECT_EQ(column_names(c, "chapters"), "id project_id title file_path order_index parent_id "
                                                    "word_count status pov_character labels created_at "
                                                    "updated_at color");
             EXPECT_EQ(rows_text(c, "id, title, word_count, created_at, color", "FROM chapters"),
                       "'c1'|'Snow'|1200|'2024-01-01T00:00:00+00:00'|NULL\n");
         }},
        {"planning characters gain age and birthplace",
         projects +
             "CREATE TABLE planning_characters (id TEXT PRIMARY KEY, project_id TEXT NOT NULL, name TEXT "
             "NOT NULL, role TEXT, description TEXT, physical_description TEXT, personality_traits TEXT, "
             "background TEXT, motivations TEXT, character_arc TEXT, first_appearance_chapter_id TEXT, "
             "relationships TEXT, notes TEXT, color TEXT, image_url TEXT, created_at TIMESTAMP DEFAULT "
             "CURRENT_TIMESTAMP, updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP);"
             "INSERT INTO planning_characters (id, project_id, name) VALUES ('k1', 'p1', 'Ann');",
         [](Connection& c) {
             EXPECT_EQ(
                 column_names(c, "planning_characters"),
                 "id project_id name role description physical_description personality_traits background "
                 "motivations character_arc first_appearance_chapter_id relationships notes color image_url "
                 "created_at updated_at age birthplace");
             EXPECT_EQ(rows_text(c, "id, name, age", "FROM planning_characters"), "'k1'|'Ann'|NULL\n");
         }},
        {"an index over a column an old table lacks is skipped",
         projects +
             "CREATE TABLE scenes (id TEXT PRIMARY KEY, chapter_id TEXT NOT NULL, project_id TEXT NOT NULL, "
             "title TEXT NOT NULL, file_path TEXT NOT NULL);",
         [](Connection& c) {
             EXPECT_EQ(
                 query_number(c, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_scenes_chapter'"), 0);
             // One fewer than the 44 of a complete file: the skipped index does not keep the
             // others from being made.
             EXPECT_EQ(named_index_count(c), 43);
             EXPECT_EQ(table_count(c), 38);
         }},
    };
    for (const LegacyCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Each case gets a file of its own, so no upgrade sees the tables of the case before it.
        LegacyFile file(row.legacy_sql);
        Result<Database> database = file.open();
        ASSERT_TRUE(database.ok()) << database.error().message;
        // The temporary lock lasts until the check returns, so a check must work through the
        // connection it is given and not lock the database again.
        row.check(*database->lock());
    }
}

TEST(Migrations, AColumnThatCannotBeAddedStopsTheOpenEveryTime) {
    // Each view takes the name of a table that the upgrade extends, and SQLite refuses to add a
    // column to a view. The first one already offers full_content, so the upgrade gets past that
    // column and fails at a time stamp.
    const struct {
        const char* name;
        const char* legacy_sql;
    } cases[] = {
        {"a story bible time stamp", "CREATE VIEW story_bible AS SELECT 'b1' AS id, 'text' AS full_content;"},
        {"a planning character's age", "CREATE VIEW planning_characters AS SELECT 'k1' AS id;"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        LegacyFile file(std::string(legacy_projects) + row.legacy_sql);
        // The second open must fail like the first. If a failed upgrade were recorded as done, it
        // would succeed on a file that still lacks the column.
        for (int open = 1; open <= 2; ++open) {
            Result<Database> database = file.open();
            ASSERT_FALSE(database.ok());
            EXPECT_NE(database.error().message.find("Cannot add a column to a view"), std::string::npos)
                << database.error().message;
        }
    }
}

TEST(Migrations, OverlappingFirstOpensRebuildOldChatsOnce) {
    LegacyFile file(std::string(legacy_projects) + std::string(legacy_chat_messages));
    constexpr int openers = 6;
    std::vector<std::thread> threads;
    // One slot for each thread, made before any of them starts, so the threads write without a
    // lock and the vector never grows under them.
    std::vector<std::string> errors(openers);
    for (int opener = 0; opener < openers; ++opener) {
        // The opener's number is captured by value because the loop goes on changing its own copy
        // while the threads run.
        threads.emplace_back([&, opener] {
            Result<Database> database = file.open();
            if (!database) {
                errors[opener] = database.error().message;
            }
        });
    }
    // The errors may be read only after every thread has been joined.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::string& error : errors) {
        EXPECT_EQ(error, "");
    }
    Result<Database> database = file.open();
    ASSERT_TRUE(database.ok());
    auto connection = database->lock();
    // The old file held three messages. A second rebuild by an overlapping open would show up as
    // extra messages here, or as wrong counts in the threads below.
    EXPECT_EQ(query_number(*connection, "SELECT COUNT(*) FROM chat_messages"), 3);
    EXPECT_EQ(query_text(*connection, "SELECT group_concat(id || ':' || message_count, ' ') FROM "
                                      "(SELECT * FROM chats ORDER BY id)"),
              "chat-p1-legacy:2 chat-p2-legacy:1");
}

} // namespace
} // namespace vorlith::db
