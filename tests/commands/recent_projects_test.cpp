// SPDX-License-Identifier: MIT
#include "commands/project.hpp"

#include "support/commands.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace vorlith {
namespace {

using testing::read_text;
using testing::TempFolder;
using testing::write_text;

// Runs the recent-projects commands against a throwaway home folder and checks both their replies
// and the JSON file that holds each user's list. The fixture points HOME at the temporary folder,
// so the commands store their files below it, and list_file() gives the path where a user's file
// must appear. list() and add() go through the command harness, while tests about stored text read
// or write the file directly. Both helpers act for user "u1" unless told otherwise.
class RecentProjects : public ::testing::Test {
protected:
    std::filesystem::path data_folder() const { return home / ".morvex_data"; }
    std::filesystem::path list_file(const std::string& user) const {
        return data_folder() / ("recent_projects_" + user + ".json");
    }
    json list(const std::string& user = "u1") {
        return commands.value("get_recent_projects", {{"userId", user}});
    }
    void add(const std::string& path, const std::string& name = "Book", const std::string& user = "u1") {
        commands.value("add_recent_project", {{"userId", user}, {"name", name}, {"path", path}});
    }
    /// The paths of a list reply, front first.
    static std::vector<std::string> paths(const json& entries) {
        std::vector<std::string> found;
        for (const json& entry : entries) {
            found.push_back(entry["path"]);
        }
        return found;
    }
    // Builds a stored list without add, so it can hold more than the ten entries add keeps. Paths
    // run from "/p0" at the front to "/p11" for twelve entries.
    static std::string hand_written_list(int entries) {
        json list = json::array();
        for (int i = 0; i < entries; ++i) {
            list.push_back({{"name", "n"}, {"path", "/p" + std::to_string(i)}, {"last_opened", "t"}});
        }
        return list.dump();
    }

    // Declaration order matters: home must exist before home_variable reads its path, and HOME
    // must be set before a test runs a command. Destruction runs in reverse, so the folder
    // outlives the other two.
    TempFolder home;
    testing::ScopedEnvironment home_variable{"HOME", home.path().string()};
    testing::CommandHarness commands;
};

TEST_F(RecentProjects, FirstAddCreatesTheFileInItsPrettyForm) {
    // Reading a list that was never written gives an empty array and must not create the file as a
    // side effect.
    EXPECT_EQ(list(), json::array());
    EXPECT_FALSE(std::filesystem::exists(list_file("u1")));
    add("/books/caf\xc3\xa9", "Caf\xc3\xa9 \"Noir\"");
    const json entries = list();
    ASSERT_EQ(entries.size(), 1u);
    // The time of the add can't be predicted, so it is taken from the reply and built into both
    // expected texts.
    const std::string last_opened = entries[0]["last_opened"];
    EXPECT_EQ(entries[0].dump(),
              R"({"name":"Café \"Noir\"","path":"/books/café","last_opened":")" + last_opened + "\"}");
    // The stored form is indented by two spaces, keeps non-ASCII letters as raw UTF-8 and has no
    // newline at the end.
    EXPECT_EQ(read_text(list_file("u1")),
              "[\n  {\n    \"name\": \"Caf\xc3\xa9 \\\"Noir\\\"\",\n    \"path\": "
              "\"/books/caf\xc3\xa9\",\n    \"last_opened\": \"" +
                  last_opened + "\"\n  }\n]");
}

TEST_F(RecentProjects, NewestFirstAtMostTenOnePerPath) {
    // Eleven adds, "/p0" to "/p10", so the oldest one, "/p0", drops off the end.
    for (int i = 0; i <= 10; ++i) {
        add("/p" + std::to_string(i));
    }
    EXPECT_EQ(paths(list()), (std::vector<std::string>{"/p10", "/p9", "/p8", "/p7", "/p6", "/p5", "/p4",
                                                       "/p3", "/p2", "/p1"}));
    const json before = list();
    add("/p5", "Renamed");
    const json after = list();
    EXPECT_EQ(paths(after), (std::vector<std::string>{"/p5", "/p10", "/p9", "/p8", "/p7", "/p6", "/p4", "/p3",
                                                      "/p2", "/p1"}));
    EXPECT_EQ(after[0]["name"], "Renamed");
    // "/p5" stood at index 5 before it was added again (10, 9, 8, 7, 6, 5). The adds run back to
    // back, so the stored time must be fine enough to differ between them.
    EXPECT_NE(after[0]["last_opened"], before[5]["last_opened"]);
    // Letter case and a trailing slash make other entries.
    add("/P5");
    add("/p5/");
    EXPECT_EQ(paths(list()).front(), "/p5/");
    EXPECT_EQ(paths(list())[1], "/P5");
    EXPECT_EQ(paths(list())[2], "/p5");
}

TEST_F(RecentProjects, RemoveWritesTheListBackEvenWhenNothingChanged) {
    // This user has no file yet; the removal still writes one, holding the empty list.
    commands.value("remove_recent_project", {{"userId", "nobody"}, {"path", "/x"}});
    EXPECT_EQ(read_text(list_file("nobody")), "[]");
    add("/a");
    add("/b");
    commands.value("remove_recent_project", {{"userId", "u1"}, {"path", "/a"}});
    EXPECT_EQ(paths(list()), std::vector<std::string>{"/b"});
    commands.value("remove_recent_project", {{"userId", "u1"}, {"path", "/not-listed"}});
    EXPECT_EQ(paths(list()), std::vector<std::string>{"/b"});
}

TEST_F(RecentProjects, HandWrittenLongListIsKeptUntilTheNextAdd) {
    write_text(list_file("u1"), hand_written_list(12));
    EXPECT_EQ(list().size(), 12u);
    // Only an add cuts the list to ten: a removal takes twelve entries to eleven and leaves the
    // rest alone.
    commands.value("remove_recent_project", {{"userId", "u1"}, {"path", "/p3"}});
    EXPECT_EQ(list().size(), 11u);
    add("/new");
    const json entries = list();
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries[0]["path"], "/new");
    // "/new" plus the first nine of the eleven left (0, 1, 2, 4, 5, 6, 7, 8, 9) make ten, so
    // "/p10" and "/p11" are cut.
    EXPECT_EQ(entries[9]["path"], "/p9");
}

TEST_F(RecentProjects, ClearDeletesOnlyTheUsersFile) {
    // Clearing with no file present succeeds, and the data folder exists afterwards although it is
    // empty.
    EXPECT_TRUE(commands.value("clear_recent_projects", {{"userId", "u1"}}).is_null());
    EXPECT_TRUE(std::filesystem::is_directory(data_folder()));
    EXPECT_EQ(testing::folder_listing(data_folder()), "");
    add("/a", "A", "u1");
    add("/b", "B", "u2");
    commands.value("clear_recent_projects", {{"userId", "u1"}});
    EXPECT_FALSE(std::filesystem::exists(list_file("u1")));
    EXPECT_EQ(paths(list("u2")), std::vector<std::string>{"/b"});
}

TEST_F(RecentProjects, UsersHaveSeparateListsAndTheEmptyIdIsOne) {
    add("/a", "A", "alice");
    add("/b", "B", "bob");
    add("/c", "C", "");
    EXPECT_EQ(paths(list("alice")), std::vector<std::string>{"/a"});
    EXPECT_EQ(paths(list("bob")), std::vector<std::string>{"/b"});
    EXPECT_EQ(paths(list("")), std::vector<std::string>{"/c"});
    // An empty id is an ordinary id here; its file is "recent_projects_.json".
    EXPECT_TRUE(std::filesystem::exists(list_file("")));
}

TEST_F(RecentProjects, StoredFilesThatDoNotParseReadAsEmpty) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"not JSON", "{{{"},
        {"an object", R"({"name": "n", "path": "/p", "last_opened": "t"})"},
        {"entry missing a key", R"([{"name": "n", "path": "/p"}])"},
        {"key that is not a text", R"([{"name": "n", "path": 7, "last_opened": "t"}])"},
        {"entry that is not an object", R"([["n", "/p", "t"]])"},
        {"text after the array", R"([] x)"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        write_text(list_file("u1"), row.text);
        EXPECT_EQ(list(), json::array());
        // A read leaves unusable text as it was, so the user's file is not lost just by looking at
        // it.
        EXPECT_EQ(read_text(list_file("u1")), row.text);
    }
    // The file still holds the last row's text; the add starts from an empty list and replaces it.
    add("/fresh");
    EXPECT_EQ(paths(list()), std::vector<std::string>{"/fresh"});
    // Any whitespace is accepted and keys other than the three are ignored.
    write_text(list_file("u1"),
               "\n [ {\"extra\": 1, \"last_opened\": \"t\",\r\n\t\"path\": \"/p\", \"name\": \"n\"} ]\n");
    // The reply has its own key order and spacing, whatever the file used.
    EXPECT_EQ(list().dump(), R"([{"name":"n","path":"/p","last_opened":"t"}])");
}

TEST_F(RecentProjects, UnreadableFileFailsTheReadAndIsReplacedByAnAdd) {
    // Bytes that are not UTF-8 make the read fail with an error, unlike valid text that does not
    // parse, which reads as empty.
    write_text(list_file("u1"), "[\"\xff\xfe\"]");
    EXPECT_EQ(commands.error("get_recent_projects", {{"userId", "u1"}}),
              "cannot read \"" + list_file("u1").string() + "\": stream did not contain valid UTF-8");
    add("/a");
    EXPECT_EQ(paths(list()), std::vector<std::string>{"/a"});

    std::filesystem::create_directories(list_file("u2"));
    EXPECT_EQ(commands.error("get_recent_projects", {{"userId", "u2"}}),
              "cannot read \"" + list_file("u2").string() + "\": Is a directory");
    // The add reports the replacing, not the reading, so an unreadable old list does not stop it;
    // only the write does.
    EXPECT_EQ(commands.error("add_recent_project", {{"userId", "u2"}, {"name", "n"}, {"path", "/a"}}),
              "cannot replace \"" + list_file("u2").string() + "\": Is a directory");
    EXPECT_TRUE(std::filesystem::is_directory(list_file("u2")));
}

TEST_F(RecentProjects, UserIdThatLeavesTheDataFolderIsRefusedByEveryCommand) {
    const std::string refusal = "Invalid user id: it must not contain \"/\" or a NUL character";
    write_text(home / "recent_projects_x.json", "[]");
    // The explicit length 3 keeps the NUL inside the string; without it the id would end there and
    // become the valid "u".
    for (const std::string& user : {std::string("../x"), std::string("a/b"), std::string("u\0x", 3)}) {
        SCOPED_TRACE(user);
        EXPECT_EQ(commands.error("get_recent_projects", {{"userId", user}}), refusal);
        EXPECT_EQ(commands.error("add_recent_project", {{"userId", user}, {"name", "n"}, {"path", "/p"}}),
                  refusal);
        EXPECT_EQ(commands.error("remove_recent_project", {{"userId", user}, {"path", "/p"}}), refusal);
        EXPECT_EQ(commands.error("clear_recent_projects", {{"userId", user}}), refusal);
    }
    EXPECT_EQ(read_text(home / "recent_projects_x.json"), "[]");
    // The refusal comes before anything is created, so home holds just the file written above.
    EXPECT_EQ(testing::folder_listing(home.path()), "recent_projects_x.json");
}

TEST_F(RecentProjects, WithoutHomeTheFolderNamedTildeIsUsed) {
    TempFolder working;
    // Without HOME the data goes below a folder literally named "~", relative to the current one,
    // so the test moves into a temporary folder first.
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(working.path());
    {
        testing::ScopedEnvironment no_home("HOME", std::nullopt);
        add("/a");
        EXPECT_EQ(paths(list()), std::vector<std::string>{"/a"});
    }
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    std::filesystem::current_path(saved);
    EXPECT_TRUE(std::filesystem::is_regular_file(working / "~" / ".morvex_data" / "recent_projects_u1.json"));
}

} // namespace
} // namespace vorlith
