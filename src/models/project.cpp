// SPDX-License-Identifier: MIT
#include "models/project.hpp"

namespace vorlith {

namespace {

// Converts projects and recent-project entries to JSON, and reads or writes the recent-projects
// list as text. Reading is all or nothing: the text is parsed without exceptions, text_member
// fetches each required key, and one unfit entry rejects the whole list. Writing goes through the
// entry's to_json.
constexpr int pretty_indent = 2;

std::optional<std::string> text_member(const json& object, const char* key) {
    const auto found = object.find(key);
    // A key holding null or a number counts as missing, so callers need only one check.
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

} // namespace

void to_json(json& out, const Project& project) {
    out = json{{"id", project.id},
               {"name", project.name},
               {"path", project.path},
               {"created_at", project.created_at},
               {"updated_at", project.updated_at},
               {"metadata", project.metadata ? json(*project.metadata) : json(nullptr)}};
}

void to_json(json& out, const RecentProject& entry) {
    out = json{{"name", entry.name}, {"path", entry.path}, {"last_opened", entry.last_opened}};
}

std::optional<std::vector<RecentProject>> parse_recent_projects(std::string_view text) {
    // With exceptions off, malformed text yields a discarded value that is not an array, so the
    // check below also covers syntax faults.
    const json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_array()) {
        return std::nullopt;
    }
    std::vector<RecentProject> entries;
    for (const json& item : parsed) {
        if (!item.is_object()) {
            return std::nullopt;
        }
        auto name = text_member(item, "name");
        auto path = text_member(item, "path");
        auto last_opened = text_member(item, "last_opened");
        if (!name || !path || !last_opened) {
            return std::nullopt;
        }
        entries.push_back({std::move(*name), std::move(*path), std::move(*last_opened)});
    }
    return entries;
}

std::string format_recent_projects(const std::vector<RecentProject>& entries) {
    return json(entries).dump(pretty_indent);
}

} // namespace vorlith
