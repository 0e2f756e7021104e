// SPDX-License-Identifier: MIT
// The book metadata file of a project.
#include "commands/publishing/publishing.hpp"

#include "utils/text_file.hpp"

#include <filesystem>
#include <system_error>

namespace vorlith {

Result<std::optional<BookMetadata>> get_book_metadata(std::string_view /*project_id*/,
                                                      std::string_view project_path) {
    const std::filesystem::path file = std::filesystem::path(project_path) / ".manuscript" / "metadata.json";
    std::error_code error;
    if (const auto status = std::filesystem::status(file, error); error) {
        return std::optional<BookMetadata>();
    }
    Result<std::string> text = read_text_file(file);
    if (!text) {
        return text.error();
    }
    Result<BookMetadata> record = parse_book_metadata(*text);
    if (!record) {
        return fail("Failed to parse metadata: " + record.error().message);
    }
    return std::optional<BookMetadata>(std::move(*record));
}

} // namespace vorlith
