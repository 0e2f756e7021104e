// SPDX-License-Identifier: MIT
#include "commands/ai/ai.hpp"

#include <cstdint>
#include <vector>

namespace vorlith {

namespace {

// SQLite's own text for the insert that the missing row would make fail.
constexpr std::string_view unknown_project_text = "FOREIGN KEY constraint failed";

} // namespace

Result<void> require_project(db::Connection& connection, std::string_view project_id) {
    Result<std::vector<std::int64_t>> found = connection.query_rows(
        "SELECT 1 FROM projects WHERE id = ?1", {project_id}, [](db::Row& row) { return row.int64(0); });
    if (!found) {
        return found.error();
    }
    if (found->empty()) {
        return fail(std::string(unknown_project_text));
    }
    return {};
}

} // namespace vorlith
