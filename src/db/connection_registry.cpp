// SPDX-License-Identifier: MIT
// The process-wide registry that hands out the one shared connection of each database file.
#include "db/migrations.hpp"
#include "db/sqlite.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace vorlith::db {

namespace {

/// The busy time-out goes first: switching a file to WAL needs a lock another connection may hold.
Result<void> configure(Connection& connection) {
    return connection.execute_batch(
        fmt::format("PRAGMA busy_timeout = {}; PRAGMA journal_mode = WAL", busy_timeout_ms));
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
Result<std::shared_ptr<SharedConnection>> open_shared(const std::filesystem::path& key) {
    Result<Connection> connection = Connection::open(key);
    if (!connection) {
        return connection.error();
    }
    if (Result<void> configured = configure(*connection); !configured) {
        return configured.error();
    }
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
/// opens of one file make one connection.
class ConnectionRegistry {
public:
    Result<Database> open(const std::filesystem::path& path) {
        const std::filesystem::path key = migration_key(path);
        // Declared before the lock: connections let go here close after it is released.
        std::vector<std::shared_ptr<SharedConnection>> released;
        std::lock_guard lock(m_mutex);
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
        Result<std::shared_ptr<SharedConnection>> opened = open_shared(key);
        if (!opened) {
            return opened.error();
        }
        m_entries.insert(m_entries.begin(), Entry{key, *opened});
        if (m_entries.size() > kept_connections) {
            released.push_back(std::move(m_entries.back().shared));
            m_entries.pop_back();
        }
        return Database(std::move(opened).value());
    }

    void close_all() {
        std::vector<std::shared_ptr<SharedConnection>> released;
        std::lock_guard lock(m_mutex);
        for (Entry& entry : m_entries) {
            released.push_back(std::move(entry.shared));
        }
        m_entries.clear();
    }

private:
    struct Entry {
        std::filesystem::path key;
        std::shared_ptr<SharedConnection> shared;
    };

    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

namespace {

/// Never destroyed, so that no command still running at exit meets a destroyed registry.
ConnectionRegistry& registry() {
    static auto* const instance = new ConnectionRegistry;
    return *instance;
}

} // namespace

Result<Database> Database::open(const std::filesystem::path& path) {
    if (path.has_parent_path()) {
        // A folder that cannot be made is reported by the open that follows.
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    return registry().open(path);
}

void close_connections() {
    registry().close_all();
}

} // namespace vorlith::db
