// SPDX-License-Identifier: MIT
// Backups of a project folder to ZIP archives beside each other in a backup folder, and their rotation.
#include "commands/backup/backup.hpp"

#include "commands/backup/archive_walk.hpp"
#include "core/runtime.hpp"
#include "formats/zip_writer.hpp"
#include "utils/folders.hpp"
#include "utils/fs_atomic.hpp"
#include "utils/project_path.hpp"
#include "utils/time.hpp"
#include "utils/unicode.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <set>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace vorlith {

namespace fs = std::filesystem;

namespace {

/// The length of the local time in an archive name: "2026-11-24 14.05.09".
constexpr std::size_t archive_time_length = 19;
constexpr std::string_view archive_extension = ".zip";
constexpr std::string_view partial_extension = ".zip.partial";

/// The components of `path` that name something: "." and the empty ones of repeated or trailing
/// separators left out.
std::vector<fs::path> named_components(const fs::path& path) {
    std::vector<fs::path> components;
    for (const fs::path& component : path) {
        if (!component.empty() && component != ".") {
            components.push_back(component);
        }
    }
    return components;
}

/// True when `inner` is `outer` or lies below it, compared component by component.
bool starts_with_path(const fs::path& inner, const fs::path& outer) {
    const std::vector<fs::path> inner_parts = named_components(inner);
    const std::vector<fs::path> outer_parts = named_components(outer);
    return outer_parts.size() <= inner_parts.size() &&
           std::equal(outer_parts.begin(), outer_parts.end(), inner_parts.begin());
}

/// True when the backup folder lies in the project folder, as written or once links and relative parts
/// are resolved (a link or ".." could otherwise lead the walk into its own partial file).
bool inside_project(const fs::path& backup_dir, const fs::path& project_dir) {
    if (starts_with_path(backup_dir, project_dir)) {
        return true;
    }
    std::error_code error;
    const fs::path real_backup = fs::canonical(backup_dir, error);
    if (error) {
        return false;
    }
    const fs::path real_project = fs::canonical(project_dir, error);
    return !error && starts_with_path(real_backup, real_project);
}

/// True for "{prefix}{%Y-%m-%d %H.%M.%S}.zip": another project whose name merely begins the same way
/// ("Book" and "Book Two") never matches.
bool is_archive_of(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + archive_time_length + archive_extension.size() ||
        !name.starts_with(prefix) || !name.ends_with(archive_extension)) {
        return false;
    }
    constexpr std::string_view form = "0000-00-00 00.00.00";
    const std::string_view time = name.substr(prefix.size(), archive_time_length);
    for (std::size_t index = 0; index < form.size(); ++index) {
        const bool digit = std::isdigit(static_cast<unsigned char>(time[index])) != 0;
        if (form[index] == '0' ? !digit : time[index] != form[index]) {
            return false;
        }
    }
    return true;
}

/// An archive of the project other than the one just written, and when it was last written.
struct OlderArchive {
    std::string name;
    fs::file_time_type written;
};

/// Deletes the project's archives beyond `keep` (0 keeps all), the oldest by the time each file was last
/// written first; `latest`, just written, is always kept and counts as one. Names are local times, which a
/// clock set back, a time-zone change or the autumn hour put out of order. The number deleted; a
/// deletion that fails is passed over.
Result<std::uint64_t> rotate(const fs::path& backup_dir, std::string_view prefix, const fs::path& latest,
                             std::uint64_t keep) {
    std::error_code error;
    fs::directory_iterator entries(backup_dir, error);
    if (error) {
        return fail(error.message());
    }
    std::vector<OlderArchive> archives;
    for (fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
        std::string name = entries->path().filename().string();
        std::error_code time_error;
        const fs::file_time_type written = fs::last_write_time(entries->path(), time_error);
        if (name != latest.filename() && is_archive_of(name, prefix) && !time_error) {
            archives.push_back({std::move(name), written});
        }
    }
    if (keep == 0 || archives.size() < keep) {
        return std::uint64_t{0};
    }
    std::sort(archives.begin(), archives.end(), [](const OlderArchive& left, const OlderArchive& right) {
        return left.written != right.written ? left.written > right.written : left.name > right.name;
    });
    std::uint64_t removed = 0;
    for (std::size_t index = keep - 1; index < archives.size(); ++index) {
        removed += fs::remove(backup_dir / archives[index].name, error) ? 1 : 0;
    }
    return removed;
}

/// The partial files being written in this process; a second backup into one of them waits.
class PartialFileLocks {
public:
    /// Holds `path` until destroyed.
    class Held {
    public:
        Held(PartialFileLocks& locks, fs::path path) : m_locks(locks), m_path(std::move(path)) {
            std::unique_lock guard(m_locks.m_mutex);
            m_locks.m_released.wait(guard, [&] { return !m_locks.m_busy.contains(m_path); });
            m_locks.m_busy.insert(m_path);
        }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        ~Held() {
            {
                std::lock_guard guard(m_locks.m_mutex);
                m_locks.m_busy.erase(m_path);
            }
            m_locks.m_released.notify_all();
        }

    private:
        PartialFileLocks& m_locks;
        fs::path m_path;
    };

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    std::set<fs::path> m_busy;
};

PartialFileLocks& partial_file_locks() {
    static PartialFileLocks locks;
    return locks;
}

/// Streams the project folder into the partial file (created or truncated) and moves it to `archive`.
Result<void> write_archive(const fs::path& project_dir, const fs::path& partial, const fs::path& archive) {
    Result<int> created = create_file_in_place(partial);
    if (!created) {
        return created.error();
    }
    const int descriptor = *created;
    Result<void> written = [&]() -> Result<void> {
        Result<ZipWriter> writer = ZipWriter::to_file(descriptor);
        if (!writer) {
            return writer.error();
        }
        if (Result<void> added = add_dir(*writer, project_dir, project_dir); !added) {
            return added;
        }
        return writer->finish();
    }();
    if (::close(descriptor) != 0 && written) {
        written = os_error(errno);
    }
    if (written && std::rename(partial.c_str(), archive.c_str()) != 0) {
        written = os_error(errno);
    }
    if (!written) {
        (void)::unlink(partial.c_str());
    }
    return written;
}

} // namespace

void to_json(json& out, const BackupResult& result) {
    out = json::object();
    out["path"] = result.path;
    out["bytes"] = result.bytes;
    out["removed"] = result.removed;
}

std::string safe_name(std::string_view project_name) {
    std::string safe;
    std::size_t offset = 0;
    while (offset < project_name.size()) {
        const char32_t code_point = next_code_point(project_name, offset);
        const bool kept = is_letter(code_point) || is_numeric(code_point) || code_point == U' ' ||
                          code_point == U'-' || code_point == U'_';
        append_code_point(safe, kept ? code_point : U'_');
    }
    safe = trim_white_space(safe);
    return safe.empty() ? std::string("Project") : safe;
}

fs::path default_backup_dir(std::string_view project_name) {
    return user_documents_dir() / "Vorlith Backups" / safe_name(project_name);
}

Result<BackupResult> write_backup(const fs::path& project_dir, const fs::path& backup_dir,
                                  std::string_view project_name, std::uint64_t keep) {
    if (Result<void> created = create_folders(backup_dir); !created) {
        return created.error();
    }
    if (inside_project(backup_dir, project_dir)) {
        return fail("The backup folder can't be inside the project folder.");
    }
    const std::string prefix = safe_name(project_name) + " ";
    const std::string stem = prefix + format_file_time_local(clock_now());
    const fs::path archive = backup_dir / (stem + std::string(archive_extension));
    const fs::path partial = backup_dir / (stem + std::string(partial_extension));
    {
        std::error_code error;
        const fs::path real_folder = fs::canonical(backup_dir, error);
        const PartialFileLocks::Held held(partial_file_locks(),
                                          error ? partial : real_folder / partial.filename());
        if (Result<void> written = write_archive(project_dir, partial, archive); !written) {
            return written.error();
        }
    }
    BackupResult result{.path = to_valid_utf8(archive.string())};
    std::error_code error;
    const std::uintmax_t size = fs::file_size(archive, error);
    result.bytes = error ? 0 : size;
    Result<std::uint64_t> removed = rotate(backup_dir, prefix, archive, keep);
    if (!removed) {
        return removed.error();
    }
    result.removed = *removed;
    return result;
}

Result<BackupResult> backup_project(Runtime& runtime, std::string_view project_path,
                                    std::string_view project_name, const std::optional<std::string>& dest_dir,
                                    std::optional<std::uint64_t> keep) {
    for (const auto& [key, value] :
         {std::pair{"projectPath", project_path}, std::pair{"projectName", project_name},
          std::pair{"destDir", dest_dir ? std::string_view(*dest_dir) : std::string_view()}}) {
        if (Result<void> checked = check_no_nul(key, value); !checked) {
            return checked.error();
        }
    }
    const bool chosen = dest_dir && !trim_white_space(*dest_dir).empty();
    const fs::path backup_dir = chosen ? fs::path(*dest_dir) : default_backup_dir(project_name);
    try {
        return runtime.run_blocking([&] {
            return write_backup(fs::path(project_path), backup_dir, project_name,
                                keep.value_or(default_kept_backups));
        });
    } catch (const std::exception& error) {
        return fail(error.what());
    } catch (...) {
        return fail("the backup task failed");
    }
}

Result<std::string> get_default_backup_dir(std::string_view project_name) {
    if (Result<void> checked = check_no_nul("projectName", project_name); !checked) {
        return checked.error();
    }
    return to_valid_utf8(default_backup_dir(project_name).string());
}

} // namespace vorlith
