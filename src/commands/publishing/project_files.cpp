// SPDX-License-Identifier: MIT
#include "commands/publishing/project_files.hpp"

#include "utils/project_path.hpp"
#include "utils/text_file.hpp"

#include <system_error>

namespace vorlith::publishing {

// Locates and reads the files in a project's ".manuscript" folder: this function builds the path
// without touching the disk, and the two readers below share `read_present`, differing only in the
// read function they hand it.
Result<std::filesystem::path> manuscript_file(std::string_view project_path, std::string_view name) {
    if (Result<void> checked = check_no_nul("projectPath", project_path); !checked) {
        return checked.error();
    }
    return std::filesystem::path(project_path) / ".manuscript" / name;
}

namespace {

/// Reads `file` through `read` unless its status cannot be queried.
Result<std::optional<std::string>> read_present(const std::filesystem::path& file,
                                                Result<std::string> (*read)(const std::filesystem::path&)) {
    std::error_code error;
    // A missing file sets `error` and counts as none, not as a failure. A file that is there but
    // cannot be read must still fail below, since `add_isbn` takes none as an empty registry and
    // would write over it.
    if (const auto status = std::filesystem::status(file, error); error) {
        return std::optional<std::string>();
    }
    Result<std::string> content = read(file);
    if (!content) {
        return content.error();
    }
    return std::optional<std::string>(std::move(content).value());
}

} // namespace

Result<std::optional<std::string>> read_if_present(const std::filesystem::path& file) {
    return read_present(file, read_text_file);
}

Result<std::optional<std::string>> read_bytes_if_present(const std::filesystem::path& file) {
    return read_present(file, read_file_bytes);
}

} // namespace vorlith::publishing
