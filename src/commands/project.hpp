// SPDX-License-Identifier: MIT
#pragma once

#include "core/command_table.hpp"
#include "core/result.hpp"
#include "models/project.hpp"

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vorlith {

/// The rows of the project commands: create_project, open_project and the four recent-projects commands.
std::span<const CommandRow> project_command_rows();

/// Lays out a new project folder at `path` (its working folders and database) and inserts its row.
/// Neither argument is validated; an existing row with the same path text fails on the unique column.
Result<Project> create_project(const std::string& name, const std::string& path);

/// The project of the folder `path`. When its database holds exactly one row with another path (the folder
/// was moved or renamed), that row is pointed at `path` first.
Result<Project> open_project(const std::string& path);

/// "recent_projects_{user id}.json" in ".morvex_data" of the home folder named by HOME ("~" when HOME is
/// unset), creating the data folder when missing. A user id holding "/" or NUL is refused before any file
/// is touched.
Result<std::filesystem::path> get_recent_projects_path(const std::string& user_id);

/// The user's recent projects, newest first; an unparsable file reads as the empty list.
Result<std::vector<RecentProject>> get_recent_projects(const std::string& user_id);

/// Puts the project at the front of the user's list (replacing an entry with the same path) and keeps the
/// newest ten.
Result<void> add_recent_project(const std::string& user_id, const std::string& name, const std::string& path);

/// Removes every entry with this exact path and writes the list back, also when nothing was removed.
Result<void> remove_recent_project(const std::string& user_id, const std::string& path);

/// Deletes the user's list file when there is one.
Result<void> clear_recent_projects(const std::string& user_id);

} // namespace vorlith
