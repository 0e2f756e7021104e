// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"

#include <filesystem>
#include <string_view>

namespace vorlith {

/// The file a project-relative path names. A project folder may come from elsewhere, so its database and
/// the caller are not trusted: the path must be relative, free of ".." components and, once symbolic links
/// are resolved, lie strictly inside the project folder. Returns the path joined onto the project folder
/// (links left in place) or the refusal.
Result<std::filesystem::path> resolve_project_file(std::string_view project_path,
                                                   std::string_view relative_path);

/// `resolve_project_file` for many files of one project folder, whose own links are resolved once.
class ProjectFiles {
public:
    /// Fails when the project folder's path cannot be resolved.
    static Result<ProjectFiles> open(std::string_view project_path);

    /// The file `relative_path` names, under the same rules as `resolve_project_file`.
    Result<std::filesystem::path> resolve(std::string_view relative_path) const;

private:
    ProjectFiles(std::filesystem::path folder, std::filesystem::path resolved_folder);

    std::filesystem::path folder_;
    std::filesystem::path resolved_folder_;
};

/// True when `folder` is a project folder: it holds the project database ".manuscript/project.db".
bool is_project_folder(const std::filesystem::path& folder);

/// Refuses an argument that a path or file name is built from when it holds a NUL character, which the
/// C library would take as the end of the name. `key` names the argument in the message.
Result<void> check_no_nul(std::string_view key, std::string_view value);

/// Accepts a text that can serve as one plain file name: not empty, not "." or "..", without "/" or NUL.
Result<void> check_file_name_component(std::string_view name);

} // namespace vorlith
