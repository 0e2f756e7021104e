// SPDX-License-Identifier: MIT
#include "commands/manuscript/common.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <unistd.h>

namespace vorlith::manuscript_detail {

// Helps the manuscript commands number new rows and delete files. A highest position of 4 gives 5,
// and SQL's MAX over no rows is NULL, which gives 0 for an owner's first row.
std::int32_t next_position(db::Connection& connection, std::string_view max_query,
                           std::string_view owner_id) {
    Result<std::optional<std::int32_t>> highest =
        connection.query_row(max_query, {owner_id}, [](db::Row& row) { return row.optional_int32(0); });
    // The highest 32-bit position has no successor; it counts as a failed query.
    if (!highest || !*highest || **highest == std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    return **highest + 1;
}

Result<void> remove_file_if_present(const std::filesystem::path& path) {
    // ENOTDIR means a parent in the path is not a folder, so no file can exist there, just as with
    // ENOENT.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR) {
        return {};
    }
    return fail(fmt::format("cannot remove \"{}\": {}", path.string(), std::strerror(errno)));
}

} // namespace vorlith::manuscript_detail
