// SPDX-License-Identifier: MIT
#pragma once

#include "core/json.hpp"

#include <optional>
#include <string>
#include <vector>

namespace vorlith {

/// One project: the row of `projects` in the project's database. Its `id` and `path` are the `projectId`
/// and `projectPath` of every later project-scoped command.
struct Project {
    std::string id;
    std::string name;
    /// The project folder exactly as the caller gave it.
    std::string path;
    /// RFC 3339 UTC time stamps.
    std::string created_at;
    std::string updated_at;
    /// Stored text that no command writes.
    std::optional<std::string> metadata;
};

/// The compact JSON object of a project; `metadata` is null when absent.
void to_json(json& out, const Project& project);

/// One entry of a user's recent-projects list.
struct RecentProject {
    std::string name;
    /// The project folder as the caller gave it; entries are told apart by this exact text.
    std::string path;
    /// RFC 3339 UTC time of the entry's addition.
    std::string last_opened;
};

/// The JSON object of an entry: `name`, `path`, `last_opened`.
void to_json(json& out, const RecentProject& entry);

/// The entries of a recent-projects file, or none when the text is not an array of entries that each carry
/// the three keys as texts (other keys are ignored).
std::optional<std::vector<RecentProject>> parse_recent_projects(std::string_view text);

/// The file form of a list: pretty JSON with two-space indentation and no final newline ("[]" when empty).
std::string format_recent_projects(const std::vector<RecentProject>& entries);

} // namespace vorlith
