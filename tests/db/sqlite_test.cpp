// SPDX-License-Identifier: MIT
#include "db/sqlite.hpp"

#include "support/schema.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace vorlith::db {
namespace {

using testing::query_number;
using testing::query_text;
using testing::TempFolder;

// Exercises the SQLite wrapper against real database files, from single statements up to opening
// and upgrading a project database. The fixture gives a test its own folder and a connection to a
// two-row items table; tests about locking or commits open a second connection to the same
// wrapper.db to see what the first one left behind. The Database tests work a level higher: they
// derive a path from a project folder, open it, and inspect the schema, the settings and the
// process-wide record of migrated paths. Failures are compared by exact message, so a changed
// wording breaks tests here.
class ConnectionTest : public ::testing::Test {
protected:
    // The setup sits here and not in a constructor because ASSERT_ macros return from a void
    // function. A fatal failure here also keeps the test body from running, which is why the
    // bodies dereference connection without a check.
    void SetUp() override {
        Result<Connection> opened = Connection::open(folder / "wrapper.db");
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        connection.emplace(std::move(opened).value());
        // The values are picked for the reader tests: a NULL note, an amount too large for 32
        // bits, and a column whose REAL type stores even the literal 1 as 1.0.
        ASSERT_TRUE(connection
                        ->execute_batch(
                            "CREATE TABLE items (name TEXT UNIQUE, note TEXT, amount INTEGER, ratio REAL);"
                            "INSERT INTO items VALUES ('a', NULL, 3000000000, 0.5), ('b', 'x', 2, 1);")
                        .ok());
    }

    // Declared before connection and so destroyed after it: the database file is closed before the
    // folder object goes away.
    TempFolder folder;
    // Optional because opening can fail; it stays empty until SetUp has a connection to move in.
    std::optional<Connection> connection;
};

TEST_F(ConnectionTest, ErrorsCarryTheEngineOrReaderMessage) {
    // A case is a call that must fail plus its exact message. The calls give back
    // Result<std::string> so that single rows, lists and changes all fit one table; the text in a
    // successful result is not looked at.
    const struct {
        const char* name;
        std::function<Result<std::string>(Connection&)> run;
        const char* message;
    } cases[] = {
        {"no row",
         [](Connection& c) {
             // Finding no row is no error to SQLite itself, so this message comes from the wrapper
             // and query_row has to turn the empty result into a failure.
             return c.query_row("SELECT name FROM items WHERE name = 'z'", {},
                                [](Row& row) { return row.text(0); });
         },
         "Query returned no rows"},
        {"NULL read as text",
         [](Connection& c) {
             // The callback returns a plain string and has no error path of its own. The failed
             // read has to come out as the error of query_row.
             return c.query_row("SELECT note FROM items WHERE name = 'a'", {},
                                [](Row& row) { return row.text(0); });
         },
         "Invalid column type Null at index: 0, name: note"},
        {"real read as text",
         [](Connection& c) {
             // Column indexes count from 0, so index 1 is ratio. Either row would do for LIMIT 1,
             // since both hold a REAL there.
             return c.query_row("SELECT name, ratio FROM items LIMIT 1", {},
                                [](Row& row) { return row.text(1); });
         },
         "Invalid column type Real at index: 1, name: ratio"},
        {"out of 32-bit range",
         [](Connection& c) {
             // 3000000000 is above 2147483647, the largest 32-bit value. The read must fail and
             // not wrap to a negative number.
             return c.query_row("SELECT amount FROM items WHERE name = 'a'", {},
                                [](Row& row) { return std::to_string(row.int32(0)); });
         },
         "Integer 3000000000 out of range at index 0"},
        {"first bad column wins",
         [](Connection& c) {
             // Both reads are bad: note is NULL, and ratio is 0.5 where an integer is asked for.
             // The error must name index 0, so a later failure may not replace the first one.
             return c.query_row("SELECT note, ratio FROM items WHERE name = 'a'", {}, [](Row& row) {
                 std::string note = row.text(0);
                 return note + std::to_string(row.int64(1));
             });
         },
         "Invalid column type Null at index: 0, name: note"},
        {"bad row fails the whole list",
         [](Connection& c) -> Result<std::string> {
             // Descending order puts the good row first: 'b' reads as "x", then 'a' fails on its
             // NULL. One row already read must not turn the result into a partial list.
             auto rows = c.query_rows("SELECT note FROM items ORDER BY name DESC", {},
                                      [](Row& row) { return row.text(0); });
             // Only success or failure matters here, so the list is reduced to a fixed word to fit
             // the table's result type.
             return rows ? Result<std::string>("listed") : Result<std::string>(rows.error());
         },
         "Invalid column type Null at index: 0, name: note"},
        {"unknown table",
         [](Connection& c) {
             return c.query_row("SELECT x FROM missing", {}, [](Row& row) { return row.text(0); });
         },
         "no such table: missing"},
        {"unique column",
         [](Connection& c) -> Result<std::string> {
             // SetUp already stored a row named 'a', so the UNIQUE column refuses this one.
             auto changed = c.execute("INSERT INTO items (name) VALUES (?1)", {"a"});
             return changed ? Result<std::string>("inserted") : Result<std::string>(changed.error());
         },
         "UNIQUE constraint failed: items.name"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Result<std::string> result = row.run(*connection);
        // Fatal, because error() on the next line has a meaning only for a failed result. The
        // trace above names the case that stopped the loop.
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().message, row.message);
    }
}

// Writes one row from four kinds of C++ value and reads it back through the matching typed
// readers, then checks that execute reports how many rows it changed.
TEST_F(ConnectionTest, BindsParametersAndReadsTypedColumns) {
    // An empty optional is bound as SQL NULL; the query below finds the row through its NULL note.
    const std::optional<std::string> absent;
    Result<std::size_t> inserted =
        connection->execute("INSERT INTO items VALUES (?1, ?2, ?3, ?4)", {std::string("c"), absent, 7, 2.25});
    ASSERT_TRUE(inserted.ok());
    EXPECT_EQ(*inserted, 1u);
    struct Item {
        std::string name;
        std::optional<std::string> note;
        std::int32_t amount;
        double ratio;
    };
    // IS is needed because note = NULL is not true for any row in SQL. Row 'a' also has a NULL
    // note, but its amount of 3000000000 fails the limit of 100; 'b' has the note 'x'. That leaves
    // only 'c', with 7.
    auto items =
        connection->query_rows("SELECT name, note, amount, ratio FROM items WHERE note IS ?1 AND "
                               "amount < ?2 ORDER BY name",
                               {nullptr, 100}, [](Row& row) {
                                   return Item{row.text(0), row.optional_text(1), row.int32(2), row.real(3)};
                               });
    ASSERT_TRUE(items.ok()) << items.error().message;
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ((*items)[0].name, "c");
    EXPECT_EQ((*items)[0].note, std::nullopt);
    EXPECT_EQ((*items)[0].amount, 7);
    EXPECT_DOUBLE_EQ((*items)[0].ratio, 2.25);
    // Amounts 2 and 7 are below 10, so 'b' and 'c' change and 'a' does not: two rows.
    Result<std::size_t> updated = connection->execute("UPDATE items SET note = ?1 WHERE amount < 10", {"y"});
    ASSERT_TRUE(updated.ok());
    EXPECT_EQ(*updated, 2u);
    EXPECT_EQ(query_number(*connection, "SELECT COUNT(*) FROM items WHERE note = ?1", {"y"}), 2);
}

TEST_F(ConnectionTest, TransactionRollsBackUnlessCommitted) {
    {
        // No commit follows, so leaving the block destroys the transaction and undoes the delete.
        // The count after it is back at 2.
        Result<Transaction> transaction = Transaction::begin(*connection);
        ASSERT_TRUE(transaction.ok());
        ASSERT_TRUE(connection->execute("DELETE FROM items").ok());
    }
    EXPECT_EQ(query_number(*connection, "SELECT COUNT(*) FROM items"), 2);
    {
        // The same shape with a commit: one of the two rows is deleted and the change outlives the
        // block, which leaves 1.
        Result<Transaction> transaction = Transaction::begin(*connection, TransactionKind::Immediate);
        ASSERT_TRUE(transaction.ok());
        ASSERT_TRUE(connection->execute("DELETE FROM items WHERE name = 'a'").ok());
        ASSERT_TRUE(transaction->commit().ok());
    }
    EXPECT_EQ(query_number(*connection, "SELECT COUNT(*) FROM items"), 1);
}

// Two connections share one file. The callback runs inside the transaction, so what the second
// connection may do there shows which lock is held; what it sees afterwards shows whether the work
// was committed or rolled back.
TEST_F(ConnectionTest, AWriteTransactionHoldsTheWriteLockFromItsFirstReadAndCommitsOnlySuccess) {
    Result<Connection> other = Connection::open(folder / "wrapper.db");
    ASSERT_TRUE(other.ok()) << other.error().message;
    Result<std::int64_t> stored = in_write_transaction(*connection, [&]() -> Result<std::int64_t> {
        // Before this transaction has written anything, another connection can read but not write.
        EXPECT_EQ(query_number(*other, "SELECT COUNT(*) FROM items"), 2);
        // The first connection has only begun its transaction, yet this insert is refused. The
        // write lock must therefore be taken at the beginning and not at the first write.
        Result<std::size_t> refused = other->execute("INSERT INTO items (name) VALUES ('other')");
        EXPECT_FALSE(refused.ok());
        // The ternary keeps error() from being read on a success. The checks in this callback are
        // EXPECT_ because a fatal assertion returns void, which does not fit a lambda that returns
        // a Result.
        EXPECT_EQ(refused.ok() ? std::string() : refused.error().message, "database is locked");
        // Two rows give 3. As the lock is already held, no other connection can add a row between
        // this count and the insert that uses it.
        const std::int64_t next = query_number(*connection, "SELECT COUNT(*) FROM items") + 1;
        Result<std::size_t> inserted =
            connection->execute("INSERT INTO items (name, amount) VALUES ('c', ?1)", {next});
        // A returned error is the signal to roll back, so a failed insert must be handed on and
        // not swallowed.
        if (!inserted) {
            return inserted.error();
        }
        return next;
    });
    ASSERT_TRUE(stored.ok()) << stored.error().message;
    EXPECT_EQ(*stored, 3);
    // Read through the other connection, which can see only committed data.
    EXPECT_EQ(query_number(*other, "SELECT amount FROM items WHERE name = 'c'"), 3);

    // The delete succeeds, and then the callback fails on purpose. The caller must get the message
    // "stopped" unchanged, and the rows 'a', 'b' and 'c' must all still be there.
    Result<void> failed = in_write_transaction(*connection, [&]() -> Result<void> {
        EXPECT_TRUE(connection->execute("DELETE FROM items").ok());
        return fail("stopped");
    });
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message, "stopped");
    EXPECT_EQ(query_number(*other, "SELECT COUNT(*) FROM items"), 3);
    // Neither transaction is left open: the other connection writes at once.
    EXPECT_TRUE(other->execute("INSERT INTO items (name) VALUES ('other')").ok());
}

/// The names `statement` yields from where it stands, until it has finished.
std::vector<std::string> rest_of(Statement& statement) {
    std::vector<std::string> names;
    // Steps before it reads, so a statement already standing on a row continues with the one after
    // it. A failed step ends the loop just as the last row does, and shows only as missing names
    // in the caller's comparison.
    for (Result<bool> has_row = statement.step(); has_row.ok() && *has_row; has_row = statement.step()) {
        names.push_back(statement.row().text(0));
    }
    return names;
}

// A cached statement is lent out for the life of its CachedStatement. The blocks here end those
// lives on purpose, so that the next prepare_cached with the same text can reuse a statement that
// was returned.
TEST_F(ConnectionTest, CachedStatementsServeOneUseAtATimeAndComeBackReset) {
    constexpr std::string_view names = "SELECT name FROM items ORDER BY name";
    {
        Result<CachedStatement> first = connection->prepare_cached(names);
        ASSERT_TRUE(first.ok());
        // Moves the first use onto row 'a'. Its remaining rows are then just 'b', which is checked
        // after the second use has run to its end.
        ASSERT_TRUE((*first)->step().ok());
        // A second use of the same text while the first runs has a statement of its own.
        Result<CachedStatement> second = connection->prepare_cached(names);
        ASSERT_TRUE(second.ok());
        EXPECT_EQ(rest_of(**second), (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(rest_of(**first), (std::vector<std::string>{"b"}));
    }
    {
        // Given back half read, it holds no lock on the file.
        Result<CachedStatement> half_read = connection->prepare_cached(names);
        // Stops on the first row and leaves the block, so the statement goes back with a read
        // still under way.
        ASSERT_TRUE((*half_read)->step().ok());
    }
    Result<Connection> other = Connection::open(folder / "wrapper.db");
    ASSERT_TRUE(other.ok());
    // With SQLite's default rollback journal, a read left open by the first connection would keep
    // this insert from committing.
    Result<std::size_t> inserted = other->execute("INSERT INTO items (name) VALUES ('c')");
    ASSERT_TRUE(inserted.ok()) << inserted.error().message;
    Result<CachedStatement> again = connection->prepare_cached(names);
    ASSERT_TRUE(again.ok());
    // Starting again at 'a' shows the reset, and 'c' shows that the rows are read afresh.
    EXPECT_EQ(rest_of(**again), (std::vector<std::string>{"a", "b", "c"}));
}

// First fills the cache through prepare_cached, execute and query_row, then changes the table
// underneath and uses the same statement texts again. The texts are shared constants because the
// cache is asked by text.
TEST_F(ConnectionTest, AKeptStatementFailsAsAFreshOneWould) {
    constexpr std::string_view notes = "SELECT note FROM items";
    constexpr std::string_view insert = "INSERT INTO items (name) VALUES (?1)";
    {
        // Both statements are stepped and then given back at the end of the block, so the later
        // uses start from kept statements and not from new ones.
        Result<CachedStatement> listed = connection->prepare_cached(notes);
        ASSERT_TRUE(listed.ok());
        ASSERT_TRUE((*listed)->step().ok());
        Result<CachedStatement> inserted = connection->prepare_cached(insert);
        ASSERT_TRUE(inserted.ok());
        ASSERT_TRUE((*inserted)->bind({"c"}).ok());
        ASSERT_TRUE((*inserted)->step().ok());
    }
    // A step error of its own is kept as it is.
    Result<CachedStatement> duplicate = connection->prepare_cached(insert);
    // The kept insert last ran with 'c'. Binding 'a' must take its place, and 'a' exists already,
    // so the step hits the UNIQUE column.
    ASSERT_TRUE((*duplicate)->bind({"a"}).ok());
    Result<bool> stepped = (*duplicate)->step();
    ASSERT_FALSE(stepped.ok());
    EXPECT_EQ(stepped.error().message, "UNIQUE constraint failed: items.name");
    // `execute` and the queries keep their statements too.
    constexpr std::string_view mark = "UPDATE items SET amount = 1 WHERE note IS NULL";
    constexpr std::string_view first_note = "SELECT note FROM items LIMIT 1";
    // Run once while the column still exists, so that this text and the next one are compiled and
    // kept before the table changes.
    ASSERT_TRUE(connection->execute(mark).ok());
    ASSERT_TRUE(connection->query_row(first_note, {}, [](Row& row) { return row.optional_text(0); }).ok());
    // After the table lost the column, the kept statement's new compile fails where a fresh prepare would.
    ASSERT_TRUE(connection->execute_batch("ALTER TABLE items DROP COLUMN note").ok());
    Result<CachedStatement> stale = connection->prepare_cached(notes);
    ASSERT_TRUE(stale.ok());
    // Handing out the kept statement succeeds, because SQLite notices the changed table only when
    // the statement is stepped and compiled again.
    stepped = (*stale)->step();
    ASSERT_FALSE(stepped.ok());
    // A direct step adds the statement and the position: "SELECT " is seven characters long, so
    // note starts at offset 7. The execute and query_row checks below expect the engine's message
    // alone.
    EXPECT_EQ(stepped.error().message, "no such column: note in SELECT note FROM items at offset 7");
    Result<std::size_t> stale_mark = connection->execute(mark);
    ASSERT_FALSE(stale_mark.ok());
    EXPECT_EQ(stale_mark.error().message, "no such column: note");
    Result<std::optional<std::string>> stale_note =
        connection->query_row(first_note, {}, [](Row& row) { return row.optional_text(0); });
    ASSERT_FALSE(stale_note.ok());
    EXPECT_EQ(stale_note.error().message, "no such column: note");
}

// Turns a project folder into its database path, so a folder "book" gives
// "book/.manuscript/project.db".
std::filesystem::path database_in(const std::filesystem::path& project) {
    return project_database_path(project.string());
}

TEST(Database, NewFolderIsCreatedAndConfigured) {
    TempFolder folder;
    // Neither "books" nor "winter" exists yet, so opening has to create the whole chain of
    // folders.
    const std::filesystem::path path = database_in(folder / "books" / "winter");
    EXPECT_EQ(path, folder / "books/winter/.manuscript/project.db");
    Result<Database> database = Database::open(path);
    ASSERT_TRUE(database.ok()) << database.error().message;
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    auto connection = database->lock();
    // Both totals cover the complete schema and have to be raised or lowered with any upgrade that
    // adds or drops a table or a named index.
    EXPECT_EQ(testing::table_count(*connection), 38);
    EXPECT_EQ(testing::named_index_count(*connection), 44);
    // Foreign keys, busy timeout and synchronous are settings of a connection and not of the file,
    // so they must be read through the connection that Database configured. The timeout is in
    // milliseconds, so 5000 is five seconds.
    EXPECT_EQ(query_number(*connection, "PRAGMA foreign_keys"), 1);
    EXPECT_EQ(query_text(*connection, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(query_number(*connection, "PRAGMA busy_timeout"), 5000);
    EXPECT_EQ(query_number(*connection, "PRAGMA synchronous"), 1);   // NORMAL
    EXPECT_EQ(query_number(*connection, "PRAGMA secure_delete"), 2); // FAST
    // Foreign keys are enforced: a chapter needs its project row.
    Result<std::size_t> orphan =
        connection->execute("INSERT INTO chapters (id, project_id, title, file_path, order_index) VALUES "
                            "('c', 'p', 't', 'f', 0)");
    ASSERT_FALSE(orphan.ok());
    EXPECT_EQ(orphan.error().message, "FOREIGN KEY constraint failed");
}

TEST(Database, OtherSpellingsOfAMigratedFileDoNotMigrateAgain) {
    TempFolder folder;
    const std::filesystem::path project = folder / "book";
    {
        // This open runs the upgrade and records the path. The block then closes the database, so
        // the opens below start anew with only the process-wide record left.
        Result<Database> first = Database::open(database_in(project));
        ASSERT_TRUE(first.ok());
        // Only a new upgrade would bring this table back.
        ASSERT_TRUE(first->lock()->execute("DROP TABLE mind_map_connections").ok());
    }
    std::filesystem::create_directory_symlink(project, folder / "link");
    const std::filesystem::path spellings[] = {
        database_in(project),
        database_in(folder / "." / "book"),
        database_in(folder / "book" / ".." / "book"),
        database_in(folder / "link"),
    };
    for (const std::filesystem::path& spelling : spellings) {
        SCOPED_TRACE(spelling.string());
        // Checked before this spelling is opened, so the entry must come from an earlier open:
        // migration_key has to map dots, ".." and the symbolic link to one key.
        EXPECT_TRUE(migrated_paths().contains(migration_key(spelling)));
        Result<Database> again = Database::open(spelling);
        ASSERT_TRUE(again.ok()) << again.error().message;
        // query_text gives a failed query's message in angle brackets. Getting that text means the
        // dropped table has stayed away.
        EXPECT_EQ(query_text(*again->lock(), "SELECT id FROM mind_map_connections"),
                  "<no such table: mind_map_connections>");
    }
}

TEST(Database, FailedUpgradeIsReportedAndRetriedAtTheNextOpen) {
    TempFolder folder;
    const std::filesystem::path path = database_in(folder / "book");
    {
        // SQLite creates a missing file but not missing folders, so the folder is made by hand
        // before the plain connection opens.
        std::filesystem::create_directories(path.parent_path());
        Result<Connection> legacy = Connection::open(path);
        ASSERT_TRUE(legacy.ok());
        // A chapters table without project_id makes the base batch's first index fail.
        ASSERT_TRUE(legacy->execute_batch("CREATE TABLE chapters (id TEXT PRIMARY KEY)").ok());
    }
    Result<Database> failed = Database::open(path);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message, "no such column: project_id");
    // Were the failed path recorded, the next open would skip the upgrade and hand out a database
    // with an incomplete schema.
    EXPECT_FALSE(migrated_paths().contains(migration_key(path)));
    {
        // Removes the table that caused the failure, in a block of its own so that this connection
        // is closed before the retry.
        Result<Connection> repair = Connection::open(path);
        ASSERT_TRUE(repair->execute_batch("DROP TABLE chapters").ok());
    }
    Result<Database> retried = Database::open(path);
    ASSERT_TRUE(retried.ok()) << retried.error().message;
    // The full count shows that the retry ran the whole upgrade, although the first attempt had
    // already failed on this file.
    EXPECT_EQ(testing::table_count(*retried->lock()), 38);
    EXPECT_TRUE(migrated_paths().contains(migration_key(path)));
}

TEST(Database, UnopenablePathGivesTheEngineMessage) {
    TempFolder folder;
    // A regular file takes the project folder's name, so the .manuscript folder cannot be created
    // inside it. The caller still gets SQLite's own message about the file.
    testing::write_text(folder / "book", "a file where the project folder should be");
    Result<Database> database = Database::open(database_in(folder / "book"));
    ASSERT_FALSE(database.ok());
    EXPECT_EQ(database.error().message, "unable to open database file");
}

/// Runs the test body in another working folder and comes back.
class WorkingFolder {
public:
    // The old folder is saved in the initializer, before the body changes it. The working folder
    // belongs to the whole process, so it affects relative paths everywhere.
    explicit WorkingFolder(const std::filesystem::path& folder) : m_saved(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    // Runs at the end of the scope even when a failed ASSERT_ leaves the test early, so later
    // tests keep their working folder.
    ~WorkingFolder() { std::filesystem::current_path(m_saved); }

private:
    std::filesystem::path m_saved;
};

TEST(Database, PathThatLooksLikeAUriIsAPlainFileName) {
    TempFolder folder;
    // Declared after folder, so the process leaves the folder before the folder object is
    // destroyed. The relative project path below is resolved in here.
    WorkingFolder inside(folder.path());
    // As a URI this would ask for an in-memory database; it must stay a folder of that name.
    const std::string project = "file:book?mode=memory&cache=shared";
    Result<Database> database = Database::open(project_database_path(project));
    ASSERT_TRUE(database.ok()) << database.error().message;
    ASSERT_TRUE(database->lock()
                    ->execute("INSERT INTO projects (id, name, path) VALUES ('p', 'n', ?1)", {project})
                    .ok());
    // An absolute path to the same file. It no longer starts with "file:", so reopening it proves
    // that the row reached the disk under the literal folder name.
    const std::filesystem::path on_disk = folder / project / ".manuscript" / "project.db";
    ASSERT_TRUE(std::filesystem::is_regular_file(on_disk));
    Result<Connection> reopened = Connection::open(on_disk);
    ASSERT_TRUE(reopened.ok());
    EXPECT_EQ(query_text(*reopened, "SELECT path FROM projects"), project);
}

TEST(Database, CopiesShareOneConnection) {
    TempFolder folder;
    Result<Database> database = Database::open(database_in(folder / "book"));
    ASSERT_TRUE(database.ok());
    const Database copy = *database;
    // The handle from lock() is a temporary that ends with this statement, so it is gone before
    // the copy asks for its own.
    ASSERT_TRUE(database->lock()->execute_batch("CREATE TEMP TABLE scratch (x)").ok());
    // Temporary tables live in one connection only.
    EXPECT_EQ(query_number(*copy.lock(), "SELECT COUNT(*) FROM scratch"), 0);
}

} // namespace
} // namespace vorlith::db
