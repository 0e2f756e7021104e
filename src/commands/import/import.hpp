// SPDX-License-Identifier: MIT
#pragma once

#include "core/command_table.hpp"
#include "core/result.hpp"

#include <span>
#include <string>
#include <string_view>

namespace vorlith {

/// The command rows of the import family.
std::span<const CommandRow> import_command_rows();

/// The text of the document at `file_path` (absolute, or relative to the working folder) as its format's
/// reader gives it; nothing is stored. Refuses a path holding NUL; every other error is the reader's.
Result<std::string> extract_document_text(std::string_view file_path);

} // namespace vorlith
