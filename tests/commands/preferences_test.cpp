// SPDX-License-Identifier: MIT
#include "commands/preferences.hpp"

#include "db/sqlite.hpp"
#include "support/commands.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace vorlith {
namespace {

using testing::TempFolder;

// The form SQLite's own date functions write: a space between date and time, whole seconds and no
// zone. Only the shape is checked, not whether the date exists.
const std::regex sqlite_timestamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)");

// Each test starts with one project created on disk. Values go in and out through the commands,
// while `database` opens the same file directly to set up states the commands cannot produce, such
// as a null time or a dropped table.
class Preferences : public ::testing::Test {
protected:
    void SetUp() override {
        project = commands.value("create_project", {{"name", "Book"}, {"path", path}})["id"];
    }
    /// Arguments naming the project's rows, or the global rows when `project_id` is null.
    json args(const json& project_id, json more = json::object()) {
        // Keys in `more` replace the two set here if they have the same name.
        json all = {{"projectId", project_id}, {"projectPath", path}};
        all.update(more);
        return all;
    }
    json get(const json& project_id, const std::string& key) {
        return commands.value("get_preference", args(project_id, {{"key", key}}));
    }
    void set(const json& project_id, const std::string& key, const std::string& value) {
        // A successful write answers null, so the helper checks this on every call.
        EXPECT_TRUE(
            commands.value("set_preference", args(project_id, {{"key", key}, {"value", value}})).is_null());
    }
    db::Database database() { return *db::Database::open(db::project_database_path(path)); }

    TempFolder folder;
    // Initialised from `folder`, which must therefore stay declared above it.
    std::string path = (folder / "book").string();
    testing::CommandHarness commands;
    std::string project;
};

TEST_F(Preferences, GlobalAndProjectValuesAreSeparate) {
    EXPECT_TRUE(get(nullptr, "theme").is_null());
    EXPECT_TRUE(get(project, "theme").is_null());
    set(nullptr, "theme", "dark");
    set(project, "theme", "light");
    set(project, "font", "");
    EXPECT_EQ(get(nullptr, "theme"), "dark");
    EXPECT_EQ(get(project, "theme"), "light");
    // An empty string is a stored value and must not read as missing, which is null.
    EXPECT_EQ(get(project, "font"), "");
    EXPECT_TRUE(get(nullptr, "font").is_null());
    // An absent projectId is the same as null.
    EXPECT_EQ(commands.value("get_preference", {{"projectPath", path}, {"key", "theme"}}), "dark");

    const json globals = commands.value("get_all_preferences", {{"projectPath", path}});
    // The project's "theme" must not show up among the global rows, so only one row is expected.
    ASSERT_EQ(globals.size(), 1u);
    EXPECT_EQ(globals[0]["preference_value"], "dark");
    EXPECT_TRUE(globals[0]["project_id"].is_null());
    const json own = commands.value("get_all_preferences", args(project));
    ASSERT_EQ(own.size(), 2u);
    for (const json& preference : own) {
        EXPECT_EQ(preference["project_id"], project);
    }
}

TEST_F(Preferences, SettingAgainUpdatesTheSameRow) {
    // SQLite treats nulls as distinct in a UNIQUE constraint, so such a constraint alone would
    // allow a second global row for the same key. The null owner therefore has to be tested as
    // well as the project.
    for (const json& owner : {json(nullptr), json(project)}) {
        SCOPED_TRACE(owner.dump());
        set(owner, "goal", "1000");
        const json first = commands.value("get_all_preferences", args(owner))[0];
        std::vector<std::string> keys;
        for (const auto& item : first.items()) {
            keys.push_back(item.key());
        }
        // This order is not alphabetical, so the json type keeps insertion order and the order of
        // the fields is part of the check.
        EXPECT_EQ(keys, (std::vector<std::string>{"id", "project_id", "preference_key", "preference_value",
                                                  "created_at", "updated_at"}));
        EXPECT_TRUE(std::regex_match(first["created_at"].get<std::string>(), sqlite_timestamp));
        EXPECT_TRUE(std::regex_match(first["updated_at"].get<std::string>(), sqlite_timestamp));
        // An old time stamp shows that the update writes a new one.
        ASSERT_TRUE(database()
                        .lock()
                        ->execute("UPDATE user_preferences SET updated_at = '2001-01-01 00:00:00'")
                        .ok());
        set(owner, "goal", "2500");
        const json all = commands.value("get_all_preferences", args(owner));
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0]["id"], first["id"]);
        EXPECT_EQ(all[0]["created_at"], first["created_at"]);
        EXPECT_EQ(all[0]["preference_value"], "2500");
        // Compared with the old date and not with `first`, because time stamps have whole seconds
        // and two writes within one second would look the same.
        EXPECT_NE(all[0]["updated_at"], "2001-01-01 00:00:00");
        EXPECT_TRUE(std::regex_match(all[0]["updated_at"].get<std::string>(), sqlite_timestamp));
    }
}

TEST_F(Preferences, ProjectIdsWithoutAProjectRowCannotStoreValues) {
    // The empty string does not mean the global rows. It is an id that no project has, so writing
    // fails while reading finds nothing.
    for (const char* id : {"", "no-such-project"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(commands.error("set_preference", args(id, {{"key", "k"}, {"value", "v"}})),
                  "FOREIGN KEY constraint failed");
        EXPECT_TRUE(get(id, "k").is_null());
        EXPECT_EQ(commands.value("get_all_preferences", args(id)), json::array());
    }
}

TEST_F(Preferences, LookupFailureReadsAsMissingWhileOtherFailuresAreErrors) {
    set(nullptr, "k", "v");
    ASSERT_TRUE(database().lock()->execute("UPDATE user_preferences SET created_at = NULL").ok());
    // Index 4 is `created_at`, counting from zero: id, project_id, preference_key and
    // preference_value come before it.
    EXPECT_EQ(commands.error("get_all_preferences", args(nullptr)),
              "Invalid column type Null at index: 4, name: created_at");
    ASSERT_TRUE(database().lock()->execute_batch("DROP TABLE user_preferences").ok());
    // With the table gone, a single lookup still answers null, just as for a key never set. A
    // caller cannot tell the two apart, whereas writing reports the cause.
    EXPECT_TRUE(get(nullptr, "k").is_null());
    EXPECT_EQ(commands.error("set_preference", args(nullptr, {{"key", "k"}, {"value", "v"}})),
              "no such table: user_preferences");
}

TEST_F(Preferences, DatabaseThatCannotBeOpenedFailsEveryCommand) {
    // The project path is a regular file, so no database can be opened beneath it.
    testing::write_text(folder / "file", "not a folder");
    const std::string bad = (folder / "file").string();
    // One set of arguments serves all three commands. Those that take no value or key still get as
    // far as opening the database.
    const json base = {{"projectPath", bad}, {"key", "k"}, {"value", "v"}};
    for (const char* command : {"get_preference", "set_preference", "get_all_preferences"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(commands.error(command, base), "unable to open database file");
    }
}

} // namespace
} // namespace vorlith
