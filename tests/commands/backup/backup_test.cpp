// SPDX-License-Identifier: MIT
#include "commands/backup/backup.hpp"

#include "db/sqlite.hpp"
#include "formats/zip_writer.hpp"
#include "support/commands.hpp"
#include "support/fixed_clock.hpp"
#include "support/process.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <thread>

namespace vorlith {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::write_text;

/// The archive's entries beside those a depth-first `os.scandir` walk of the project (readdir order) with
/// the skip rules expects, and the distinct entry times.
constexpr const char* walk_script = R"PY(
import json, os, sys, zipfile
base, archive = sys.argv[1], sys.argv[2]
def walk(folder, out):
    for entry in os.scandir(folder):
        rel = os.path.relpath(entry.path, base)
        if entry.is_dir(follow_symlinks=False):
            if entry.name in ('.git', '.cache', 'exports', 'node_modules'):
                continue
            out.append({'name': rel + '/', 'mode': 0o40755, 'method': 0, 'data': ''})
            walk(entry.path, out)
        elif entry.is_symlink() or entry.name.endswith(('-journal', '-wal', '-shm')) or entry.name == '.DS_Store':
            continue
        else:
            out.append({'name': rel, 'mode': 0o100644, 'method': 8, 'data': open(entry.path, 'rb').read().decode('latin-1')})
expected = []
walk(base, expected)
with zipfile.ZipFile(archive) as z:
    infos = z.infolist()
    actual = [{'name': i.filename, 'mode': i.external_attr >> 16, 'method': i.compress_type,
               'data': z.read(i).decode('latin-1')} for i in infos]
    print(json.dumps({'expected': expected, 'actual': actual, 'comment': z.comment.decode(),
                      'times': sorted({i.date_time for i in infos})}))
)PY";

/// A project folder with something of every kind the walk meets.
void make_project(const fs::path& project, const fs::path& outside) {
    write_text(project / "chapters/01-opening.md", "# Opening\n\nIt was a dark night.\n");
    // Long and repetitive, so the stored and the compressed size differ widely.
    write_text(project / "chapters/scenes/01-a.md", std::string(20000, 'x'));
    // An empty folder, visible in the archive only if folders get entries of their own.
    fs::create_directories(project / "research/notes");
    // A plain file: the skipped names apply to folders only, so this one must be kept.
    write_text(project / "research/exports", "a file named like the export folder");
    // Skipped folders are recognised at any depth, not just at the top of the project.
    write_text(project / "research/drafts/exports/old.md", "left out");
    write_text(project / "research/drafts/idea.md", "kept");
    write_text(project / "research/drafts/.DS_Store", "left out");
    write_text(project / "research/node_modules/pkg/index.js", "left out");
    write_text(project / ".cache/thumbs.bin", "left out");
    write_text(project / ".git/HEAD", "left out");
    write_text(project / ".Git/config", "kept: the test is case-sensitive");
    // The database's path with contents SQLite can't read; the backup must fall back to copying
    // the bytes.
    write_text(project / ".manuscript/project.db", "not a database, archived as it is");
    write_text(project / ".manuscript/project.db-wal", "left out");
    write_text(project / ".manuscript/project.db-shm", "left out");
    write_text(project / ".manuscript/old.db-journal", "left out");
    write_text(project / "exports/book.pdf", "left out");
    write_text(outside / "secret.txt", "outside the project");
    // A link to a folder and one to a file, both leading out of the project. Neither may be
    // followed or stored; the test searches the entry names for "outside" and "linked".
    fs::create_directory_symlink(outside, project / "research/outside-link");
    fs::create_symlink(outside / "secret.txt", project / "chapters/linked.md");
}

/// The names of the archive's entries in order.
std::vector<std::string> names_of(const json& entries) {
    std::vector<std::string> names;
    for (const json& entry : entries) {
        names.push_back(entry.at("name").get<std::string>());
    }
    return names;
}

/// The file names in `folder`, sorted.
std::vector<std::string> listing(const fs::path& folder) {
    // Lists one level only. The order of a directory iterator is unspecified, so the names are
    // sorted before they are compared.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

/// A local time zone two hours east of UTC, so archive names show local time.
class EastZone {
public:
    // POSIX reverses the sign: "XYZ-2" is two hours ahead of UTC, so 11:10 UTC becomes 13:10 in an
    // archive's name. `tzset` makes the C library take up the changed variable.
    EastZone() : m_zone(std::make_unique<testing::ScopedEnvironment>("TZ", "XYZ-2")) { ::tzset(); }
    ~EastZone() {
        // Restores TZ before `tzset` reads it. Left to the member's own destruction, that would
        // happen after the destructor body, and the C library would keep the test zone.
        m_zone.reset();
        ::tzset();
    }
    EastZone(const EastZone&) = delete;
    EastZone& operator=(const EastZone&) = delete;

private:
    // Held by pointer so that the destructor can end the override at a chosen moment.
    std::unique_ptr<testing::ScopedEnvironment> m_zone;
};

TEST(Backup, ArchiveHoldsTheProjectTreeInWalkOrder) {
    const testing::TempFolder temp;
    const fs::path project = temp / "My Novel";
    make_project(project, temp / "outside");
    const testing::FixedClock clock{testing::example_instant()};
    // Must be in force before the backup runs, since the archive's name is made from local time.
    const EastZone zone;

    Result<BackupResult> result = write_backup(project, temp / "backups", "My Novel", 10);
    ASSERT_TRUE(result) << result.error().message;
    const fs::path archive = temp / "backups/My Novel 2026-11-24 13.10.00.zip";
    EXPECT_EQ(result->path, archive.string());
    // The reported size is that of the finished file, including the directory at the end of the
    // zip.
    EXPECT_EQ(result->bytes, fs::file_size(archive));
    EXPECT_EQ(result->removed, 0U);
    // The archive is the only file, so no partial one stayed behind.
    EXPECT_EQ(listing(temp / "backups"), std::vector<std::string>{archive.filename().string()});
    // `unzip -t` unpacks the entries and checks their checksums, independently of the project's
    // own zip code.
    EXPECT_NE(testing::run_tool({"unzip", "-t", archive.string()}).find("No errors detected"),
              std::string::npos);

    const json read =
        json::parse(testing::run_tool({"python3", "-c", walk_script, project.string(), archive.string()}));
    // Both sides are arrays, so this compares the order of the entries as well as names, modes,
    // methods and contents.
    EXPECT_EQ(read["actual"], read["expected"]);
    EXPECT_EQ(read["comment"], "");
    // Entry times: the fixed clock in UTC, not local time.
    EXPECT_EQ(read["times"], json::parse("[[2026, 11, 24, 11, 10, 0]]"));
    // The script applies the skip rules itself, so a misunderstanding shared by both sides would
    // go unnoticed above. The checks from here on name concrete entries.
    const std::vector<std::string> names = names_of(read["actual"]);
    for (const char* kept : {"research/notes/", "research/exports", ".Git/config", ".manuscript/project.db",
                             "chapters/scenes/01-a.md", "research/drafts/idea.md"}) {
        EXPECT_TRUE(contains(names, kept)) << kept;
    }
    for (const std::string& name : names) {
        EXPECT_FALSE(name.starts_with("research/notes/") && name != "research/notes/") << name;
        EXPECT_EQ(name.find("outside"), std::string::npos) << name;
        EXPECT_EQ(name.find("linked"), std::string::npos) << name;
    }
    for (const json& entry : read["actual"]) {
        // Files that must be skipped contain the words "left out", so one that slipped in is found
        // by its content under any name.
        EXPECT_NE(entry["data"], "left out") << entry["name"];
        EXPECT_NE(entry["data"], "outside the project") << entry["name"];
    }
    // Six files and seven folders: chapters, chapters/scenes, research, research/notes,
    // research/drafts, .Git and .manuscript.
    EXPECT_EQ(names.size(), 13U);
}

TEST(Backup, ArchivedDatabaseHoldsRowsStillInTheWriteAheadLog) {
    const testing::TempFolder temp;
    const fs::path project = temp / "Novel";
    // Inserts the numbers from `first` up to `first + count - 1` through a connection of its own,
    // and creates the table when it isn't there yet.
    const auto write_rows = [&](int first, int count) {
        Result<void> written =
            db::with_project_connection(project.string(), [&](db::Connection& connection) -> Result<void> {
                if (Result<void> made =
                        connection.execute_batch("CREATE TABLE IF NOT EXISTS notes (n INTEGER)");
                    !made) {
                    return made;
                }
                for (int n = first; n < first + count; ++n) {
                    if (Result<std::size_t> added = connection.execute("INSERT INTO notes VALUES (?1)", {n});
                        !added) {
                        // Carries the error over from a result of another type; the lambda returns
                        // `Result<void>`.
                        return added.error();
                    }
                }
                return {};
            });
        ASSERT_TRUE(written) << written.error().message;
    };
    write_rows(0, 50);
    // A second connection reading keeps the log from being checkpointed away.
    Result<db::Connection> reader = db::Connection::open(project / ".manuscript/project.db");
    ASSERT_TRUE(reader);
    // A plain BEGIN takes no snapshot until the first read, so the SELECT is what pins the log. It
    // sees 50 rows; the rows written afterwards can't be moved into the database file while this
    // transaction is open.
    ASSERT_TRUE(reader->execute_batch("BEGIN; SELECT count(*) FROM notes;"));
    write_rows(50, 25);
    // The premise of the test: without a log in use, copying the database file alone would pass as
    // well.
    ASSERT_GT(fs::file_size(project / ".manuscript/project.db-wal"), 0U);

    Result<BackupResult> result = write_backup(project, temp / "backups", "Novel", 10);
    ASSERT_TRUE(result) << result.error().message;
    const fs::path copy = temp / "copy.db";
    // `unzip -p` writes the entry's bytes to standard output, which become a database file of
    // their own.
    write_text(copy, testing::run_tool({"unzip", "-p", result->path, ".manuscript/project.db"}));
    // The two writes cover 0 to 49 and 50 to 74, so there are 75 rows with 74 as the highest. The
    // last 25 were in the log, which the archive leaves out, so the archived database must already
    // include them.
    EXPECT_EQ(testing::run_tool({"sqlite3", copy.string(), "SELECT count(*), max(n) FROM notes"}), "75|74\n");
    EXPECT_EQ(testing::run_tool({"sqlite3", copy.string(), "PRAGMA integrity_check"}), "ok\n");
    // Nothing of the copy's work is left in the project.
    EXPECT_EQ(testing::folder_listing(project / ".manuscript"), "project.db project.db-shm project.db-wal");
}

TEST(Backup, BackupFolderMustLieOutsideTheProject) {
    const testing::TempFolder temp;
    const fs::path project = temp / "Novel";
    write_text(project / "chapters/one.md", "text");
    // A path through this link doesn't mention the project folder, so comparing the text of the
    // paths wouldn't reveal that it ends up inside.
    fs::create_directory_symlink(project / "chapters", temp / "into-project");
    // HOME and the configuration folder both point into the temporary folder, so the default
    // destination can't land in the real Documents folder.
    const testing::ScopedEnvironment home{"HOME", (temp / "home").string()};
    const testing::ScopedEnvironment config{"XDG_CONFIG_HOME", (temp / "home/.config").string()};
    testing::CommandHarness commands;
    const std::string refused = "The backup folder can't be inside the project folder.";
    // "Novel2" begins with the text of "Novel" but is a sibling and allowed, so the comparison
    // must respect whole path components. The "/./" ending must be normalised before it is
    // compared.
    const struct {
        const char* name;
        // JSON and not a string, so that a case can pass null for an absent destination.
        json dest_dir;
        // Empty when the backup is expected to succeed.
        std::string error;
        // After a success, the folder the archive must lie in; after a refusal, a folder that must
        // exist all the same.
        fs::path folder;
    } cases[] = {
        {"blank means the default", "   ", "", temp / "home/Documents/Vorlith Backups/Novel"},
        {"absent means the default", nullptr, "", temp / "home/Documents/Vorlith Backups/Novel"},
        {"inside, created then refused", (project / "backups").string(), refused, project / "backups"},
        {"the project itself", (project.string() + "/./"), refused, project},
        {"a longer sibling name", (project.string() + "2"), "", temp / "Novel2"},
        {"a link into the project", (temp / "into-project/backups").string(), refused,
         project / "chapters/backups"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const json args = {
            {"projectPath", project.string()}, {"projectName", "Novel"}, {"destDir", test.dest_dir}};
        if (test.error.empty()) {
            const json answer = commands.value("backup_project", args);
            EXPECT_EQ(fs::path(answer["path"].get<std::string>()).parent_path(), test.folder);
        } else {
            EXPECT_EQ(commands.error("backup_project", args), test.error);
            // Destination folders are created before the check, so they remain after a refusal.
            // ASSERT also protects the `is_empty` calls below, which throw for a missing path.
            ASSERT_TRUE(fs::is_directory(test.folder));
        }
    }
    // The folder was created but nothing was written into it, not even a partial archive.
    EXPECT_TRUE(fs::is_empty(project / "backups"));
    EXPECT_TRUE(fs::is_empty(project / "chapters/backups"));
}

TEST(Backup, RefusesArgumentsHoldingNul) {
    const testing::TempFolder temp;
    testing::CommandHarness commands;
    // The length is given explicitly; without it the string would end at the NUL and hold just
    // "a".
    const std::string nul("a\0b", 3);
    const json good = {
        {"projectPath", (temp / "p").string()}, {"projectName", "P"}, {"destDir", (temp / "b").string()}};
    // Spoils one argument at a time, and the error has to name the one that was bad.
    for (const char* key : {"projectPath", "projectName", "destDir"}) {
        json args = good;
        args[key] = nul;
        EXPECT_NE(commands.error("backup_project", args).find(key), std::string::npos) << key;
    }
    // The bad project path and name were refused before the valid destination folder was created.
    EXPECT_FALSE(fs::exists(temp / "b"));
    EXPECT_NE(commands.error("get_default_backup_dir", {{"projectName", nul}}).find("projectName"),
              std::string::npos);
}

TEST(Backup, FailuresRemoveThePartialFile) {
    const testing::TempFolder temp;
    const fs::path project = temp / "Novel";
    write_text(project / "a.md", "first");
    const testing::FixedClock clock{testing::example_instant()};
    // `listing` throws for a missing folder, so this also requires that the backup created the
    // destination before it failed.
    const auto empty = [&](const fs::path& folder) {
        return listing(folder).empty();
    };

    // A file too large for an entry is refused by its size, before it is read.
    {
        std::ofstream(project / "huge.bin").close();
        // Growing the empty file sets its size without writing data, one byte above the largest
        // entry allowed.
        fs::resize_file(project / "huge.bin", max_zip_entry_bytes + 1);
        Result<BackupResult> result = write_backup(project, temp / "large", "Novel", 10);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, "Large file option has not been set");
        EXPECT_TRUE(empty(temp / "large"));
        fs::remove(project / "huge.bin");
    }
    // A missing project folder fails at its listing.
    {
        // The destination is created even though the project doesn't exist, and it must be empty
        // again after the failure.
        Result<BackupResult> result = write_backup(temp / "missing", temp / "missing-out", "Novel", 10);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, "No such file or directory");
        EXPECT_TRUE(empty(temp / "missing-out"));
    }
}

TEST(Backup, UnreadableFileEndsTheWalk) {
    // Only root may switch to another user, which the child process does below.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as nobody";
    }
    const testing::TempFolder temp;
    const fs::path project = temp / "Novel";
    write_text(project / "a.md", "readable");
    write_text(project / "b.md", "unreadable");
    fs::create_directories(temp / "out");
    // The child needs execute permission on the temporary folder to reach the project and the
    // destination inside it.
    fs::permissions(temp.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(project / "b.md", fs::perms::none);
    // The child has to create its archive here, so that a failure can come only from reading
    // `b.md`.
    fs::permissions(temp / "out", fs::perms::all);

    // The backup runs as nobody in a child process: root reads every file.
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through `_exit` on each path. A normal return would run the destructor of
    // `temp` and delete the folder while the parent still needs it, and would continue with the
    // other tests.
    if (child == 0) {
        ::close(pipe_ends[0]);
        // The group goes first, because a process that has given up root may no longer change its
        // group. Setting the real, effective and saved ids together leaves no way back to root.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) {
            ::_exit(2);
        }
        Result<BackupResult> result = write_backup(project, temp / "out", "Novel", 10);
        // The outcome travels through the pipe as text, since the parent can't see the child's
        // `result`.
        const std::string text = result ? "ok" : result.error().message;
        ::_exit(::write(pipe_ends[1], text.data(), text.size()) < 0 ? 3 : 0);
    }
    ::close(pipe_ends[1]);
    // Room for the short message the child sends in a single write, so one read is enough.
    std::string answer(256, '\0');
    // The parent has closed its own writing end, so this returns 0 instead of blocking if the
    // child dies without writing.
    const ssize_t got = ::read(pipe_ends[0], answer.data(), answer.size());
    ::close(pipe_ends[0]);
    ASSERT_EQ(testing::wait_for_exit(child), 0);
    // A failed or empty read leaves an empty answer, which the comparison then reports.
    answer.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    EXPECT_EQ(answer, "Permission denied");
    // `a.md` may have been archived before the walk reached `b.md`; whatever was written must be
    // gone.
    EXPECT_EQ(listing(temp / "out"), std::vector<std::string>());
}

// Spaces at the ends are trimmed, and characters other than letters, digits, spaces, hyphens and
// underscores become one underscore each, so "#3?" gives "_3_". Letters and digits of other
// scripts stay. A name with nothing left becomes "Project".
TEST(Backup, SafeNames) {
    const struct {
        const char* name;
        const char* safe;
    } cases[] = {
        {"My Novel: Part 2", "My Novel_ Part 2"},
        {" Über/Alles ", "Über_Alles"},
        {"Notes #3?", "Notes _3_"},
        {"Roman\tno.5", "Roman_no_5"},
        {"Кни-га_٣", "Кни-га_٣"},
        {"", "Project"},
        {"    ", "Project"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(safe_name(test.name), test.safe) << test.name;
    }
}

// Only files named like the project's own archives count toward the limit and may be removed, and
// the new archive is one of those kept.
TEST(Backup, RotationKeepsTheNewestArchivesOfTheProject) {
    const testing::TempFolder temp;
    const fs::path project = temp / "Book";
    write_text(project / "a.md", "text");
    const testing::FixedClock clock{testing::example_instant()};
    const EastZone zone;
    // Names one archive a day from 2026-10-01 on. The day is padded to two digits, so sorting by
    // name also sorts by date.
    const auto earlier = [](std::string_view prefix, int count) {
        std::vector<std::string> names;
        for (int day = 1; day <= count; ++day) {
            names.push_back(fmt::format("{} 2026-10-{:02} 09.00.00.zip", prefix, day));
        }
        return names;
    };
    const auto fill = [](const fs::path& folder, const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            write_text(folder / name, "old");
        }
    };
    // The archives of each project were written one after the other, oldest name first.
    const auto written_in_order = [](const fs::path& folder, const std::vector<std::string>& names) {
        // With 12 names, the first is dated 12 hours ago and the last one hour ago, so the order
        // by write time agrees with the order by name.
        for (std::size_t index = 0; index < names.size(); ++index) {
            fs::last_write_time(folder / names[index],
                                fs::file_time_type::clock::now() - std::chrono::hours(names.size() - index));
        }
    };
    const std::string new_archive = "Book 2026-11-24 13.10.00.zip";
    // Near misses that must stay: an unfinished archive, a name without a time stamp, an
    // upper-case extension and a letter in the date.
    const std::vector<std::string> others = {"Book 2026-10-13 09.00.00.zip.partial", "Book notes.zip",
                                             "Book 2026-10-14 09.00.00.ZIP", "Book 2026-10-1x 09.00.00.zip"};
    const struct {
        const char* name;
        // Without a value the argument is left out of the call, which tests the default.
        std::optional<std::uint64_t> keep;
        std::uint64_t removed;
        // Index of the oldest archive that survives. By default 12 old and 1 new make 13, of which
        // ten stay: 3 are removed, and the names from index 3 on remain beside the new one.
        std::size_t first_kept;
    } cases[] = {{"absent keeps ten", std::nullopt, 3, 3}, {"zero keeps all", 0, 0, 0}, {"one", 1, 12, 12}};
    testing::CommandHarness commands;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // A folder for each case, so that one rotation doesn't change the starting point of the
        // next.
        const fs::path folder = temp / test.name;
        const std::vector<std::string> mine = earlier("Book", 12);
        // "Book Two" also starts with "Book ", so a match on the prefix alone would count these
        // and delete them.
        const std::vector<std::string> book_two = earlier("Book Two", 12);
        fill(folder, mine);
        fill(folder, book_two);
        fill(folder, others);
        written_in_order(folder, mine);
        written_in_order(folder, book_two);
        json args = {
            {"projectPath", project.string()}, {"projectName", "Book"}, {"destDir", folder.string()}};
        if (test.keep) {
            args["keep"] = *test.keep;
        }
        const json answer = commands.value("backup_project", args);
        EXPECT_EQ(answer["removed"], test.removed);
        std::vector<std::string> expected(mine.begin() + static_cast<std::ptrdiff_t>(test.first_kept),
                                          mine.end());
        expected.push_back(new_archive);
        expected.insert(expected.end(), book_two.begin(), book_two.end());
        expected.insert(expected.end(), others.begin(), others.end());
        // `listing` returns sorted names, so the expected ones have to be in the same order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listing(folder), expected);
    }
    // A negative count is refused, and the check after it shows that this happens before the
    // destination folder is created.
    EXPECT_NE(commands.error("backup_project", {{"projectPath", project.string()},
                                                {"projectName", "Book"},
                                                {"destDir", (temp / "x").string()},
                                                {"keep", -1}}),
              "");
    EXPECT_FALSE(fs::exists(temp / "x"));
}

TEST(Backup, RotationGoesByWhenEachArchiveWasWrittenAndKeepsTheNewOne) {
    const testing::TempFolder temp;
    const fs::path project = temp / "Book";
    write_text(project / "a.md", "text");
    const EastZone zone;
    const testing::FixedClock clock{testing::example_instant()};
    using std::chrono::hours;
    // The first two cases hold an archive whose name lies in the future but which was written
    // earliest, so it is the one to go. In the third the clock is a year back: the new name sorts
    // first, yet it stays, along with the archive written one hour ago.
    const struct {
        const char* name;
        // Sets the fixed clock and thereby the name of the new archive, not the write times of the
        // old ones.
        std::chrono::system_clock::time_point now;
        /// Archives already there, each written that many hours ago.
        std::vector<std::pair<std::string, int>> archives;
        std::uint64_t keep;
        // Sorted by name, because it is compared with `listing` directly.
        std::vector<std::string> kept;
    } cases[] = {
        {"a name newer than now",
         testing::example_instant(),
         {{"Book 2099-01-01 00.00.00.zip", 2}},
         1,
         {"Book 2026-11-24 13.10.00.zip"}},
        {"a name newer than now, written before another",
         testing::example_instant(),
         {{"Book 2099-01-01 00.00.00.zip", 2}, {"Book 2026-10-01 09.00.00.zip", 1}},
         2,
         {"Book 2026-10-01 09.00.00.zip", "Book 2026-11-24 13.10.00.zip"}},
        {"a clock set back",
         testing::example_instant() - hours(24 * 365),
         {{"Book 2026-10-01 09.00.00.zip", 3},
          {"Book 2026-10-02 09.00.00.zip", 1},
          {"Book 2026-10-03 09.00.00.zip", 2}},
         2,
         {"Book 2025-11-24 13.10.00.zip", "Book 2026-10-02 09.00.00.zip"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        clock.set(test.now);
        const fs::path folder = temp / test.name;
        for (const auto& [name, hours_ago] : test.archives) {
            write_text(folder / name, "old");
            // Counted back from the real file clock and not from the fixed one, so the old
            // archives lie in the past whatever time the case sets.
            fs::last_write_time(folder / name, fs::file_time_type::clock::now() - hours(hours_ago));
        }
        Result<BackupResult> result = write_backup(project, folder, "Book", test.keep);
        ASSERT_TRUE(result) << result.error().message;
        // The returned path must still exist; rotation may not delete the archive it has just
        // made.
        EXPECT_TRUE(fs::is_regular_file(result->path));
        // Old archives plus the new one, less those kept: in the third case 3 + 1 - 2 = 2.
        EXPECT_EQ(result->removed, test.archives.size() + 1 - test.kept.size());
        EXPECT_EQ(listing(folder), test.kept);
    }
}

TEST(Backup, ConcurrentBackupsIntoOnePartialFileDoNotInterleave) {
    const testing::TempFolder temp;
    const fs::path project = temp / "Novel";
    // Eight files of 1 MiB keep both backups busy long enough to overlap.
    for (int index = 0; index < 8; ++index) {
        std::string bytes(1 << 20, '\0');
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            // A repeatable pattern shifted by the chapter number, so the files differ: byte 1 of
            // chapter 0 is 7919 % 251 = 138, and of chapter 1 it is 139.
            bytes[at] = static_cast<char>((at * 7919 + static_cast<std::size_t>(index)) % 251);
        }
        write_text(project / fmt::format("chapter-{}.md", index), bytes);
    }
    // Both backups see the same time, so they choose the same archive name and meet at the same
    // partial file.
    const testing::FixedClock clock{testing::example_instant()};
    // Starts as a failure, so a run that never stored its result would be reported as "not run".
    Result<BackupResult> first = fail("not run");
    Result<BackupResult> second = fail("not run");
    std::thread other([&] { first = write_backup(project, temp / "out", "Novel", 10); });
    second = write_backup(project, temp / "out", "Novel", 10);
    // `first` is written by the other thread and may be read only after this join.
    other.join();
    ASSERT_TRUE(first) << first.error().message;
    ASSERT_TRUE(second) << second.error().message;
    EXPECT_EQ(first->path, second->path);
    EXPECT_EQ(listing(temp / "out").size(), 1U);
    // Mixed writes from the two runs would break the checksums or the structure of the zip.
    EXPECT_NE(testing::run_tool({"unzip", "-t", first->path}).find("No errors detected"), std::string::npos);
}

TEST(Backup, DefaultFolderIsComputedUnderTheDocumentsFolder) {
    const testing::TempFolder temp;
    // Both variables point into the temporary folder, so the user's own settings have no
    // influence.
    const testing::ScopedEnvironment home{"HOME", temp.path().string()};
    const testing::ScopedEnvironment config{"XDG_CONFIG_HOME", (temp / "config").string()};
    testing::CommandHarness commands;
    EXPECT_EQ(commands.value("get_default_backup_dir", {{"projectName", "My Novel"}}),
              (temp / "Documents/Vorlith Backups/My Novel").string());
    // "$HOME" in the file has to be expanded to the temporary folder. The next call must pick the
    // setting up although an earlier call in the same process has already answered.
    write_text(temp / "config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    // A blank project name takes the same "Project" fallback as an archive's name.
    EXPECT_EQ(commands.value("get_default_backup_dir", {{"projectName", "  "}}),
              (temp / "Dokumente/Vorlith Backups/Project").string());
    // Only the folder this test wrote itself is there, so asking for the default destination
    // creates nothing.
    EXPECT_EQ(testing::folder_listing(temp.path()), "config");
}

} // namespace
} // namespace vorlith
