// SPDX-License-Identifier: MIT
// The ISBN registry of a project.
#include "commands/publishing/project_files.hpp"
#include "commands/publishing/publishing.hpp"

#include "utils/fs_atomic.hpp"
#include "utils/time.hpp"
#include "utils/uuid.hpp"

#include <algorithm>

namespace vorlith {

namespace {

constexpr std::string_view registry_file_name = "isbns.json";

using Registry = std::vector<ISBN>;

/// The registry file's entries, or none when there is no file.
Result<std::optional<Registry>> read_registry(const std::filesystem::path& file) {
    Result<std::optional<std::string>> text = publishing::read_if_present(file);
    if (!text) {
        return text.error();
    }
    if (!*text) {
        return std::optional<Registry>();
    }
    Result<Registry> entries = parse_isbns(**text);
    if (!entries) {
        return fail("Failed to parse ISBNs: " + entries.error().message);
    }
    return std::optional<Registry>(std::move(entries).value());
}

/// Replaces the file with the whole registry, through a temporary file so a failure keeps the old one.
Result<void> write_registry(const std::filesystem::path& file, const Registry& entries) {
    return atomic_write(file, json(entries).dump(2));
}

/// Reads the registry, changes it with `change` and writes it back; `when_missing` answers a project
/// without a registry file, which is then left absent.
template <class Change>
Result<void> rewrite_registry(std::string_view project_path, Result<void> when_missing, Change&& change) {
    Result<std::filesystem::path> file = publishing::manuscript_file(project_path, registry_file_name);
    if (!file) {
        return file.error();
    }
    Result<std::optional<Registry>> entries = read_registry(*file);
    if (!entries) {
        return entries.error();
    }
    if (!*entries) {
        return when_missing;
    }
    change(**entries);
    return write_registry(*file, **entries);
}

} // namespace

Result<std::vector<ISBN>> get_isbns(std::string_view /*project_id*/, std::string_view project_path) {
    Result<std::filesystem::path> file = publishing::manuscript_file(project_path, registry_file_name);
    if (!file) {
        return file.error();
    }
    Result<std::optional<Registry>> entries = read_registry(*file);
    if (!entries) {
        return entries.error();
    }
    return std::move(*entries).value_or(Registry());
}

Result<void> add_isbn(std::string_view /*project_id*/, std::string_view project_path, const ISBN& isbn) {
    Result<std::filesystem::path> file = publishing::manuscript_file(project_path, registry_file_name);
    if (!file) {
        return file.error();
    }
    Result<std::optional<Registry>> entries = read_registry(*file);
    if (!entries) {
        return entries.error();
    }
    Registry registry = std::move(*entries).value_or(Registry());
    ISBN added = isbn;
    added.id = new_uuid_v4();
    registry.push_back(std::move(added));
    return write_registry(*file, registry);
}

Result<void> delete_isbn(std::string_view isbn_id, std::string_view project_path) {
    return rewrite_registry(project_path, Result<void>(), [isbn_id](Registry& entries) {
        std::erase_if(entries, [isbn_id](const ISBN& entry) { return entry.id == isbn_id; });
    });
}

Result<void> assign_isbn(std::string_view isbn_id, std::string_view project_path,
                         std::string_view /*project_id*/) {
    return rewrite_registry(project_path, fail("No ISBNs found"), [isbn_id](Registry& entries) {
        for (ISBN& entry : entries) {
            if (entry.id == isbn_id) {
                entry.status = "assigned";
                entry.assigned_date = now_rfc3339();
            }
        }
    });
}

} // namespace vorlith
