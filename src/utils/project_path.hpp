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

/// True when `folder` is a project folder: it holds the project database ".manuscript/project.db".
bool is_project_folder(const std::filesystem::path& folder);

/// Refuses an argument that a path or file name is built from when it holds a NUL character, which the
/// C library would take as the end of the name. `key` names the argument in the message.
Result<void> check_no_nul(std::string_view key, std::string_view value);

/// Accepts a text that can serve as one plain file name: not empty, not "." or "..", without "/" or NUL.
Result<void> check_file_name_component(std::string_view name);

} // namespace vorlith
