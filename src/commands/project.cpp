// SPDX-License-Identifier: MIT
#include "commands/project.hpp"

#include "core/bind.hpp"
#include "db/sqlite.hpp"
#include "utils/fs_atomic.hpp"
#include "utils/text_file.hpp"
#include "utils/time.hpp"
#include "utils/unicode.hpp"
#include "utils/uuid.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace vorlith {

namespace {

/// The working folders of a new project, created in this order.
constexpr std::string_view project_folders[] = {
    "manuscript",        "chapters/scenes", "research/characters", "research/locations", "research/notes",
    ".manuscript/cache", "exports",
};

// Applied only when an entry is added; a longer list found on disk is returned whole until then.
constexpr std::size_t recent_projects_limit = 10;
constexpr std::string_view recent_projects_folder = ".morvex_data";
// The order is a contract with `read_project`, which reads these columns by index; a new column
// belongs at the end, or the indexes must shift with it.
constexpr std::string_view project_columns = "id, name, path, created_at, updated_at, metadata";

// The `error_code` overload keeps a failed check from throwing. Such a failure, for example a
// parent folder that may not be searched, reads as "does not exist".
bool exists_quietly(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// Missing parents are created too, so "chapters/scenes" also makes "chapters". A folder that
// already exists is no error, which lets a project be laid out in an existing folder.
Result<void> create_folder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return fail(fmt::format("cannot create folder \"{}\": {}", folder.string(), error.message()));
    }
    return {};
}

Project read_project(db::Row& row) {
    Project project;
    project.id = row.text(0);
    project.name = row.text(1);
    project.path = row.text(2);
    project.created_at = row.text(3);
    project.updated_at = row.text(4);
    project.metadata = row.optional_text(5);
    return project;
}

/// Points the only row of a moved project at its new folder.
Result<Project> repoint_single_project(db::Connection& connection, const std::string& path) {
    // `LIMIT 1` needs no ordering because `open_project` calls this only after counting exactly
    // one row.
    Result<Project> project = connection.query_row(
        fmt::format("SELECT {} FROM projects LIMIT 1", project_columns), {}, read_project);
    if (!project) {
        return project;
    }
    const std::string now = now_rfc3339();
    Result<std::size_t> updated = connection.execute(
        "UPDATE projects SET path = ?1, updated_at = ?2 WHERE id = ?3", {path, now, project->id});
    if (!updated) {
        return updated.error();
    }
    // Repeats the UPDATE in memory with the same `now`, so the returned project matches the row
    // without a second query.
    project->path = path;
    project->updated_at = now;
    return project;
}

/// The home folder from HOME, or the unexpanded "~" when HOME is unset or not valid UTF-8.
std::filesystem::path home_folder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || !is_valid_utf8(home)) {
        return "~";
    }
    return home;
}

/// The stored list: empty when there is no file or its text does not parse, an error when it cannot be read.
Result<std::vector<RecentProject>> read_recent_list(const std::filesystem::path& file) {
    if (!exists_quietly(file)) {
        return std::vector<RecentProject>{};
    }
    Result<std::string> text = read_text_file(file);
    if (!text) {
        return text.error();
    }
    return parse_recent_projects(*text).value_or(std::vector<RecentProject>{});
}

/// The stored list for a rewrite: a file that cannot be read counts as the empty list and is overwritten.
std::vector<RecentProject> stored_list_or_empty(const std::filesystem::path& file) {
    Result<std::vector<RecentProject>> entries = read_recent_list(file);
    return entries ? std::move(entries).value() : std::vector<RecentProject>{};
}

// Paths are compared as plain text with no normalising: "/books/a" and "/books/a/" are two
// different entries.
void remove_path(std::vector<RecentProject>& entries, const std::string& path) {
    std::erase_if(entries, [&](const RecentProject& entry) { return entry.path == path; });
}

} // namespace

// Most of these parameters are plain strings, so two swapped `key(...)` names would still compile
// and silently exchange the values, such as a project's name and its path.
std::span<const CommandRow> project_command_rows() {
    // Built at first use, so no other static can see the table before it exists.
    static const CommandRow rows[] = {
        bind("create_project", create_project, key("name"), key("path")),
        bind("open_project", open_project, key("path")),
        bind("get_recent_projects", get_recent_projects, key("userId")),
        bind("add_recent_project", add_recent_project, key("userId"), key("name"), key("path")),
        bind("remove_recent_project", remove_recent_project, key("userId"), key("path")),
        bind("clear_recent_projects", clear_recent_projects, key("userId")),
    };
    return rows;
}

Result<Project> create_project(const std::string& name, const std::string& path) {
    // The folders come first because the database is opened inside this one. Nothing is rolled
    // back: when a later step fails, the folders made so far stay on disk.
    const std::filesystem::path folder = path;
    if (Result<void> made = create_folder(folder); !made) {
        return made.error();
    }
    for (std::string_view sub_folder : project_folders) {
        if (Result<void> made = create_folder(folder / sub_folder); !made) {
            return made.error();
        }
    }
    return db::with_project_connection(path, [&](db::Connection& connection) -> Result<Project> {
        // One reading of the clock serves both stamps, so a new project has equal `created_at` and
        // `updated_at`.
        const std::string now = now_rfc3339();
        Project project{new_uuid_v4(), name, path, now, now, std::nullopt};
        Result<std::size_t> inserted = connection.execute(
            "INSERT INTO projects (id, name, path, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5)",
            {project.id, project.name, project.path, now, now});
        if (!inserted) {
            return inserted.error();
        }
        return project;
    });
}

Result<Project> open_project(const std::string& path) {
    const std::string database_path = db::project_database_path(path);
    // `create_project` relies on opening a connection to bring a new database into being, so this
    // check has to come first; without it, opening a wrong folder would leave a database there
    // instead of failing.
    if (!exists_quietly(database_path)) {
        return fail("Invalid project folder: database not found");
    }
    return db::with_project_connection(path, [&](db::Connection& connection) -> Result<Project> {
        Result<Project> found = connection.query_row(
            fmt::format("SELECT {} FROM projects WHERE path = ?1 LIMIT 1", project_columns), {path},
            read_project);
        // Only "no rows" leads on to the moved-folder case. A hit and every other database error
        // are returned as they are.
        if (found || found.error().message != db::no_rows_message) {
            return found;
        }
        Result<std::int64_t> count = connection.query_row("SELECT COUNT(*) FROM projects", {},
                                                          [](db::Row& row) { return row.int64(0); });
        if (!count) {
            return count.error();
        }
        // With no row there is nothing to repoint, and with two or more it is unclear which one
        // moved. Example: a project created at "/old" and moved to "/new" is not found by "/new",
        // the count is 1, and its row is then given the path "/new".
        if (*count != 1) {
            return fail(fmt::format("Project database does not reference this folder ({} project rows found)",
                                    *count));
        }
        return repoint_single_project(connection, path);
    });
}

// The explicit length 2 keeps the NUL in the searched set, since a view built from the bare
// literal would end before it. The fixed prefix and suffix make an id such as ".." part of an
// ordinary file name, "recent_projects_...json".
Result<std::filesystem::path> get_recent_projects_path(const std::string& user_id) {
    // The id becomes part of one file name: a separator or NUL could point the file elsewhere.
    if (user_id.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
        return fail("Invalid user id: it must not contain \"/\" or a NUL character");
    }
    const std::filesystem::path folder = home_folder() / recent_projects_folder;
    if (!exists_quietly(folder)) {
        // A folder that cannot be made is reported by the read or write that follows.
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    return folder / fmt::format("recent_projects_{}.json", user_id);
}

Result<std::vector<RecentProject>> get_recent_projects(const std::string& user_id) {
    Result<std::filesystem::path> file = get_recent_projects_path(user_id);
    if (!file) {
        return file.error();
    }
    return read_recent_list(*file);
}

Result<void> add_recent_project(const std::string& user_id, const std::string& name,
                                const std::string& path) {
    Result<std::filesystem::path> file = get_recent_projects_path(user_id);
    if (!file) {
        return file.error();
    }
    std::vector<RecentProject> entries = stored_list_or_empty(*file);
    // Removing first keeps each path unique and moves a reopened project to the front with its new
    // name and time.
    remove_path(entries, path);
    entries.insert(entries.begin(), RecentProject{name, path, now_rfc3339()});
    // The oldest entries sit at the end, so cutting the tail drops them. With ten entries stored,
    // a new path makes eleven and the last one goes; a path already listed makes nine, then ten,
    // and nothing is lost.
    if (entries.size() > recent_projects_limit) {
        entries.resize(recent_projects_limit);
    }
    return atomic_write(*file, format_recent_projects(entries));
}

Result<void> remove_recent_project(const std::string& user_id, const std::string& path) {
    Result<std::filesystem::path> file = get_recent_projects_path(user_id);
    if (!file) {
        return file.error();
    }
    std::vector<RecentProject> entries = stored_list_or_empty(*file);
    remove_path(entries, path);
    // Removing the last entry leaves a file with an empty list; only `clear_recent_projects`
    // deletes the file itself.
    return atomic_write(*file, format_recent_projects(entries));
}

Result<void> clear_recent_projects(const std::string& user_id) {
    Result<std::filesystem::path> file = get_recent_projects_path(user_id);
    if (!file) {
        return file.error();
    }
    // A list that was never written counts as cleared, so the command can be repeated without an
    // error.
    if (!exists_quietly(*file)) {
        return {};
    }
    if (::unlink(file->c_str()) != 0) {
        return fail(fmt::format("cannot delete \"{}\": {}", file->string(),
                                std::error_code(errno, std::generic_category()).message()));
    }
    return {};
}

} // namespace vorlith
