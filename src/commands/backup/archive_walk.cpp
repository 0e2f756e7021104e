// SPDX-License-Identifier: MIT
#include "commands/backup/archive_walk.hpp"

#include "db/lent_connection.hpp"
#include "db/sqlite.hpp"
#include "utils/time.hpp"
#include "utils/unicode.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace vorlith {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 4> skipped_folders = {".git", ".cache", "exports", "node_modules"};
constexpr std::array<std::string_view, 3> skipped_suffixes = {"-journal", "-wal", "-shm"};
constexpr std::size_t copy_chunk_bytes = std::size_t{1} << 20;

bool skipped_file(std::string_view name) {
    return name == ".DS_Store" ||
           std::any_of(skipped_suffixes.begin(), skipped_suffixes.end(),
                       [&](std::string_view suffix) { return name.ends_with(suffix); });
}

/// Closes a descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

/// The whole file at `path`. Its size is checked before anything is read, so a file the archive cannot
/// hold is refused without being loaded.
Result<std::string> read_entry_file(const fs::path& path) {
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        return os_error(errno);
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        return os_error(errno);
    }
    if (Result<void> checked = check_zip_entry_size(static_cast<std::uint64_t>(status.st_size)); !checked) {
        return checked.error();
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    std::string chunk(copy_chunk_bytes, '\0');
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return os_error(errno);
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

/// A fresh empty file in the temporary folder, removed when this goes.
class TemporaryFile {
public:
    static Result<TemporaryFile> create() {
        std::error_code error;
        std::string name = (fs::temp_directory_path(error) / "vorlith-backup-XXXXXX").string();
        if (error) {
            return fail(error.message());
        }
        const int descriptor = ::mkstemp(name.data());
        if (descriptor < 0) {
            return os_error(errno);
        }
        ::close(descriptor);
        return TemporaryFile(std::move(name));
    }
    TemporaryFile(TemporaryFile&& other) noexcept : m_path(std::exchange(other.m_path, {})) {}
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    ~TemporaryFile() {
        if (!m_path.empty()) {
            std::error_code ignored;
            fs::remove(m_path, ignored);
        }
    }
    const fs::path& path() const { return m_path; }

private:
    explicit TemporaryFile(fs::path path) : m_path(std::move(path)) {}

    fs::path m_path;
};

/// A consistent copy of the project database of `project_folder`, commits still in its write-ahead log
/// included, made through SQLite in a temporary file outside the project. The connection is lent by the
/// registry and stays open afterwards, so no closing connection checkpoints and deletes the log files while
/// the walk is listing the same folder.
Result<std::string> database_copy(const fs::path& project_folder) {
    Result<TemporaryFile> copy = TemporaryFile::create();
    if (!copy) {
        return copy.error();
    }
    Result<db::LentConnection> source = db::lend_project_file(project_folder.string());
    if (!source) {
        return source.error();
    }
    if (Result<void> copied = (*source)->backup_to(copy->path()); !copied) {
        return copied.error();
    }
    return read_entry_file(copy->path());
}

/// The bytes archived for the file `relative` to the project folder `base`: the project database as SQLite
/// copies it, or as the file is when SQLite cannot; any other file as it is.
Result<std::string> entry_bytes(const fs::path& base, const fs::path& path, std::string_view relative) {
    if (relative == db::project_database_name) {
        if (Result<std::string> copied = database_copy(base)) {
            return copied;
        }
    }
    return read_entry_file(path);
}

/// The entry name of `path`: relative to `base`, "/" as separator, invalid UTF-8 replaced.
std::string relative_name(const fs::path& base, const fs::path& path) {
    std::string name = to_valid_utf8(path.lexically_relative(base).generic_string());
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

/// Whether nothing is at `path` any more: an entry renamed away or deleted since its folder was listed, such
/// as the temporary file of a save that has since replaced its chapter. It is no longer part of the project.
bool is_gone(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::not_found;
}

/// Adds one listed entry: a folder and its contents, a file, or nothing for what stays out or is gone.
Result<void> add_entry(ZipWriter& archive, const fs::path& base, const fs::directory_entry& entry,
                       std::chrono::system_clock::time_point modified) {
    const std::string name = to_valid_utf8(entry.path().filename().string());
    const std::string relative = relative_name(base, entry.path());
    std::error_code error;
    const fs::file_status status = entry.symlink_status(error);
    if (status.type() == fs::file_type::not_found) {
        return {};
    }
    if (error) {
        return fail(error.message());
    }
    if (fs::is_directory(status)) {
        if (std::find(skipped_folders.begin(), skipped_folders.end(), name) != skipped_folders.end()) {
            return {};
        }
        const ZipEntryInfo folder{
            .name = relative + "/", .mode = S_IFDIR | 0755, .deflate = false, .modified = modified};
        if (Result<void> added = archive.add(folder, {}); !added) {
            return added;
        }
        return add_dir(archive, base, entry.path());
    }
    if (fs::is_symlink(status) || skipped_file(name)) {
        return {};
    }
    Result<std::string> bytes = entry_bytes(base, entry.path(), relative);
    if (!bytes) {
        return is_gone(entry.path()) ? Result<void>() : Result<void>(bytes.error());
    }
    return archive.add(
        ZipEntryInfo{.name = relative, .mode = S_IFREG | 0644, .deflate = true, .modified = modified},
        *bytes);
}

} // namespace

Result<void> add_dir(ZipWriter& archive, const fs::path& base, const fs::path& folder) {
    const auto modified = clock_now();
    std::error_code error;
    for (fs::directory_iterator entries(folder, error), end; !error && entries != end;
         entries.increment(error)) {
        if (Result<void> added = add_entry(archive, base, *entries, modified); !added) {
            return added;
        }
    }
    if (error) {
        return fail(error.message());
    }
    return {};
}

} // namespace vorlith
