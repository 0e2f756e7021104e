// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"
#include "formats/zip_writer.hpp"

#include <filesystem>

namespace vorlith {

/// Adds the contents of `folder` to `archive`, named relative to `base`, depth first in listing order:
/// folders as stored 040755 entries, files deflated as 0100644, each entry dated when its folder's walk
/// begins. Version-control, cache, export and package folders, database journals, ".DS_Store" files and
/// symbolic links stay out; the project database is taken through SQLite's online backup. A file gone by
/// the time it is read is passed over; any other file-system error ends the walk.
Result<void> add_dir(ZipWriter& archive, const std::filesystem::path& base,
                     const std::filesystem::path& folder);

} // namespace vorlith
