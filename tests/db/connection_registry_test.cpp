// SPDX-License-Identifier: MIT
#include "db/checkpointer.hpp"
#include "db/lent_connection.hpp"
#include "db/sqlite.hpp"

#include "support/schema.hpp"
#include "support/temp_folder.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>

#include <functional>
#include <latch>
#include <optional>
#include <thread>

namespace vorlith::db {
namespace {

namespace fs = std::filesystem;
using testing::query_number;
using testing::query_text;
using testing::TempFolder;

fs::path database_of(const TempFolder& folder, std::string_view project) {
    return project_database_path((folder / project).string());
}

/// Temporary tables live in one connection only: whether the table is there tells which connection a
/// later open handed out.
void mark_connection(const fs::path& path) {
    ASSERT_TRUE(Database::open(path)->lock()->execute_batch("CREATE TEMP TABLE marker (x)").ok());
}

bool has_marker(const fs::path& path) {
    return query_number(*Database::open(path)->lock(), "SELECT COUNT(*) FROM marker") == 0;
}

TEST(ConnectionRegistry, KeepsTheRecentConnectionsOpenBetweenCommands) {
    TempFolder folder;
    const fs::path book = database_of(folder, "book");
    mark_connection(book);
    // Another spelling of the same file reaches the same connection.
    EXPECT_TRUE(has_marker(folder / "book/../book/.manuscript/project.db"));
    for (std::size_t other = 1; other < kept_connections; ++other) {
        ASSERT_TRUE(Database::open(database_of(folder, "other" + std::to_string(other))).ok());
    }
    EXPECT_TRUE(has_marker(book)) << "within the kept few, and now the most recent again";
    for (std::size_t other = 0; other < kept_connections; ++other) {
        ASSERT_TRUE(Database::open(database_of(folder, "newer" + std::to_string(other))).ok());
    }
    EXPECT_FALSE(has_marker(book)) << "the oldest was let go";
}

TEST(ConnectionRegistry, ClosingAllCheckpointsEveryFileAndLaterOpensStartAfresh) {
    TempFolder folder;
    const fs::path book = database_of(folder, "book");
    mark_connection(book);
    ASSERT_TRUE(Database::open(book)->lock()->execute(
        "INSERT INTO projects (id, name, path) VALUES ('p', 'n', 'b')"));
    ASSERT_TRUE(fs::exists(book.string() + "-wal"));
    close_connections();
    // The last close of a file folds its log into it and removes the log.
    EXPECT_FALSE(fs::exists(book.string() + "-wal"));
    EXPECT_FALSE(has_marker(book));
    EXPECT_EQ(query_number(*Database::open(book)->lock(), "SELECT COUNT(*) FROM projects"), 1);
}

/// The rows of `table` that the database file itself holds, its write-ahead log left unread.
std::int64_t rows_in_the_file_itself(const fs::path& path, std::string_view table) {
    sqlite3* handle = nullptr;
    const std::string uri = "file:" + path.string() + "?immutable=1";
    std::int64_t rows = -1;
    if (sqlite3_open_v2(uri.c_str(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        const std::string sql = fmt::format("SELECT COUNT(*) FROM {}", table);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            rows = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(handle);
    return rows;
}

// Commits that fill the log leave the copy into the file to a thread of their own: with no close and no
// further commit, the file comes to hold at least what the log held when it first passed its length.
TEST(ConnectionRegistry, ALongLogReachesTheFileWhileItsConnectionStaysOpen) {
    TempFolder folder;
    const fs::path book = database_of(folder, "book");
    Result<Database> database = Database::open(book);
    ASSERT_TRUE(database);
    ASSERT_TRUE(database->lock()->execute_batch("CREATE TABLE pages (text TEXT NOT NULL)"));
    // A log file keeps its size when it starts over, so its size shows when it first held a full log.
    const auto page_size = static_cast<std::uintmax_t>(query_number(*database->lock(), "PRAGMA page_size"));
    constexpr std::uintmax_t log_header = 32;
    constexpr std::uintmax_t frame_header = 24;
    const std::uintmax_t full_log = log_header + background_checkpoint_frames * (frame_header + page_size);
    const fs::path log = book.string() + "-wal";
    // More than two pages of log each: the log passes its length well before the last.
    constexpr int commits = 600;
    int committed_when_full = 0;
    for (int commit = 0; commit < commits; ++commit) {
        ASSERT_TRUE(database->lock()->execute("INSERT INTO pages (text) VALUES (?1)",
                                              {std::string(5'000, static_cast<char>('a' + commit % 26))}));
        if (committed_when_full == 0 && fs::file_size(log) >= full_log) {
            committed_when_full = commit + 1;
        }
    }
    ASSERT_GT(committed_when_full, 0) << "the log never passed its length";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // A reading taken while the thread writes the file may fail; the last good one counts.
    std::int64_t copied = rows_in_the_file_itself(book, "pages");
    while (copied < committed_when_full && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        copied = std::max(copied, rows_in_the_file_itself(book, "pages"));
    }
    EXPECT_GE(copied, committed_when_full);
    EXPECT_EQ(query_text(*database->lock(), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(query_number(*database->lock(), "SELECT COUNT(*) FROM pages"), commits);
}

TEST(ConnectionRegistry, AFileReplacedUnderItsConnectionIsNeverWrittenThroughIt) {
    const struct {
        const char* name;
        std::function<void(const fs::path& project, const fs::path& aside)> take_away;
    } cases[] = {
        {"project folder moved away",
         [](const fs::path& project, const fs::path& aside) {
             fs::rename(project, aside);
         }},
        {"database files deleted",
         [](const fs::path& project, const fs::path&) {
             for (const char* suffix : {"", "-wal", "-shm"}) {
                 fs::remove(project / (std::string(project_database_name) + suffix));
             }
         }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const fs::path book = database_of(folder, "book");
        // A command still holds the old connection while the file goes and a new one takes its path.
        std::optional<Database> held = *Database::open(book);
        ASSERT_TRUE(held->lock()->execute("INSERT INTO projects (id, name, path) VALUES ('old', 'n', 'b')"));
        row.take_away(folder / "book", folder / "aside");

        Result<Database> fresh = Database::open(book);
        ASSERT_TRUE(fresh.ok()) << fresh.error().message;
        EXPECT_EQ(testing::table_count(*fresh->lock()), 38) << "the new file is brought to the schema";
        ASSERT_TRUE(fresh->lock()->execute("INSERT INTO projects (id, name, path) VALUES ('new', 'n', 'c')"));
        // The old connection's close must leave the log files at its former path alone: they are the new
        // file's now.
        held.reset();
        EXPECT_TRUE(fs::exists(book.string() + "-wal"));
        Result<Connection> reader = Connection::open(book);
        ASSERT_TRUE(reader.ok());
        EXPECT_EQ(query_text(*reader, "SELECT group_concat(id) FROM projects"), "new");
        if (fs::exists(folder / "aside")) {
            Result<Connection> moved = Connection::open(database_of(folder, "aside"));
            EXPECT_EQ(query_text(*moved, "SELECT group_concat(id) FROM projects"), "old");
        }
    }
}

TEST(ConnectionRegistry, CommandsOnManyThreadsShareOneConnectionSafely) {
    TempFolder folder;
    const std::string project = (folder / "book").string();
    constexpr int threads = 4;
    constexpr int inserts = 50;
    std::vector<std::thread> workers;
    for (int thread = 0; thread < threads; ++thread) {
        workers.emplace_back([&, thread] {
            for (int insert = 0; insert < inserts; ++insert) {
                Result<std::size_t> inserted = with_project_connection(project, [&](Connection& connection) {
                    return connection.execute("INSERT INTO projects (id, name, path) VALUES (?1, 'n', ?1)",
                                              {std::to_string(thread * inserts + insert)});
                });
                EXPECT_TRUE(inserted.ok()) << inserted.error().message;
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    Result<Database> database = Database::open(project_database_path(project));
    EXPECT_EQ(query_number(*database->lock(), "SELECT COUNT(*) FROM projects"), threads * inserts);
}

/// Writes and reads back 3.2 MB of rows in the project database at `path`, whose pages then sit in its
/// connection's page cache; too few for the checkpointer's thread to copy the log meanwhile.
void fill_page_cache(const fs::path& path) {
    Result<Database> database = Database::open(path);
    ASSERT_TRUE(database.ok()) << database.error().message;
    Database::Locked connection = database->lock();
    ASSERT_TRUE(
        connection
            ->execute_batch("CREATE TABLE filler (data BLOB); "
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 800) "
                            "INSERT INTO filler SELECT randomblob(4000) FROM n")
            .ok());
    EXPECT_EQ(query_number(*connection, "SELECT SUM(LENGTH(data)) FROM filler"), 3'200'000);
}

TEST(ConnectionRegistry, OnlyTheProjectInUseKeepsItsPageCache) {
    constexpr sqlite3_int64 filled = 2'500'000;
    struct Case {
        const char* name;
        bool other_project;
        bool held_by_a_command;
        bool released;
    };
    const Case cases[] = {
        {"another project opened", true, false, true},
        {"the same project opened again", false, false, false},
        {"another project opened while a command holds the first", true, true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // No connection of an earlier case is kept, so none closes while this one measures.
        close_connections();
        TempFolder folder;
        const fs::path book = database_of(folder, "book");
        fill_page_cache(book);
        std::latch held(test.held_by_a_command ? 1 : 0);
        std::latch finished(1);
        std::jthread command([&] {
            if (test.held_by_a_command) {
                const Database::Locked connection = Database::open(book)->lock();
                held.count_down();
                finished.wait();
            }
        });
        held.wait();
        const sqlite3_int64 before = sqlite3_memory_used();
        EXPECT_GT(before, filled) << "SQLite counts its memory";
        EXPECT_TRUE(Database::open(test.other_project ? database_of(folder, "other") : book).ok());
        const sqlite3_int64 freed = before - sqlite3_memory_used();
        finished.count_down();
        if (test.released) {
            EXPECT_GT(freed, filled);
        } else {
            EXPECT_LT(freed, filled / 5);
        }
    }
}

bool lent_has_marker(LentConnection& connection) {
    return connection->execute_batch("SELECT COUNT(*) FROM marker").ok();
}

TEST(LentConnections, GivenBackForTheNextCallOneAtATimeAndNeverOnAReplacedFile) {
    TempFolder folder;
    const std::string project = (folder / "book").string();
    ASSERT_TRUE(Database::open(project_database_path(project)).ok());
    {
        Result<LentConnection> first = lend_project_file(project);
        ASSERT_TRUE(first.ok()) << first.error().message;
        ASSERT_TRUE((*first)->execute_batch("CREATE TEMP TABLE marker (x)").ok());
        // Two calls at once hold two connections.
        Result<LentConnection> beside = lend_project_file(project);
        ASSERT_TRUE(beside.ok());
        EXPECT_FALSE(lent_has_marker(*beside));
    }
    {
        Result<LentConnection> again = lend_project_file(project);
        EXPECT_TRUE(lent_has_marker(*again)) << "a connection given back is lent again";
    }

    // Lent before the file was replaced and given back after: not kept, and not lent again.
    std::optional<LentConnection> stale(lend_project_file(project).value());
    ASSERT_TRUE(lent_has_marker(*stale));
    close_connections();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::remove(project_database_path(project) + suffix);
    }
    Result<LentConnection> fresh = lend_project_file(project);
    ASSERT_TRUE(fresh.ok()) << fresh.error().message;
    EXPECT_FALSE(lent_has_marker(*fresh));
    ASSERT_TRUE((*fresh)->execute_batch("CREATE TABLE t (x); INSERT INTO t VALUES (1)").ok());
    stale.reset();
    for (int call = 0; call < 3; ++call) {
        Result<LentConnection> next = lend_project_file(project);
        EXPECT_FALSE(lent_has_marker(*next));
        EXPECT_EQ(query_number(**next, "SELECT COUNT(*) FROM t"), 1);
    }
}

TEST(LentConnections, AMissingFolderIsReportedAndNotMade) {
    TempFolder folder;
    const std::string project = (folder / "nowhere").string();
    Result<LentConnection> lent = lend_project_file(project);
    ASSERT_FALSE(lent.ok());
    EXPECT_EQ(lent.error().message, "unable to open database file: " + project_database_path(project));
    EXPECT_FALSE(fs::exists(folder / "nowhere"));
}

} // namespace
} // namespace vorlith::db
