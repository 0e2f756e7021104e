// SPDX-License-Identifier: MIT
#pragma once

// The JSON files a project keeps in its ".manuscript" folder beside the database.

#include "core/result.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorlith::publishing {

/// `project_path` (used as it arrives, once checked for NUL) joined with ".manuscript" and `name`.
Result<std::filesystem::path> manuscript_file(std::string_view project_path, std::string_view name);

/// The whole UTF-8 text of `file`, or none when its status cannot be queried (no file, a folder on the
/// way that cannot be searched). Fails with the read's own text.
Result<std::optional<std::string>> read_if_present(const std::filesystem::path& file);

/// The bytes of `file` as they are, or none when its status cannot be queried, as `read_if_present`.
Result<std::optional<std::string>> read_bytes_if_present(const std::filesystem::path& file);

} // namespace vorlith::publishing
