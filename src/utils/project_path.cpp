// SPDX-License-Identifier: MIT
#include "utils/project_path.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

namespace vorlith {

namespace fs = std::filesystem;

namespace {

// Decides whether a path given relative to a project folder may be used and turns it into a file
// path. The text of the path is checked first, without touching the file system;
// `ProjectFiles::resolve` then follows symbolic links and compares the real target with the real
// folder. `ProjectFiles::open` computes the resolved folder once, so later calls on the object
// reuse it. The remaining functions vet single names and recognise a project folder.
bool climbs_or_is_absolute(const fs::path& relative) {
    if (relative.is_absolute() || relative.has_root_path()) {
        return true;
    }
    // Components are compared whole, so "notes..txt" passes, while "a/../b" is refused although it
    // would end up inside the folder.
    return std::any_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; });
}

/// True when `inner` is `outer` followed by at least one more component.
bool strictly_inside(const fs::path& outer, const fs::path& inner) {
    auto outer_part = outer.begin();
    auto inner_part = inner.begin();
    for (; outer_part != outer.end(); ++outer_part, ++inner_part) {
        // A trailing "/" of the folder shows up as one empty last component.
        if (outer_part->empty() && std::next(outer_part) == outer.end()) {
            break;
        }
        // Comparing by component rather than by text keeps "/p/bookshelf" from counting as inside
        // "/p/book".
        if (inner_part == inner.end() || *outer_part != *inner_part) {
            return false;
        }
    }
    // Equal paths leave no component over and give false, so the folder itself does not count as
    // inside.
    return inner_part != inner.end() && !inner_part->empty();
}

Result<void> check_relative(std::string_view relative_path) {
    if (relative_path.empty() || climbs_or_is_absolute(fs::path(relative_path))) {
        return fail(fmt::format("Refused file path \"{}\": it must be relative to the project folder and "
                                "must not contain \"..\"",
                                relative_path));
    }
    return {};
}

} // namespace

Result<fs::path> resolve_project_file(std::string_view project_path, std::string_view relative_path) {
    // `resolve` repeats this check, but doing it here reports a bad path before the folder is
    // resolved.
    if (Result<void> checked = check_relative(relative_path); !checked) {
        return checked.error();
    }
    Result<ProjectFiles> files = ProjectFiles::open(project_path);
    if (!files) {
        return files.error();
    }
    return files->resolve(relative_path);
}

ProjectFiles::ProjectFiles(fs::path folder, fs::path resolved_folder)
    : folder_(std::move(folder)), resolved_folder_(std::move(resolved_folder)) {}

Result<ProjectFiles> ProjectFiles::open(std::string_view project_path) {
    std::error_code error;
    // `weakly_canonical` accepts a path whose tail does not exist, so success does not prove that
    // the folder is there.
    fs::path resolved = fs::weakly_canonical(fs::path(project_path), error);
    if (error) {
        return fail(fmt::format("cannot resolve project folder \"{}\": {}", project_path, error.message()));
    }
    return ProjectFiles(fs::path(project_path), std::move(resolved));
}

Result<fs::path> ProjectFiles::resolve(std::string_view relative_path) const {
    if (Result<void> checked = check_relative(relative_path); !checked) {
        return checked.error();
    }
    std::error_code error;
    // A file that does not exist yet resolves too. With a link "art" to "/srv", "art/a.png"
    // becomes "/srv/a.png" and fails the next check.
    const fs::path target = fs::weakly_canonical(resolved_folder_ / relative_path, error);
    if (error) {
        return fail(
            fmt::format("cannot resolve \"{}\" in the project folder: {}", relative_path, error.message()));
    }
    if (!strictly_inside(resolved_folder_, target)) {
        return fail(
            fmt::format("Refused file path \"{}\": it leads outside the project folder", relative_path));
    }
    return folder_ / relative_path;
}

Result<void> check_no_nul(std::string_view key, std::string_view value) {
    if (value.find('\0') != std::string_view::npos) {
        return fail(fmt::format("Refused {}: it holds a NUL character", key));
    }
    return {};
}

Result<void> check_file_name_component(std::string_view name) {
    // The explicit length 2 keeps the NUL in the search set; a view built from the bare literal
    // would end after "/".
    const bool plain = !name.empty() && name != "." && name != ".." &&
                       name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
    if (!plain) {
        return fail(fmt::format("Refused name \"{}\": it must be one plain file name, without \"/\"", name));
    }
    return {};
}

bool is_project_folder(const std::filesystem::path& folder) {
    // The error code overload turns a failed lookup into false instead of an exception.
    std::error_code error;
    return std::filesystem::is_regular_file(folder / ".manuscript" / "project.db", error);
}

} // namespace vorlith
