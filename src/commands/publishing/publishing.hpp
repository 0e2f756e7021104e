// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"
#include "models/book_metadata.hpp"

#include <optional>
#include <string_view>

namespace vorlith {

/// The project's book record from ".manuscript/metadata.json", or none when the file's status cannot be
/// queried (no file). Fails with the read's own text, or "Failed to parse metadata: {fault}".
Result<std::optional<BookMetadata>> get_book_metadata(std::string_view project_id,
                                                      std::string_view project_path);

} // namespace vorlith
