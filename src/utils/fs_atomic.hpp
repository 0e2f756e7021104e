// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"

#include <filesystem>
#include <string_view>

namespace vorlith {

/// Replaces the whole content of the file `target` with `text` so that a reader, or the file after a crash,
/// sees the complete old text or the complete new text, never a mixture. Creates missing parent folders,
/// writes a temporary file beside the target ("{file name}.{random}.tmp", created exclusively and never
/// through a symbolic link), syncs it to the disk and renames it over the target; on failure the
/// temporary file is removed and the target is untouched. Overlapping calls for one target each write
/// their own temporary file, so the target ends as one of their texts. Thread-safe.
Result<void> atomic_write(const std::filesystem::path& target, std::string_view text);

} // namespace vorlith
