// SPDX-License-Identifier: MIT
#pragma once

#include "db/sqlite.hpp"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace vorlith::testing {

/// The text of a single-text query, or the error message in angle brackets.
inline std::string query_text(db::Connection& connection, std::string_view sql, db::Params params = {}) {
    Result<std::string> text = connection.query_row(sql, params, [](db::Row& row) { return row.text(0); });
    return text ? *text : "<" + text.error().message + ">";
}

/// The integer of a single-number query, or -1 when it fails.
inline std::int64_t query_number(db::Connection& connection, std::string_view sql, db::Params params = {}) {
    Result<std::int64_t> number =
        connection.query_row(sql, params, [](db::Row& row) { return row.int64(0); });
    return number ? *number : -1;
}

/// Tables, leaving out SQLite's own.
inline std::int64_t table_count(db::Connection& connection) {
    return query_number(
        connection, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
}

/// Named indexes, leaving out the ones SQLite makes for UNIQUE and PRIMARY KEY constraints.
inline std::int64_t named_index_count(db::Connection& connection) {
    return query_number(connection, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND "
                                    "name NOT LIKE 'sqlite_autoindex%'");
}

/// A table's column names in table order, separated by blanks.
inline std::string column_names(db::Connection& connection, std::string_view table) {
    return query_text(connection, "SELECT COALESCE(group_concat(name, ' '), '') FROM pragma_table_info(?1)",
                      {table});
}

/// The schema as text: per table its columns (type, key, NOT NULL, default), UNIQUE constraints and
/// foreign keys in declaration order, then every named index with its columns.
inline std::string describe_schema(db::Connection& connection) {
    std::string text;
    auto tables = connection.query_rows(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name", {},
        [](db::Row& row) { return row.text(0); });
    for (const std::string& table : *tables) {
        text += "table " + table + "\n";
        auto columns = connection.query_rows(
            "SELECT name, type, pk, \"notnull\", dflt_value FROM pragma_table_info(?1) ORDER BY cid", {table},
            [](db::Row& row) {
                std::string line = fmt::format("  {} {}", row.text(0), row.text(1));
                line += row.int64(2) > 0 ? " pk" : "";
                line += row.int64(3) != 0 ? " notnull" : "";
                if (auto fallback = row.optional_text(4)) {
                    line += " default=" + *fallback;
                }
                return line + "\n";
            });
        auto uniques =
            connection.query_rows("SELECT (SELECT group_concat(name, ', ') FROM pragma_index_info(l.name)) "
                                  "FROM pragma_index_list(?1) l "
                                  "WHERE l.origin = 'u' ORDER BY l.seq DESC",
                                  {table}, [](db::Row& row) { return "  unique(" + row.text(0) + ")\n"; });
        // SQLite lists foreign keys last-declared first.
        auto keys = connection.query_rows(
            "SELECT \"from\", \"table\", \"to\", on_delete FROM pragma_foreign_key_list(?1) ORDER BY id DESC",
            {table}, [](db::Row& row) {
                return fmt::format("  fk {} -> {}({}) on delete {}\n", row.text(0), row.text(1), row.text(2),
                                   row.text(3));
            });
        for (const auto* lines : {&*columns, &*uniques, &*keys}) {
            for (const std::string& line : *lines) {
                text += line;
            }
        }
    }
    auto indexes = connection.query_rows(
        "SELECT m.name, m.tbl_name, (SELECT group_concat(x.name || CASE x.desc WHEN 1 THEN ' DESC' ELSE '' "
        "END, "
        "', ') FROM (SELECT * FROM pragma_index_xinfo(m.name) WHERE key = 1 ORDER BY seqno) x) "
        "FROM sqlite_master m WHERE m.type = 'index' AND m.name NOT LIKE 'sqlite_autoindex%' ORDER BY m.name",
        {}, [](db::Row& row) {
            return fmt::format("index {} on {}({})\n", row.text(0), row.text(1), row.text(2));
        });
    for (const std::string& line : *indexes) {
        text += line;
    }
    return text;
}

} // namespace vorlith::testing
