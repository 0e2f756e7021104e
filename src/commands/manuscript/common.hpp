// SPDX-License-Identifier: MIT
#pragma once

// Pieces shared by the units of the manuscript family; not part of its interface.

#include "core/result.hpp"
#include "db/sqlite.hpp"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace vorlith::manuscript_detail {

/// One more than the value of a "SELECT MAX(order_index) …" query over `owner_id`; 0 when it yields NULL
/// or fails in any way (a failure here is not reported).
std::int32_t next_position(db::Connection& connection, std::string_view max_query, std::string_view owner_id);

/// Removes the file at `path` when something is there; a missing file is no error, a folder is refused.
Result<void> remove_file_if_present(const std::filesystem::path& path);

} // namespace vorlith::manuscript_detail
