// SPDX-License-Identifier: MIT
// The process-wide registry that hands out the one shared connection of each database file.
#include "db/checkpointer.hpp"
#include "db/lent_connection.hpp"
#include "db/migrations.hpp"
#include "db/sqlite.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace vorlith::db {

namespace {

/// The busy time-out goes first: switching a file to WAL needs a lock another connection may hold.
/// `secure_delete = FAST` still zeroes deleted rows in b-tree pages but no longer rewrites each freed
/// overflow page: with the build's default (on), a save that drops a revision wrote a third more.
/// `synchronous = NORMAL` syncs the WAL at checkpoints instead of at every commit: a killed program loses
/// no commit and the file stays sound; only a power cut can undo the last commits (the chapter files,
/// synced by every save, keep the writer's newest text).
/// The page cache holds 16 MiB, SQLite's default being 2: dropping a chapter's oldest revision reads its
/// text's chain of pages, and with the hundred revisions of a long chapter in memory no save reads them
/// from the file again. The cache fills only as pages are read, and only the most recently used file keeps
/// its pages (`release_page_cache`), so that the kept connections of other projects hold little.
Result<void> configure(Connection& connection) {
    return connection.execute_batch(fmt::format("PRAGMA busy_timeout = {}; PRAGMA journal_mode = WAL; "
                                                "PRAGMA secure_delete = FAST; PRAGMA synchronous = NORMAL; "
                                                "PRAGMA cache_size = -16384",
                                                busy_timeout_ms));
}

/// Brings the file to the current schema unless this process already did; one upgrade per file at a time.
Result<void> migrate_once(Connection& connection, const std::filesystem::path& key) {
    MigratedPaths& migrated = migrated_paths();
    if (migrated.contains(key)) {
        return {};
    }
    std::lock_guard upgrading(migrated.upgrade_lock(key));
    // Another open of the same file may have finished the upgrade while this one waited.
    if (migrated.contains(key)) {
        return {};
    }
    if (Result<void> done = run_migrations(connection); !done) {
        return done;
    }
    migrated.insert(key);
    return {};
}

/// A fresh connection to the file at `key`, configured and migrated.
Result<std::shared_ptr<SharedConnection>> open_shared(const std::filesystem::path& key,
                                                      Checkpointer& checkpointer) {
    Result<Connection> connection = Connection::open(key);
    if (!connection) {
        return connection.error();
    }
    if (Result<void> configured = configure(*connection); !configured) {
        return configured.error();
    }
    connection->checkpoint_through(checkpointer);
    if (Result<void> migrated = migrate_once(*connection, key); !migrated) {
        return migrated.error();
    }
    const std::optional<FileIdentity> identity = file_identity(key);
    if (!identity) {
        return fail("unable to open database file: it vanished while it was opened");
    }
    return std::make_shared<SharedConnection>(std::move(connection).value(), *identity);
}

} // namespace

/// The kept connections, most recently used first. Its lock is held while a file is opened, so two first
/// opens of one file make one connection. Beside them, the idle connections that calls of their own gave
/// back, by file.
class ConnectionRegistry {
public:
    Result<Database> open(const std::filesystem::path& path) {
        // Declared before the lock: connections let go here close after it is released.
        std::vector<std::shared_ptr<SharedConnection>> released;
        std::lock_guard lock(m_mutex);
        const SharedConnection* previous = m_entries.empty() ? nullptr : m_entries.front().shared.get();
        Result<Database> database = find_or_open(path, released);
        if (database) {
            release_page_cache(previous);
        }
        return database;
    }

    /// An idle connection of the file at `path` that is still the file there, else a new one.
    Result<LentConnection> lend(const std::string& path) {
        const std::filesystem::path key = migration_key(path);
        std::vector<Connection> released;
        std::lock_guard lock(m_mutex);
        IdleFile& file = idle_file(key);
        const std::optional<FileIdentity> identity = file_identity(key);
        if (!identity || *identity != file.identity) {
            // Deleted or replaced: what was kept has the old file open and is never lent again.
            released = std::move(file.idle);
            file.idle.clear();
            file.identity = identity.value_or(FileIdentity{});
            file.generation = ++m_generations;
        }
        if (!file.idle.empty()) {
            Connection connection = std::move(file.idle.back());
            file.idle.pop_back();
            return LentConnection(key, file.generation, std::move(connection));
        }
        Result<Connection> connection = Connection::open(path);
        if (!connection) {
            return fail(fmt::format("{}: {}", connection.error().message, path));
        }
        connection->set_busy_timeout(busy_timeout_ms);
        connection->checkpoint_through(m_checkpointer);
        // A file the open created has its identity only now.
        if (!identity) {
            file.identity = file_identity(key).value_or(FileIdentity{});
        }
        return LentConnection(key, file.generation, std::move(connection).value());
    }

    /// Keeps a lent connection for the next call unless its file has since changed or enough are kept.
    void give_back(const std::filesystem::path& key, std::uint64_t generation, Connection connection) {
        std::optional<Connection> released(std::move(connection));
        std::lock_guard lock(m_mutex);
        const auto found =
            std::find_if(m_idle.begin(), m_idle.end(), [&](const IdleFile& file) { return file.key == key; });
        if (found == m_idle.end() || found->generation != generation ||
            found->idle.size() >= idle_connections_per_file) {
            return;
        }
        found->idle.push_back(std::move(*released));
        released.reset();
    }

    void close_all() {
        // Stopped first, so that each close below is its file's last and folds the log in.
        m_checkpointer.stop();
        std::vector<std::shared_ptr<SharedConnection>> released;
        std::vector<IdleFile> released_idle;
        std::lock_guard lock(m_mutex);
        for (Entry& entry : m_entries) {
            released.push_back(std::move(entry.shared));
        }
        m_entries.clear();
        released_idle = std::move(m_idle);
        m_idle.clear();
    }

private:
    /// The kept connection of `path`, made the most recent, or a new one. Called with the lock held.
    Result<Database> find_or_open(const std::filesystem::path& path,
                                  std::vector<std::shared_ptr<SharedConnection>>& released) {
        // The usual call names a kept file as it did before: one look at the file, no path to resolve.
        const std::optional<FileIdentity> seen = file_identity(path);
        const auto same = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
            return entry.given == path && seen == entry.shared->identity;
        });
        if (same != m_entries.end()) {
            std::rotate(m_entries.begin(), same, same + 1);
            return Database(m_entries.front().shared);
        }
        if (path.has_parent_path()) {
            // A folder that cannot be made is reported by the open that follows.
            std::error_code ignored;
            std::filesystem::create_directories(path.parent_path(), ignored);
        }
        const std::filesystem::path key = migration_key(path);
        const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                        [&](const Entry& entry) { return entry.key == key; });
        if (found != m_entries.end()) {
            if (file_identity(key) == found->shared->identity) {
                std::rotate(m_entries.begin(), found, found + 1);
                return Database(m_entries.front().shared);
            }
            released.push_back(std::move(found->shared));
            m_entries.erase(found);
        }
        Result<std::shared_ptr<SharedConnection>> opened = open_shared(key, m_checkpointer);
        if (!opened) {
            return opened.error();
        }
        m_entries.insert(m_entries.begin(), Entry{key, path, *opened});
        if (m_entries.size() > kept_connections) {
            released.push_back(std::move(m_entries.back().shared));
            m_entries.pop_back();
        }
        return Database(std::move(opened).value());
    }

    /// Frees the page cache of `previous`, the most recent connection before this open, unless it still is
    /// or a call holds it now: only the project in use keeps its pages in memory, one left behind reads
    /// them from its file again. Called with the lock held.
    void release_page_cache(const SharedConnection* previous) {
        for (Entry& entry : m_entries) {
            if (entry.shared.get() != previous || &entry == &m_entries.front()) {
                continue;
            }
            std::unique_lock unused(entry.shared->mutex, std::try_to_lock);
            if (unused) {
                (void)entry.shared->connection.execute_batch("PRAGMA shrink_memory");
            }
        }
    }

    struct Entry {
        std::filesystem::path key;
        /// The path of the call that opened it.
        std::filesystem::path given;
        std::shared_ptr<SharedConnection> shared;
    };

    /// The connections given back for one file, and the file they have open.
    struct IdleFile {
        std::filesystem::path key;
        FileIdentity identity;
        /// Names the file seen at the path, so that a connection lent before a change is not kept.
        std::uint64_t generation = 0;
        std::vector<Connection> idle;
    };

    /// How many given-back connections one file keeps: enough for a call and one beside it.
    static constexpr std::size_t idle_connections_per_file = 2;

    /// The idle list of `key`, moved to the front; the files beyond `kept_connections` let theirs go.
    /// Called with the lock held.
    IdleFile& idle_file(const std::filesystem::path& key) {
        auto found =
            std::find_if(m_idle.begin(), m_idle.end(), [&](const IdleFile& file) { return file.key == key; });
        if (found == m_idle.end()) {
            m_idle.insert(m_idle.begin(), IdleFile{.key = key, .identity = {}, .generation = 0, .idle = {}});
            if (m_idle.size() > kept_connections) {
                m_idle.pop_back();
            }
        } else {
            std::rotate(m_idle.begin(), found, found + 1);
        }
        return m_idle.front();
    }

    std::mutex m_mutex;
    Checkpointer m_checkpointer;
    std::vector<Entry> m_entries;
    std::vector<IdleFile> m_idle;
    /// The last generation handed to an idle list; never repeats within the run.
    std::uint64_t m_generations = 0;
};

namespace {

/// Never destroyed, so that no command still running at exit meets a destroyed registry.
ConnectionRegistry& registry() {
    static auto* const instance = new ConnectionRegistry;
    return *instance;
}

} // namespace

Result<Database> Database::open(const std::filesystem::path& path) {
    return registry().open(path);
}

void close_connections() {
    registry().close_all();
}

Result<LentConnection> lend_project_file(std::string_view project_path) {
    return registry().lend(project_database_path(project_path));
}

LentConnection::~LentConnection() {
    if (m_connection) {
        registry().give_back(m_key, m_generation, std::move(*m_connection));
    }
}

} // namespace vorlith::db
