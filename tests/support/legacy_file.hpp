// SPDX-License-Identifier: MIT
#pragma once

#include "db/sqlite.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace vorlith::testing {

/// A database file made with `legacy_sql` as an older release left it; `open` upgrades it.
class LegacyFile {
public:
    explicit LegacyFile(std::string_view legacy_sql)
        : m_path(db::project_database_path((m_folder / "book").string())) {
        std::filesystem::create_directories(m_path.parent_path());
        Result<db::Connection> legacy = db::Connection::open(m_path);
        Result<void> made = legacy->execute_batch(legacy_sql);
        if (!made) {
            ADD_FAILURE() << "fixture: " << made.error().message;
        }
    }

    /// Opens the file through `Database`, upgrading it at the first open.
    Result<db::Database> open() const { return db::Database::open(m_path); }
    /// The database file.
    const std::filesystem::path& path() const { return m_path; }
    /// The project folder the file belongs to.
    std::string project_path() const { return (m_folder / "book").string(); }

private:
    TempFolder m_folder;
    std::filesystem::path m_path;
};

/// Projects p1 and p2 and chapter c1 of p1, as an older release stored them.
inline constexpr std::string_view legacy_projects = R"sql(
CREATE TABLE projects (id TEXT PRIMARY KEY, name TEXT NOT NULL, path TEXT NOT NULL UNIQUE,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP, metadata TEXT);
INSERT INTO projects (id, name, path) VALUES ('p1', 'One', '/one'), ('p2', 'Two', '/two');
CREATE TABLE chapters (id TEXT PRIMARY KEY, project_id TEXT NOT NULL, title TEXT NOT NULL, file_path TEXT NOT NULL,
    order_index INTEGER NOT NULL, parent_id TEXT, word_count INTEGER DEFAULT 0, status TEXT, pov_character TEXT,
    labels TEXT, created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    FOREIGN KEY (parent_id) REFERENCES chapters(id) ON DELETE CASCADE);
INSERT INTO chapters (id, project_id, title, file_path, order_index, word_count, created_at, updated_at)
    VALUES ('c1', 'p1', 'Snow', 'chapters/c1.md', 0, 1200, '2024-01-01T00:00:00+00:00', '2024-01-02T00:00:00+00:00');
)sql";

/// Messages from before chat threads (no chat_id, no model, no cost): two of p1, one of p2.
inline constexpr std::string_view legacy_chat_messages = R"sql(
CREATE TABLE chat_messages (id TEXT PRIMARY KEY, project_id TEXT NOT NULL, chapter_id TEXT, role TEXT,
    content TEXT NOT NULL, context_scope TEXT, tokens_used INTEGER, created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE);
INSERT INTO chat_messages VALUES
    ('m1', 'p1', 'c1', 'user', 'Is the snow too much?', 'chapter', 12, '2024-03-01 09:00:00'),
    ('m2', 'p1', NULL, 'assistant', 'A little.', 'manuscript', 30, '2024-03-02 10:00:00'),
    ('m3', 'p2', NULL, 'user', 'Hello', NULL, NULL, '2024-04-05 08:30:00');
)sql";

} // namespace vorlith::testing
