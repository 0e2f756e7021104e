// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vorlith::db {

/// The project database of a project folder, relative to that folder.
inline constexpr std::string_view project_database_name = ".manuscript/project.db";

/// "{projectPath}/.manuscript/project.db": the file every project-scoped command opens.
std::string project_database_path(std::string_view project_path);

/// SQLite's message for a file it cannot open (its folder missing or unmakable, no permission, a folder).
inline constexpr std::string_view cannot_open_message = "unable to open database file";
/// How long every connection waits for a lock another connection holds.
inline constexpr int busy_timeout_ms = 5000;

/// The error text of `query_row` when the query yields no row.
inline constexpr std::string_view no_rows_message = "Query returned no rows";

/// A value bound to a "?N" parameter. Texts are borrowed and copied by SQLite when bound, so a `Param`
/// must not outlive the text it views; pass them inline to `execute`, `query_row` and `query_rows`.
class Param {
public:
    Param(std::nullptr_t) {}
    Param(std::string_view text) : m_value(text) {}
    Param(const char* text) : m_value(std::string_view(text)) {}
    Param(const std::string& text) : m_value(std::string_view(text)) {}
    /// An absent optional text binds NULL.
    Param(const std::optional<std::string>& text) {
        if (text) {
            m_value = std::string_view(*text);
        }
    }
    template <std::integral Integer>
    requires(!std::same_as<Integer, bool>) Param(Integer number)
        : m_value(static_cast<std::int64_t>(number)) {}
    Param(double number) : m_value(number) {}

    /// NULL, a 64-bit integer, a real or a borrowed text.
    using Value = std::variant<std::monostate, std::int64_t, double, std::string_view>;
    const Value& value() const { return m_value; }

private:
    Value m_value;
};

/// Parameters of one statement, bound to ?1, ?2, … in order.
using Params = std::initializer_list<Param>;

/// The current row of a running statement. Readers call the typed getters; the first column that does
/// not hold the requested type is remembered as the row's error, and the caller discards the record.
class Row {
public:
    explicit Row(sqlite3_stmt* statement) : m_statement(statement) {}

    /// A TEXT column; NULL or another storage class is a type error.
    std::string text(int column);
    /// A TEXT column or NULL.
    std::optional<std::string> optional_text(int column);
    /// As `text`, viewed where SQLite holds it: valid until the statement steps on.
    std::string_view text_view(int column);
    /// As `optional_text`, viewed where SQLite holds it: valid until the statement steps on.
    std::optional<std::string_view> optional_text_view(int column);
    /// An INTEGER column.
    std::int64_t int64(int column);
    /// An INTEGER column or NULL.
    std::optional<std::int64_t> optional_int64(int column);
    /// An INTEGER column within the signed 32-bit range.
    std::int32_t int32(int column);
    /// An INTEGER column within the signed 32-bit range, or NULL.
    std::optional<std::int32_t> optional_int32(int column);
    /// A REAL or INTEGER column.
    double real(int column);
    /// A REAL or INTEGER column, or NULL.
    std::optional<double> optional_real(int column);

    /// The first type error met by a getter, if any.
    const std::optional<Error>& error() const { return m_error; }

private:
    bool expect(int column, int storage_class);
    bool is_null(int column) const;
    std::optional<std::int32_t> narrow(int column, std::int64_t value);

    sqlite3_stmt* m_statement;
    std::optional<Error> m_error;
};

/// A prepared statement; finalized when destroyed.
class Statement {
public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    /// Makes the statement ready to run (again), clears earlier bindings and binds `params` to ?1, ?2, … in
    /// order.
    Result<void> bind(Params params);
    /// As `bind`, for a number of parameters known only when the statement runs.
    Result<void> bind(std::span<const Param> params);
    /// Runs the statement to its next row: true when a row is ready, false when it has finished.
    Result<bool> step();
    /// The row that the last `step` made ready.
    Row row() { return Row(m_statement); }

private:
    friend class Connection;
    friend class StatementCache;
    Statement(sqlite3* connection, sqlite3_stmt* statement, bool locating)
        : m_connection(connection), m_statement(statement), m_locating(locating) {}

    sqlite3* m_connection;
    sqlite3_stmt* m_statement;
    /// Whether its compile failures name their position (see `Connection::prepare_locating`).
    bool m_locating;
    /// Whether the statement was used before and kept by its connection's cache.
    bool m_kept = false;
};

class Checkpointer;
class StatementCache;

/// A statement lent by its connection's cache (see `Connection::prepare_cached`), used as a `Statement`;
/// reset and given back to the cache when destroyed, so it must not outlive the connection.
class CachedStatement {
public:
    CachedStatement(CachedStatement&& other) noexcept;
    CachedStatement& operator=(CachedStatement&&) = delete;
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;
    ~CachedStatement();

    Statement* operator->() { return &m_statement; }
    Statement& operator*() { return m_statement; }

private:
    friend class Connection;
    CachedStatement(StatementCache& cache, std::string sql, Statement statement)
        : m_cache(&cache), m_sql(std::move(sql)), m_statement(std::move(statement)) {}

    StatementCache* m_cache;
    std::string m_sql;
    Statement m_statement;
};

/// One SQLite connection; closed when destroyed. Not thread-safe: `Database` guards it with a lock.
class Connection {
public:
    /// Opens the file at `path` for reading and writing, creating it, in multi-thread mode (the caller
    /// serialises use), and switches foreign keys on. The path is opened as a plain file name, never as
    /// a "file:" URI: a relative path is made absolute first.
    static Result<Connection> open(const std::filesystem::path& path);
    /// As `open`, but a missing file is not created.
    static Result<Connection> open_existing(const std::filesystem::path& path);

    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    /// Makes statements wait up to `milliseconds` for a lock another connection holds.
    void set_busy_timeout(int milliseconds);

    /// Leaves copying the write-ahead log back into the file to `checkpointer`, which must outlive the
    /// connection: a commit that fills the log past `background_checkpoint_frames` asks it for a copy and
    /// returns at once.
    void checkpoint_through(Checkpointer& checkpointer);

    /// Copies what the write-ahead log holds that no reader still needs into the database file and
    /// syncs it, without waiting for readers or writers (a passive checkpoint).
    Result<void> checkpoint();

    /// Copies the main database through SQLite's online backup into the file at `destination` (replacing
    /// its content): one consistent state, pages committed only to the write-ahead log included.
    Result<void> backup_to(const std::filesystem::path& destination);

    /// Runs a text of several statements separated by semicolons, in order; the first failure ends it
    /// and earlier statements stay applied.
    Result<void> execute_batch(std::string_view sql);
    /// Runs one statement and answers the number of rows it changed. The statement is kept for the next
    /// run of the same text, as are those of `query_row` and `query_rows`.
    Result<std::size_t> execute(std::string_view sql, Params params = {});
    /// Compiles one statement.
    Result<Statement> prepare(std::string_view sql);
    /// As `prepare`; a failure whose position SQLite knows reads "{message} in {sql} at offset {n}".
    Result<Statement> prepare_locating(std::string_view sql);
    /// As `prepare_locating`, but a text prepared before on this connection is not compiled again: its
    /// statement comes from the connection's cache of recently used statements. SQLite compiles a kept
    /// statement again when the schema has changed; when that fails, its `step` gives the text
    /// `prepare_locating` would.
    Result<CachedStatement> prepare_cached(std::string_view sql);

    /// The first row read by `reader` (a callable taking `Row&`), or "Query returned no rows".
    template <class Reader> auto query_row(std::string_view sql, Params params, Reader&& reader) {
        using Record = std::invoke_result_t<Reader&, Row&>;
        return run_query<Record>(sql, params, [&](Statement& statement) -> Result<Record> {
            Result<bool> has_row = statement.step();
            if (!has_row) {
                return has_row.error();
            }
            if (!*has_row) {
                return fail(std::string(no_rows_message));
            }
            return read(statement, reader);
        });
    }

    /// Hands every row to `visit` (a callable taking `Row&`), in the order SQLite yields them; the first row
    /// with a type error fails all.
    template <class Visit> Result<void> for_each_row(std::string_view sql, Params params, Visit&& visit) {
        return run_query<void>(sql, params, [&](Statement& statement) -> Result<void> {
            for (;;) {
                Result<bool> has_row = statement.step();
                if (!has_row) {
                    return has_row.error();
                }
                if (!*has_row) {
                    return {};
                }
                Row row = statement.row();
                visit(row);
                if (row.error()) {
                    return *row.error();
                }
            }
        });
    }

    /// Every row read by `reader`, in the order SQLite yields them; the first unreadable row fails all.
    template <class Reader> auto query_rows(std::string_view sql, Params params, Reader&& reader) {
        using Records = std::vector<std::invoke_result_t<Reader&, Row&>>;
        Records records;
        Result<void> read = for_each_row(sql, params, [&](Row& row) { records.push_back(reader(row)); });
        if (!read) {
            return Result<Records>(read.error());
        }
        return Result<Records>(std::move(records));
    }

private:
    explicit Connection(sqlite3* handle);

    static Result<Connection> open_with(const std::filesystem::path& path, int flags);

    /// `sql` compiled; with `locating`, as `prepare_locating`, otherwise as `prepare`.
    Result<Statement> compiled(std::string_view sql, bool locating);
    /// The kept statement of `sql`, or one compiled now.
    Result<CachedStatement> take_statement(std::string_view sql, bool locating);

    template <class Value, class Run>
    Result<Value> run_query(std::string_view sql, Params params, Run&& run) {
        Result<CachedStatement> statement = take_statement(sql, false);
        if (!statement) {
            return statement.error();
        }
        if (Result<void> bound = (*statement)->bind(params); !bound) {
            return bound.error();
        }
        return run(**statement);
    }

    template <class Reader> static auto read(Statement& statement, Reader& reader) {
        using Record = std::invoke_result_t<Reader&, Row&>;
        Row row = statement.row();
        Record record = reader(row);
        if (row.error()) {
            return Result<Record>(*row.error());
        }
        return Result<Record>(std::move(record));
    }

    sqlite3* m_handle;
    /// Finalized before the connection closes.
    std::unique_ptr<StatementCache> m_statements;
};

/// When a transaction takes its write lock: at its first write, or at once.
enum class TransactionKind { Deferred, Immediate };

/// An explicit transaction on a connection: rolled back when destroyed without `commit`.
class Transaction {
public:
    /// Begins a transaction ("BEGIN" or "BEGIN IMMEDIATE").
    static Result<Transaction> begin(Connection& connection,
                                     TransactionKind kind = TransactionKind::Deferred);

    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&&) = delete;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    /// Makes the changes permanent; on failure the transaction is rolled back.
    Result<void> commit();

private:
    explicit Transaction(Connection& connection) : m_connection(&connection) {}
    void rollback();

    Connection* m_connection;
};

/// Runs `work` (a callable without arguments answering a `Result`) in a transaction that takes the write
/// lock at once ("BEGIN IMMEDIATE", waiting for it up to the busy time-out), so no other connection writes
/// between what `work` reads and what it writes: a number worked out from stored rows stays free until its
/// row is stored. Committed when `work` succeeds, rolled back when it or the commit fails. The connection
/// must not be inside a transaction already.
template <class Work>
auto in_write_transaction(Connection& connection, Work&& work) -> std::invoke_result_t<Work&> {
    Result<Transaction> transaction = Transaction::begin(connection, TransactionKind::Immediate);
    if (!transaction) {
        return transaction.error();
    }
    auto answer = work();
    if (!answer) {
        return answer;
    }
    if (Result<void> committed = transaction->commit(); !committed) {
        return committed.error();
    }
    return answer;
}

/// Where a file lives on disk: its device and inode numbers. A file keeps them while it is open, however
/// it is renamed.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileIdentity&) const = default;
};

/// The identity of the file at `path` (links followed), or nullopt when nothing can be found there.
std::optional<FileIdentity> file_identity(const std::filesystem::path& path);

/// The set of database files brought to the current schema in this process, each recorded under its path
/// with the identity of the file found there. A path whose file was since deleted or replaced counts as not
/// migrated. Paths are compared component by component. Thread-safe.
class MigratedPaths {
public:
    /// True when the file now at `key` has been migrated during this run.
    bool contains(const std::filesystem::path& key) const;
    /// Records the file now at `key` as migrated.
    void insert(const std::filesystem::path& key);
    /// The lock that serialises the upgrade of one file, so two first opens never interleave it.
    std::mutex& upgrade_lock(const std::filesystem::path& key);

private:
    mutable std::mutex m_mutex;
    std::map<std::filesystem::path, std::optional<FileIdentity>> m_paths;
    std::map<std::filesystem::path, std::mutex> m_upgrade_locks;
};

/// The process-wide set of migrated database files.
MigratedPaths& migrated_paths();

/// The key under which a database file is recorded: its canonical absolute path (symbolic links, "." and
/// ".." resolved), or the path as given when that cannot be formed.
std::filesystem::path migration_key(const std::filesystem::path& path);

/// One open database file as the connection registry keeps it: the connection, the lock that makes its
/// use exclusive, and the identity of the file it was opened on.
struct SharedConnection {
    SharedConnection(Connection opened, FileIdentity opened_identity)
        : connection(std::move(opened)), identity(opened_identity) {}

    std::mutex mutex;
    Connection connection;
    FileIdentity identity;
};

/// A project database: the one shared connection of its file, handed out by the process-wide connection
/// registry. Copies refer to the same connection. Commands reach it through `with_project_connection`,
/// which takes the lock for all the command's statements.
///
/// The registry keys connections by canonical path and keeps the `kept_connections` most recently used
/// open between commands, but only the most recent keeps its page cache: opening another file frees the
/// pages of the one used before it unless a command holds it then. An older one closes (checkpointing its
/// log) when no command holds it any more, and `close_connections` lets all go at exit. Before a kept
/// connection is handed out, the file at its path must still be the one it has open; a file deleted or
/// replaced under it gets a fresh connection, and the stale one is never handed out again.
class Database {
public:
    /// The connection, held for as long as this object lives.
    class Locked {
    public:
        Connection* operator->() const { return m_connection; }
        Connection& operator*() const { return *m_connection; }

    private:
        friend class Database;
        Locked(std::mutex& mutex, Connection& connection) : m_lock(mutex), m_connection(&connection) {}

        std::unique_lock<std::mutex> m_lock;
        Connection* m_connection;
    };

    /// The shared connection of the database file at `path`. A first open creates its missing parent
    /// folders, opens (creating) the file, sets foreign_keys ON, journal_mode WAL and busy_timeout 5000 ms,
    /// and at the first open of the file in this process brings it to the current schema. Errors carry
    /// SQLite's own message. Thread-safe.
    static Result<Database> open(const std::filesystem::path& path);

    /// Takes the connection's lock; use of the connection is exclusive until the result is destroyed.
    Locked lock() const { return Locked(m_shared->mutex, m_shared->connection); }

private:
    friend class ConnectionRegistry;
    explicit Database(std::shared_ptr<SharedConnection> shared) : m_shared(std::move(shared)) {}

    std::shared_ptr<SharedConnection> m_shared;
};

/// How many recently used database files keep their connection open between commands.
inline constexpr std::size_t kept_connections = 4;

/// Lets every kept connection go: each closes, and so checkpoints its file, once no command holds it.
/// Called when the application quits; a later open opens afresh. Thread-safe.
void close_connections();

/// The prologue of every project command: opens the project database of `project_path` (see
/// `Database::open`), takes its lock and runs `work` with the connection, answering what `work` answers
/// (a `Result`); when the database cannot be opened, its error. `work` must not open the same database
/// again: it would wait for the lock it holds. Thread-safe.
///
///     return db::with_project_connection(project_path, [&](db::Connection& connection) -> Result<void> {
///         Result<std::size_t> changed = connection.execute("UPDATE … WHERE id = ?1", {id});
///         if (!changed) return changed.error();
///         return {};
///     });
template <class Work>
auto with_project_connection(std::string_view project_path, Work&& work)
    -> std::invoke_result_t<Work&, Connection&> {
    Result<Database> database = Database::open(project_database_path(project_path));
    if (!database) {
        return database.error();
    }
    auto connection = database->lock();
    return work(*connection);
}

} // namespace vorlith::db
