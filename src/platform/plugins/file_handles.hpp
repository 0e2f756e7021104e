// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace vorlith::platform {

/// How `FileHandles::open` opens a file.
struct OpenOptions {
    bool read = false;
    bool write = false;
    bool append = false;
    bool truncate = false;
    bool create = false;
    bool create_new = false;
};

/// Files the page opened for streamed reads and writes, each known by a resource id until it is closed.
/// Thread-safe.
class FileHandles {
public:
    FileHandles() = default;
    FileHandles(const FileHandles&) = delete;
    FileHandles& operator=(const FileHandles&) = delete;
    ~FileHandles();

    /// Opens `path` (already checked against the scope); the new resource id.
    Result<std::uint32_t> open(const std::filesystem::path& path, const OpenOptions& options);

    /// Up to `length` bytes from the file's position; fewer at its end, none after it.
    Result<std::string> read(std::uint32_t id, std::size_t length);

    /// Writes all of `bytes` at the file's position; the number of bytes written.
    Result<std::size_t> write(std::uint32_t id, std::string_view bytes);

    /// Closes the file; an unknown id is an error.
    Result<void> close(std::uint32_t id);

private:
    Result<int> descriptor(std::uint32_t id) const;

    mutable std::mutex m_mutex;
    std::map<std::uint32_t, int> m_files;
    std::uint32_t m_next = 1;
};

} // namespace vorlith::platform
