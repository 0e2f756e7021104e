// SPDX-License-Identifier: MIT
#include "commands/project.hpp"

#include "db/sqlite.hpp"
#include "support/commands.hpp"
#include "support/schema.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace vorlith {
namespace {

using testing::TempFolder;

// Starts each test with an empty temporary folder and no project, since creating and opening are
// what is tested. The tests rename or strip project folders on disk between the two commands, to
// see how the path stored in the database is matched with the path being opened.
class ProjectCommands : public ::testing::Test {
protected:
    json create(const std::filesystem::path& path, const std::string& name = "Winter") {
        return commands.value("create_project", {{"name", name}, {"path", path.string()}});
    }
    json open(const std::string& path) { return commands.value("open_project", {{"path", path}}); }
    std::string open_error(const std::string& path) {
        return commands.error("open_project", {{"path", path}});
    }

    TempFolder folder;
    testing::CommandHarness commands;
};

// The third group starts with 4, the version, and the fourth with 8, 9, a or b, the variant.
// Upper-case digits do not match.
const std::regex uuid_v4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
// The fraction of a second may be absent, but the zone must be written as +00:00 and not as Z.
const std::regex rfc3339_utc(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?\+00:00$)");

TEST_F(ProjectCommands, CreateLaysOutTheFolderAndOpenFindsTheSameRecord) {
    const std::filesystem::path path = folder / "The Long Winter";
    const json project = create(path);
    ASSERT_TRUE(project.is_object());
    std::vector<std::string> keys;
    for (const auto& item : project.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "path", "created_at", "updated_at", "metadata"}));
    EXPECT_TRUE(std::regex_match(project["id"].get<std::string>(), uuid_v4));
    EXPECT_EQ(project["name"], "Winter");
    EXPECT_EQ(project["path"], path.string());
    EXPECT_TRUE(std::regex_match(project["created_at"].get<std::string>(), rfc3339_utc));
    // Both times must come from one reading of the clock, or they could differ by a fraction of a
    // second.
    EXPECT_EQ(project["updated_at"], project["created_at"]);
    EXPECT_TRUE(project["metadata"].is_null());
    for (const char* sub_folder : {"manuscript", "chapters/scenes", "research/characters",
                                   "research/locations", "research/notes", ".manuscript/cache", "exports"}) {
        EXPECT_TRUE(std::filesystem::is_directory(path / sub_folder)) << sub_folder;
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(path / ".manuscript/project.db"));
    // Opening with the stored path text changes nothing.
    EXPECT_EQ(open(path.string()), project);
    // Opened a second time because a write during the first open, such as a new `updated_at`,
    // would only show in the next record.
    EXPECT_EQ(open(path.string()), project);
}

TEST_F(ProjectCommands, CreateAcceptsAnExistingFolderAndAnEmptyName) {
    std::filesystem::create_directories(folder / "empty");
    const json project = create(folder / "empty", "");
    EXPECT_EQ(project["name"], "");
    EXPECT_EQ(open((folder / "empty").string())["name"], "");
}

TEST_F(ProjectCommands, CreatingTheSameProjectAgainFailsAndKeepsTheFirst) {
    const std::filesystem::path path = folder / "book";
    const json first = create(path);
    // Removed so that the check below can tell that the failing command made the folders again.
    // The layout is therefore laid out before the row is refused.
    std::filesystem::remove(path / "exports");
    EXPECT_EQ(commands.error("create_project", {{"name", "Other"}, {"path", path.string()}}),
              "UNIQUE constraint failed: projects.path");
    EXPECT_TRUE(std::filesystem::is_directory(path / "exports"));
    // The refused name "Other" must not have reached the first row.
    EXPECT_EQ(open(path.string()), first);
}

TEST_F(ProjectCommands, CreateReportsAFolderThatCannotBeMade) {
    // A file stands where the parent folder would have to be, so the system refuses to make
    // anything beneath it.
    testing::write_text(folder / "taken", "a file");
    EXPECT_EQ(
        commands.error("create_project", {{"name", "n"}, {"path", (folder / "taken" / "book").string()}}),
        "cannot create folder \"" + (folder / "taken" / "book").string() + "\": Not a directory");
}

TEST_F(ProjectCommands, OpeningAMovedFolderRepointsItsOnlyRow) {
    const json created = create(folder / "draft");
    // The row still holds the "draft" path, so opening "final" finds no matching path and has to
    // fall back on the only row.
    std::filesystem::rename(folder / "draft", folder / "final");
    // Paths are compared as text. The second entry names the same folder as the first, yet its
    // final "/" is enough to make the row change again.
    const struct {
        const char* name;
        std::string path;
    } moves[] = {
        {"another folder", (folder / "final").string()},
        {"only a trailing slash", (folder / "final").string() + "/"},
    };
    json previous = created;
    for (const auto& move : moves) {
        SCOPED_TRACE(move.name);
        const json moved = open(move.path);
        EXPECT_EQ(moved["id"], created["id"]);
        EXPECT_EQ(moved["name"], created["name"]);
        EXPECT_EQ(moved["created_at"], created["created_at"]);
        EXPECT_EQ(moved["path"], move.path);
        // Compared with the previous open and not with the creation, so each of the two moves must
        // write its own time.
        EXPECT_NE(moved["updated_at"], previous["updated_at"]);
        EXPECT_TRUE(std::regex_match(moved["updated_at"].get<std::string>(), rfc3339_utc));
        // The row now holds the new text: the next open finds it unchanged.
        EXPECT_EQ(open(move.path), moved);
        previous = moved;
    }
}

TEST_F(ProjectCommands, OpenFailuresNameTheirCause) {
    // Every folder of the layout but the database.
    create(folder / "no-db");
    // The database lies in this folder, so it goes too, while the rest of the layout remains.
    std::filesystem::remove_all(folder / "no-db" / ".manuscript");
    // A database without any project row.
    ASSERT_TRUE(db::Database::open(db::project_database_path((folder / "no-rows").string())).ok());
    // Two rows, neither for this folder: a moved project with a second project created in its new place.
    create(folder / "a");
    std::filesystem::rename(folder / "a", folder / "b");
    create(folder / "b");
    // The database travels with the folder: its first row says "a", the second says "b", and the
    // folder is now "c". With two candidates there is no telling which row to repoint, so opening
    // must fail.
    std::filesystem::rename(folder / "b", folder / "c");

    const struct {
        const char* name;
        std::filesystem::path path;
        const char* message;
    } cases[] = {
        {"folder without a database", folder / "no-db", "Invalid project folder: database not found"},
        {"folder that does not exist", folder / "nowhere", "Invalid project folder: database not found"},
        {"no project row", folder / "no-rows",
         "Project database does not reference this folder (0 project rows found)"},
        {"two rows, none matching", folder / "c",
         "Project database does not reference this folder (2 project rows found)"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(open_error(row.path.string()), row.message);
    }
    // A failed open must not create the folder it was asked for.
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
}

TEST_F(ProjectCommands, FolderHoldingOnlyTheDatabaseOpens) {
    const json created = create(folder / "book");
    // Everything `create_project` lays out except the hidden folder with the database. Opening
    // depends on that database alone and does not compare the rest of the layout.
    for (const char* sub_folder : {"manuscript", "chapters", "research", "exports"}) {
        std::filesystem::remove_all(folder / "book" / sub_folder);
    }
    EXPECT_EQ(open((folder / "book").string()), created);
}

TEST_F(ProjectCommands, StoredMetadataIsReturnedAsStored) {
    create(folder / "book");
    Result<db::Database> database = db::Database::open(db::project_database_path((folder / "book").string()));
    // This text is not valid JSON, so it would fail or change if the metadata were parsed on the
    // way out.
    ASSERT_TRUE(database->lock()->execute("UPDATE projects SET metadata = 'series: 2'").ok());
    EXPECT_EQ(open((folder / "book").string())["metadata"], "series: 2");
}

// An exact path match comes before any repointing. The first row still names "old", the second
// names "new", and opening "new" returns the second.
TEST_F(ProjectCommands, SecondProjectInAMovedFolderIsFoundByItsPath) {
    create(folder / "old");
    std::filesystem::rename(folder / "old", folder / "new");
    const json second = create(folder / "new", "Second");
    EXPECT_EQ(open((folder / "new").string()), second);
    Result<db::Database> database = db::Database::open(db::project_database_path((folder / "new").string()));
    // The stale first row is neither removed nor merged, so both rows remain.
    EXPECT_EQ(testing::query_number(*database->lock(), "SELECT COUNT(*) FROM projects"), 2);
}

} // namespace
} // namespace vorlith
