// SPDX-License-Identifier: MIT
#pragma once

#include "db/sqlite.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

namespace vorlith::db {

class ConnectionRegistry;

/// A connection of its own that one call holds, lent by the connection registry (see `lend_project_file`)
/// and given back to it when destroyed.
class LentConnection {
public:
    LentConnection(LentConnection&& other) noexcept
        : m_key(std::move(other.m_key)), m_generation(other.m_generation),
          m_connection(std::exchange(other.m_connection, std::nullopt)) {}
    LentConnection& operator=(LentConnection&&) = delete;
    LentConnection(const LentConnection&) = delete;
    LentConnection& operator=(const LentConnection&) = delete;
    ~LentConnection();

    Connection* operator->() { return &*m_connection; }
    Connection& operator*() { return *m_connection; }

private:
    friend class ConnectionRegistry;
    LentConnection(std::filesystem::path key, std::uint64_t generation, Connection connection)
        : m_key(std::move(key)), m_generation(generation), m_connection(std::move(connection)) {}

    std::filesystem::path m_key;
    std::uint64_t m_generation = 0;
    std::optional<Connection> m_connection;
};

/// The project database of `project_path` for one command on a connection of its own, beside the shared
/// one of `Database`: the file is opened read-write (a missing file is created empty, a missing folder
/// fails with "unable to open database file: {path}"), foreign keys are on and statements wait
/// `busy_timeout_ms` for a lock; no folder is made and no schema upgrade runs. The shared connection sees
/// what this one commits at its next statement (every connection reads the file's current state).
///
/// Connections given back are kept for the next call on the same file (a few per file, for the files of
/// the `kept_connections` most recently used), so that a call pays no open and no schema read; two calls
/// at once still hold two connections. A kept connection is lent again only while the file at its path
/// is still the one it has open. Thread-safe.
Result<LentConnection> lend_project_file(std::string_view project_path);

} // namespace vorlith::db
