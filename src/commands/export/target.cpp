// SPDX-License-Identifier: MIT
// The export file's name and folder, and the flow every export shares.
#include "commands/export/export.hpp"

#include "commands/manuscript/manuscript.hpp"
#include "utils/fs_atomic.hpp"
#include "utils/project_path.hpp"
#include "utils/time.hpp"
#include "utils/unicode.hpp"

#include <algorithm>

namespace vorlith {

namespace {

// Names the export file and runs the shared sequence of check, read, render and write, stopping at
// the first step that fails. Rendering comes before export_target, so a failed read creates no
// folder. Spaces and slashes in the name become underscores, as "a/b c" becomes "a_b_c", which
// keeps the name a single path component.
std::string export_stem(std::string_view name) {
    std::string stem(name);
    std::replace_if(
        stem.begin(), stem.end(), [](char c) { return c == ' ' || c == '/'; }, '_');
    return stem;
}

/// The arguments the file's path is built from hold no NUL.
Result<void> check_arguments(std::string_view project_path, std::string_view project_name) {
    // System calls end a path at the first NUL, so one inside an argument would cut the path
    // short. The project path is checked first and its error wins.
    if (Result<void> checked = check_no_nul("projectPath", project_path); !checked) {
        return checked;
    }
    return check_no_nul("projectName", project_name);
}

} // namespace

Result<std::filesystem::path> export_target(std::string_view project_path, std::string_view name,
                                            std::string_view extension) {
    const std::filesystem::path folder = std::filesystem::path(project_path) / "exports";
    if (Result<void> created = create_folders(folder); !created) {
        return created.error();
    }
    // "My Book" with "md" gives "My_Book_", the UTC time and ".md", so the extension is passed
    // without its dot.
    std::string file_name = export_stem(name);
    file_name.append("_").append(format_file_time_utc(clock_now())).append(".").append(extension);
    return folder / file_name;
}

Result<std::vector<ExportChapter>> read_export_chapters(std::string_view project_id,
                                                        std::string_view project_path,
                                                        std::string_view project_name) {
    // Runs before the project is read, so a bad argument fails early.
    if (Result<void> checked = check_arguments(project_path, project_name); !checked) {
        return checked.error();
    }
    return get_manuscript_chapters(project_id, project_path);
}

Result<std::string> export_manuscript(std::string_view project_id, std::string_view project_path,
                                      std::string_view project_name, std::string_view extension,
                                      ExportRenderer render) {
    Result<std::vector<ExportChapter>> chapters =
        read_export_chapters(project_id, project_path, project_name);
    if (!chapters) {
        return chapters.error();
    }
    const std::string document = render(*chapters);
    Result<std::filesystem::path> target = export_target(project_path, project_name, extension);
    if (!target) {
        return target.error();
    }
    if (Result<void> written = write_file_in_place(*target, document); !written) {
        return written.error();
    }
    // A path may hold bytes that are not UTF-8, so the returned text can differ from the name on
    // disk.
    return to_valid_utf8(target->string());
}

} // namespace vorlith
