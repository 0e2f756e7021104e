// SPDX-License-Identifier: MIT
#include "db/sqlite.hpp"

#include "db/checkpointer.hpp"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <sys/stat.h>
#include <system_error>

namespace vorlith::db {

namespace {

// Wraps SQLite connections, prepared statements, result rows and transactions in owning types that
// report failure through `Result`. A connection opens with foreign keys on and owns a cache of
// compiled statements: `execute` and `prepare_cached` take one out by its SQL text, and the
// `CachedStatement` gives it back when it is destroyed. Running goes bind, then step until no row
// is left; row readers return a default on a type mismatch and keep the first error in the row.
// Statements and transactions refer back to their connection, so they must end before it does. The
// last part remembers which database files have been migrated, by path and file identity.
std::string_view storage_class_name(int storage_class) {
    switch (storage_class) {
    case SQLITE_INTEGER:
        return "Integer";
    case SQLITE_FLOAT:
        return "Real";
    case SQLITE_TEXT:
        return "Text";
    case SQLITE_BLOB:
        return "Blob";
    default:
        return "Null";
    }
}

// Reads the handle's most recent error, so it must run before another call on the same connection
// replaces that text.
Error engine_error(sqlite3* handle) {
    return fail(sqlite3_errmsg(handle));
}

/// Compiles one statement on `handle`. With `locating`, a failure whose position SQLite knows reads
/// "{message} in {sql} at offset {n}".
Result<sqlite3_stmt*> compile(sqlite3* handle, std::string_view sql, bool locating) {
    sqlite3_stmt* statement = nullptr;
    // The length is passed explicitly, so `sql` need not end in a NUL. The null tail pointer means
    // that text after the first statement is ignored.
    if (sqlite3_prepare_v2(handle, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
        Error error = engine_error(handle);
        // SQLite gives a negative offset when the error has no place in the text. For "SELEC 1"
        // the offset is 0, so the message ends in "in SELEC 1 at offset 0".
        if (const int offset = sqlite3_error_offset(handle); locating && offset >= 0) {
            return fail(fmt::format("{} in {} at offset {}", error.message, sql, offset));
        }
        return error;
    }
    // Empty text or a lone comment compiles without an error but yields a null statement, which
    // would fail later at bind or step with a less clear message.
    if (statement == nullptr) {
        return fail("SQL text holds no statement");
    }
    return statement;
}

/// How many statements a connection keeps for reuse: more than one screen's commands use.
constexpr std::size_t kept_statements = 32;

} // namespace

/// The statements a connection keeps for reuse, by SQL text, the most recently given back first. A
/// statement in use is taken out, so two uses of one text at once each have their own.
class StatementCache {
public:
    /// The kept statement of `sql`, taken out of the cache, or nullopt.
    std::optional<std::pair<std::string, Statement>> take(std::string_view sql) {
        // A linear search is enough for a list this short, and its order doubles as the record of
        // recent use.
        const auto found =
            std::find_if(m_kept.begin(), m_kept.end(), [sql](const auto& kept) { return kept.first == sql; });
        if (found == m_kept.end()) {
            return std::nullopt;
        }
        // The entry is moved out before the erase, so the erase destroys an empty shell and not
        // the compiled statement.
        std::pair<std::string, Statement> taken = std::move(*found);
        m_kept.erase(found);
        return taken;
    }

    /// Keeps a statement, reset and without bindings, unless its text is kept already; the least recently
    /// used goes when the cache is full.
    void give_back(std::string sql, Statement statement) {
        // A reset ends the statement's read, which would otherwise stay open while it sits in the
        // cache. Its result repeats the last step's error, already reported there, and is ignored.
        sqlite3_reset(statement.m_statement);
        sqlite3_clear_bindings(statement.m_statement);
        // Two uses of one text at once compile two statements. The first to come back is kept; the
        // second is finalized here as the parameter goes out of scope.
        if (std::any_of(m_kept.begin(), m_kept.end(), [&](const auto& kept) { return kept.first == sql; })) {
            return;
        }
        // Marks the statement as reused from now on, which makes a failing `step` compile the text
        // again to find the right message.
        statement.m_kept = true;
        m_kept.emplace(m_kept.begin(), std::move(sql), std::move(statement));
        // The new entry is already in front, so a 33rd entry pushes out the one at the back, and
        // destroying it finalizes its statement.
        if (m_kept.size() > kept_statements) {
            m_kept.pop_back();
        }
    }

private:
    std::vector<std::pair<std::string, Statement>> m_kept;
};

// Joining as paths puts in a separator where one is missing, so "/work/app" and "/work/app/" give
// the same file.
std::string project_database_path(std::string_view project_path) {
    return (std::filesystem::path(project_path) / project_database_name).string();
}

// Row

bool Row::is_null(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

// Checks the stored type before a reader fetches the value, because SQLite's column functions
// would otherwise convert silently, for example the text "abc" to 0. An integer passes where a
// real is wanted, so a stored 3 reads as 3.0. NULL matches none of the classes the readers ask
// for, so a nullable column needs the optional readers.
bool Row::expect(int column, int storage_class) {
    const int found = sqlite3_column_type(m_statement, column);
    if (found == storage_class || (storage_class == SQLITE_FLOAT && found == SQLITE_INTEGER)) {
        return true;
    }
    // Keeps the first error, so later mismatches in the same row do not hide the one that came
    // first.
    if (!m_error) {
        const char* name = sqlite3_column_name(m_statement, column);
        m_error = fail(fmt::format("Invalid column type {} at index: {}, name: {}", storage_class_name(found),
                                   column, name != nullptr ? name : "?"));
    }
    return false;
}

// Refuses a value that does not fit instead of cutting it off: 2147483647 passes, while 2147483648
// records an error and gives nullopt, which `int32` turns into 0.
std::optional<std::int32_t> Row::narrow(int column, std::int64_t value) {
    if (value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max()) {
        return static_cast<std::int32_t>(value);
    }
    if (!m_error) {
        m_error = fail(fmt::format("Integer {} out of range at index {}", value, column));
    }
    return std::nullopt;
}

// The view points into memory owned by SQLite and is valid until the statement is stepped, reset
// or finalized. Use `text` for a copy that must live longer.
std::string_view Row::text_view(int column) {
    if (!expect(column, SQLITE_TEXT)) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    // The byte count is asked for after the text pointer, so it describes the UTF-8 form just
    // fetched; with it, text holding NUL bytes keeps its full length.
    return std::string_view(bytes, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

// NULL is tested first, so it becomes nullopt without an error; a value of another wrong type
// still goes through `expect` and records one.
std::optional<std::string_view> Row::optional_text_view(int column) {
    if (is_null(column)) {
        return std::nullopt;
    }
    return text_view(column);
}

std::string Row::text(int column) {
    return std::string(text_view(column));
}

std::optional<std::string> Row::optional_text(int column) {
    if (is_null(column)) {
        return std::nullopt;
    }
    return text(column);
}

std::int64_t Row::int64(int column) {
    if (!expect(column, SQLITE_INTEGER)) {
        return 0;
    }
    return sqlite3_column_int64(m_statement, column);
}

std::optional<std::int64_t> Row::optional_int64(int column) {
    if (is_null(column)) {
        return std::nullopt;
    }
    return int64(column);
}

std::int32_t Row::int32(int column) {
    if (!expect(column, SQLITE_INTEGER)) {
        return 0;
    }
    return narrow(column, sqlite3_column_int64(m_statement, column)).value_or(0);
}

// Nullopt means NULL alone. A wrong type or an out-of-range number gives 0 with the error recorded
// in the row.
std::optional<std::int32_t> Row::optional_int32(int column) {
    if (is_null(column)) {
        return std::nullopt;
    }
    return int32(column);
}

double Row::real(int column) {
    if (!expect(column, SQLITE_FLOAT)) {
        return 0.0;
    }
    return sqlite3_column_double(m_statement, column);
}

std::optional<double> Row::optional_real(int column) {
    if (is_null(column)) {
        return std::nullopt;
    }
    return real(column);
}

// Statement

Statement::Statement(Statement&& other) noexcept
    : m_connection(other.m_connection), m_statement(std::exchange(other.m_statement, nullptr)),
      m_locating(other.m_locating), m_kept(other.m_kept) {}

// Finalizes the statement held so far before taking over the other's, whose pointer becomes null
// so that its destructor has nothing to finalize. The self check keeps an assignment to itself
// from destroying its own statement.
Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(m_statement);
        m_connection = other.m_connection;
        m_statement = std::exchange(other.m_statement, nullptr);
        m_locating = other.m_locating;
        m_kept = other.m_kept;
    }
    return *this;
}

Statement::~Statement() {
    sqlite3_finalize(m_statement);
}

Result<void> Statement::bind(Params params) {
    return bind(std::span<const Param>(params.begin(), params.size()));
}

Result<void> Statement::bind(std::span<const Param> params) {
    // SQLite refuses to bind to a statement that has been stepped and not reset. Clearing as well
    // makes a parameter left out of this call NULL instead of its value from the last run.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    // SQLite numbers parameters from 1. Passing more values than the statement has parameters ends
    // in a range error from the bind call.
    int index = 1;
    for (const Param& param : params) {
        const int code = std::visit(
            [&](const auto& value) {
                using Value = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, std::monostate>) {
                    return sqlite3_bind_null(m_statement, index);
                } else if constexpr (std::is_same_v<Value, std::int64_t>) {
                    return sqlite3_bind_int64(m_statement, index, value);
                } else if constexpr (std::is_same_v<Value, double>) {
                    return sqlite3_bind_double(m_statement, index, value);
                } else {
                    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's string
                    // may go away before the statement is stepped.
                    return sqlite3_bind_text64(m_statement, index, value.data(), value.size(),
                                               SQLITE_TRANSIENT, SQLITE_UTF8);
                }
            },
            param.value());
        if (code != SQLITE_OK) {
            return engine_error(m_connection);
        }
        ++index;
    }
    return {};
}

// True means that a row is ready to read, false that the statement has finished.
Result<bool> Statement::step() {
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code == SQLITE_DONE) {
        return false;
    }
    // Taken before the compile below, which would overwrite the connection's error state.
    Error error = engine_error(m_connection);
    if (m_kept) {
        // The failure may be SQLite's own new compile after a schema change: compiling the text afresh
        // tells, in the words its first compile would have used.
        Result<sqlite3_stmt*> fresh = compile(m_connection, sqlite3_sql(m_statement), m_locating);
        if (!fresh) {
            return fresh.error();
        }
        // The text still compiles, so the failure came from running it. The trial statement is
        // dropped and the first error is returned.
        sqlite3_finalize(*fresh);
    }
    return error;
}

// CachedStatement

CachedStatement::CachedStatement(CachedStatement&& other) noexcept
    : m_cache(std::exchange(other.m_cache, nullptr)), m_sql(std::move(other.m_sql)),
      m_statement(std::move(other.m_statement)) {}

// A moved-from object has a null cache pointer, so a statement is given back once, by its last
// holder. The cache must still exist here, so this object has to go before its connection.
CachedStatement::~CachedStatement() {
    if (m_cache != nullptr) {
        m_cache->give_back(std::move(m_sql), std::move(m_statement));
    }
}

// Connection

Result<Connection> Connection::open(const std::filesystem::path& path) {
    return open_with(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

// Without the create flag, a missing file is an error instead of a new empty database.
Result<Connection> Connection::open_existing(const std::filesystem::path& path) {
    return open_with(path, SQLITE_OPEN_READWRITE);
}

Result<Connection> Connection::open_with(const std::filesystem::path& path, int flags) {
    // An absolute name starts with "/", so SQLite never reads it as a "file:" URI with its own options.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        return fail(fmt::format("unable to open database file: {}", error.message()));
    }
    sqlite3* handle = nullptr;
    // SQLITE_OPEN_NOMUTEX turns off SQLite's own locking of the connection, so two threads must
    // not use one connection at the same time.
    const int code = sqlite3_open_v2(absolute.c_str(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails. The message is copied from it
        // first, and the handle must then still be closed; closing null does nothing.
        std::string message = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(code);
        sqlite3_close(handle);
        return fail(std::move(message));
    }
    // From here the object owns the handle, so the error return below closes it as well.
    Connection connection(handle);
    // Debian's SQLite leaves foreign keys off by default; every connection switches them on itself.
    if (Result<void> set = connection.execute_batch("PRAGMA foreign_keys = ON"); !set) {
        return set.error();
    }
    return connection;
}

void Connection::set_busy_timeout(int milliseconds) {
    sqlite3_busy_timeout(m_handle, milliseconds);
}

namespace {

// Runs on the committing thread after a commit to the write-ahead log, with the log's length in
// frames. The larger limit is tested first: at that length this thread copies the log itself, and
// from the lower limit on it just asks the checkpointer. The copy's result is ignored because the
// commit already stands and a later one can try again; an error returned here would surface from
// the statement that committed.
int on_log_commit(void* checkpointer, sqlite3* handle, const char* schema, int frames) {
    if (frames >= own_checkpoint_frames) {
        sqlite3_wal_checkpoint_v2(handle, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } else if (frames >= background_checkpoint_frames) {
        static_cast<Checkpointer*>(checkpointer)->request(sqlite3_db_filename(handle, schema));
    }
    return SQLITE_OK;
}

} // namespace

// SQLite keeps the checkpointer's bare address, so it must outlive the commits made on this
// connection.
void Connection::checkpoint_through(Checkpointer& checkpointer) {
    // Replaces SQLite's own checkpoint after commits.
    sqlite3_wal_hook(m_handle, on_log_commit, &checkpointer);
}

// A passive checkpoint does not wait for readers or writers, so success can still leave part of
// the log uncopied.
Result<void> Connection::checkpoint() {
    // A connection finds the file's log at its first read; until then it has none to copy.
    if (Result<void> read = execute_batch("PRAGMA schema_version"); !read) {
        return read;
    }
    if (sqlite3_wal_checkpoint_v2(m_handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) !=
        SQLITE_OK) {
        return engine_error(m_handle);
    }
    return {};
}

// Replaces whatever database the destination holds, and creates the file if it is missing.
Result<void> Connection::backup_to(const std::filesystem::path& destination) {
    Result<Connection> target = Connection::open(destination);
    if (!target) {
        return target.error();
    }
    sqlite3_backup* backup = sqlite3_backup_init(target->m_handle, "main", m_handle, "main");
    // A failed start leaves its error on the destination connection, not on this one.
    if (backup == nullptr) {
        return engine_error(target->m_handle);
    }
    // One step copies every page under a single read lock, so no later commit can tear the copy.
    const int stepped = sqlite3_backup_step(backup, -1);
    // Finishing frees the backup object, so it comes before either result is examined. It does not
    // report a step that found the database busy or locked, which is why the step's own code is
    // checked separately.
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) {
        return fail(sqlite3_errstr(stepped));
    }
    if (finished != SQLITE_OK) {
        return engine_error(target->m_handle);
    }
    return {};
}

Connection::Connection(sqlite3* handle)
    : m_handle(handle), m_statements(std::make_unique<StatementCache>()) {}

Connection::Connection(Connection&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_statements(std::move(other.m_statements)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        // The cached statements are finalized first, because `sqlite3_close` refuses to close a
        // connection that still has statements.
        m_statements.reset();
        sqlite3_close(m_handle);
        m_handle = std::exchange(other.m_handle, nullptr);
        m_statements = std::move(other.m_statements);
    }
    return *this;
}

Connection::~Connection() {
    // The kept statements go first; every other statement is finalized by its owner before the connection
    // goes, so close cannot be busy.
    m_statements.reset();
    sqlite3_close(m_handle);
}

Result<void> Connection::execute_batch(std::string_view sql) {
    // `sqlite3_exec` needs NUL-terminated text, which a string view does not promise.
    const std::string text(sql);
    char* message = nullptr;
    if (sqlite3_exec(m_handle, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is allocated by SQLite and has to be released with `sqlite3_free` once the
        // error has been built from it.
        Error error = fail(message != nullptr ? message : sqlite3_errmsg(m_handle));
        sqlite3_free(message);
        return error;
    }
    return {};
}

Result<Statement> Connection::prepare(std::string_view sql) {
    return compiled(sql, false);
}

Result<Statement> Connection::prepare_locating(std::string_view sql) {
    return compiled(sql, true);
}

Result<Statement> Connection::compiled(std::string_view sql, bool locating) {
    Result<sqlite3_stmt*> statement = compile(m_handle, sql, locating);
    if (!statement) {
        return statement.error();
    }
    return Statement(m_handle, *statement, locating);
}

Result<CachedStatement> Connection::prepare_cached(std::string_view sql) {
    return take_statement(sql, true);
}

// Looks in the cache before compiling. The result refers to the cache object on the heap, so it
// stays valid when the connection is moved, though not when the connection is destroyed.
Result<CachedStatement> Connection::take_statement(std::string_view sql, bool locating) {
    if (std::optional<std::pair<std::string, Statement>> kept = m_statements->take(sql)) {
        return CachedStatement(*m_statements, std::move(kept->first), std::move(kept->second));
    }
    Result<Statement> statement = compiled(sql, locating);
    if (!statement) {
        return statement.error();
    }
    return CachedStatement(*m_statements, std::string(sql), std::move(statement).value());
}

// Rows the statement produces are stepped over and dropped. On an early error return the statement
// still goes back to the cache, which resets it.
Result<std::size_t> Connection::execute(std::string_view sql, Params params) {
    Result<CachedStatement> statement = take_statement(sql, false);
    if (!statement) {
        return statement.error();
    }
    if (Result<void> bound = (*statement)->bind(params); !bound) {
        return bound.error();
    }
    for (;;) {
        Result<bool> has_row = (*statement)->step();
        if (!has_row) {
            return has_row.error();
        }
        if (!*has_row) {
            // SQLite counts the rows changed directly by the latest INSERT, UPDATE or DELETE,
            // without those changed by triggers or foreign key actions. The number has meaning
            // just after such a statement.
            return static_cast<std::size_t>(sqlite3_changes64(m_handle));
        }
    }
}

// Transaction

Result<Transaction> Transaction::begin(Connection& connection, TransactionKind kind) {
    // BEGIN IMMEDIATE takes the write lock now, so a competing writer shows up here; a plain BEGIN
    // puts locking off until the first read or write.
    const std::string_view sql = kind == TransactionKind::Immediate ? "BEGIN IMMEDIATE" : "BEGIN";
    if (Result<void> begun = connection.execute_batch(sql); !begun) {
        return begun.error();
    }
    // The transaction points at the connection object itself, so that object must not be moved or
    // destroyed while the transaction is open.
    return Transaction(connection);
}

Transaction::Transaction(Transaction&& other) noexcept
    : m_connection(std::exchange(other.m_connection, nullptr)) {}

// Undoes a transaction that was not committed, for example on an early error return. After
// `commit`, `rollback` or a move the pointer is null and nothing happens.
Transaction::~Transaction() {
    rollback();
}

Result<void> Transaction::commit() {
    // Cleared before COMMIT runs, so the destructor does not roll back a second time whatever the
    // outcome, and a second `commit` gets the error below.
    Connection* connection = std::exchange(m_connection, nullptr);
    if (connection == nullptr) {
        return fail("transaction already finished");
    }
    if (Result<void> committed = connection->execute_batch("COMMIT"); !committed) {
        // A failed COMMIT can leave the transaction open; end it so the connection stays usable.
        (void)connection->execute_batch("ROLLBACK");
        return committed.error();
    }
    return {};
}

void Transaction::rollback() {
    if (Connection* connection = std::exchange(m_connection, nullptr)) {
        // Nothing more can be done when a rollback fails; SQLite has then already ended the transaction.
        (void)connection->execute_batch("ROLLBACK");
    }
}

// Migrated paths

std::optional<FileIdentity> file_identity(const std::filesystem::path& path) {
    struct stat status {};
    // `stat` follows symbolic links, so the identity is that of the target file. A missing or
    // unreachable file gives nullopt.
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

bool MigratedPaths::contains(const std::filesystem::path& key) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_paths.find(key);
    // The path alone is not enough: if the file was recorded as device 8, inode 120 and has been
    // replaced by inode 345, the answer is false and the new file counts as not migrated. The
    // middle test keeps a file that had no identity when recorded from matching one that is
    // missing now, as two nullopts compare equal.
    return found != m_paths.end() && found->second && found->second == file_identity(key);
}

// Reads the identity at the time of the call, so the file must already exist for `contains` to
// find it later. A repeated insert replaces the older identity.
void MigratedPaths::insert(const std::filesystem::path& key) {
    std::lock_guard lock(m_mutex);
    m_paths.insert_or_assign(key, file_identity(key));
}

// Callers with the same key get the same mutex, created at the first request. `m_mutex` guards
// just the lookup and is released on return, so a long upgrade under the returned mutex does not
// block `contains` or `insert`.
std::mutex& MigratedPaths::upgrade_lock(const std::filesystem::path& key) {
    std::lock_guard lock(m_mutex);
    return m_upgrade_locks.try_emplace(key).first->second;
}

// One record shared by the whole process, built at the first call; C++ makes that initialization
// thread-safe.
MigratedPaths& migrated_paths() {
    static MigratedPaths paths;
    return paths;
}

// Brings different spellings of one file to one key: "/data/x/../app.db" becomes "/data/app.db",
// and symbolic links are resolved. The weak form accepts a path whose last parts do not exist yet,
// so a key can be made before the database is created. If resolving fails, the path is used as
// given.
std::filesystem::path migration_key(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path canonical =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path), error);
    if (error) {
        return path;
    }
    return canonical;
}

} // namespace vorlith::db
