// SPDX-License-Identifier: MIT
#pragma once

// Pieces shared by the units of the version family; not part of its interface.

#include "core/result.hpp"
#include "db/lent_connection.hpp"
#include "db/sqlite.hpp"
#include "models/version.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace vorlith::version_detail {

/// One more than the project's highest version number; 1 when the query fails in any way or the next
/// number would not fit (not reported). Read inside the write transaction that inserts the version, so no
/// other call takes the same number.
std::int32_t next_version_number(db::Connection& connection, std::string_view project_id);

/// The project's chapter rows in `order_index` order, each with its file's whole text: "" when the file
/// cannot be read as UTF-8 or its stored path leaves the project folder.
Result<std::vector<ChapterSnapshot>>
snapshot_chapters(db::Connection& connection, std::string_view project_id, std::string_view project_path);

/// Inserts the row's seven values.
Result<void> insert_version(db::Connection& connection, const Version& version);

/// The project database on a connection of this call's own; a project path holding a NUL is refused first.
Result<db::LentConnection> open_for_call(std::string_view project_path);

} // namespace vorlith::version_detail
