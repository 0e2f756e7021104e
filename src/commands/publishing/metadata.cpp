// SPDX-License-Identifier: MIT
// The book metadata file of a project.
#include "commands/publishing/project_files.hpp"
#include "commands/publishing/publishing.hpp"

#include "utils/fs_atomic.hpp"

namespace vorlith {

namespace {

constexpr std::string_view metadata_file_name = "metadata.json";

} // namespace

Result<std::optional<BookMetadata>> get_book_metadata(std::string_view /*project_id*/,
                                                      std::string_view project_path) {
    Result<std::filesystem::path> file = publishing::manuscript_file(project_path, metadata_file_name);
    if (!file) {
        return file.error();
    }
    Result<std::optional<std::string>> text = publishing::read_if_present(*file);
    if (!text) {
        return text.error();
    }
    if (!*text) {
        return std::optional<BookMetadata>();
    }
    Result<BookMetadata> record = parse_book_metadata(**text);
    if (!record) {
        return fail("Failed to parse metadata: " + record.error().message);
    }
    return std::optional<BookMetadata>(std::move(*record));
}

Result<void> save_book_metadata(std::string_view /*project_id*/, std::string_view project_path,
                                const BookMetadata& metadata) {
    Result<std::filesystem::path> file = publishing::manuscript_file(project_path, metadata_file_name);
    if (!file) {
        return file.error();
    }
    // Replaced whole through a temporary file, so a failed save leaves the previous record intact.
    return atomic_write(*file, json(metadata).dump(2));
}

} // namespace vorlith
