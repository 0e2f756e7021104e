// SPDX-License-Identifier: MIT
#include "commands/manuscript/manuscript.hpp"

#include "utils/fs_atomic.hpp"
#include "utils/project_path.hpp"
#include "utils/text_file.hpp"

#include <fmt/format.h>

#include <system_error>

namespace vorlith {

namespace fs = std::filesystem;

namespace {

// Keeps each chapter's comments in one JSON file named after the chapter id, inside the project's
// comments folder. Reading and saving both get their path from comments_file, and both pass the
// JSON on as text without parsing it.
constexpr std::string_view no_comments = "[]";

/// The comments file of a chapter, once the id has passed as one plain file name.
Result<fs::path> comments_file(std::string_view project_path, std::string_view chapter_id) {
    // The check comes before the id is formatted into the path, where a separator in it would
    // point to another folder.
    if (Result<void> plain = check_file_name_component(chapter_id); !plain) {
        return plain.error();
    }
    return resolve_project_file(project_path, fmt::format("{}/{}.json", comments_folder, chapter_id));
}

} // namespace

Result<std::string> read_chapter_comments(std::string_view project_path, std::string_view chapter_id) {
    Result<fs::path> file = comments_file(project_path, chapter_id);
    if (!file) {
        return file.error();
    }
    std::error_code error;
    // A chapter whose comments were never saved has no file and reads as an empty JSON list.
    if (fs::status(*file, error).type() == fs::file_type::not_found || error) {
        return std::string(no_comments);
    }
    return read_text_file(*file);
}

Result<void> save_chapter_comments(std::string_view project_path, std::string_view chapter_id,
                                   std::string_view comments_json) {
    Result<fs::path> file = comments_file(project_path, chapter_id);
    if (!file) {
        return file.error();
    }
    std::error_code error;
    // The first save creates the folder; one that already exists sets no error.
    fs::create_directories(file->parent_path(), error);
    if (error) {
        return fail(fmt::format("cannot create \"{}\": {}", file->parent_path().string(), error.message()));
    }
    return atomic_write(*file, comments_json);
}

} // namespace vorlith
