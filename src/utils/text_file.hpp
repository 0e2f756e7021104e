// SPDX-License-Identifier: MIT
#pragma once

#include "result.hpp"

#include <filesystem>
#include <string>

namespace vorlith {

/// The whole content of a UTF-8 text file. Fails with `cannot read "{path}": {reason}` when the file cannot
/// be opened or read (missing, no permission, a folder) or does not hold valid UTF-8.
Result<std::string> read_text_file(const std::filesystem::path& path);

} // namespace vorlith
