// SPDX-License-Identifier: MIT
#pragma once

// Finding and reading the entries of an import's archive by name.

#include "core/result.hpp"
#include "formats/zip_reader.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorlith {

/// The bytes of the archive's entry of exactly this name, whatever they hold. Fails with
/// "Cannot open '{name}': {reason}" or "Cannot read '{name}': {reason}".
Result<std::string> read_zip_entry_bytes(const ZipArchive& archive, std::string_view name);

/// The text of the archive's entry of exactly this name. Bytes that are not UTF-8 are read as ISO 8859-1,
/// one character per byte. Fails as `read_zip_entry_bytes`.
Result<std::string> read_zip_entry(const ZipArchive& archive, std::string_view name);

/// The name of `names` that `wanted` refers to: the same name; else the first equal once both are
/// lower-cased; else, when `wanted` holds percent escapes, the same for its decoded form (each escape one
/// character U+0000 to U+00FF). Nothing when none fits.
std::optional<std::string> find_entry_name(std::span<const std::string> names, std::string_view wanted);

} // namespace vorlith
