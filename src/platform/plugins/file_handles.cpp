// SPDX-License-Identifier: MIT
#include "platform/plugins/file_handles.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace vorlith::platform {

namespace {

// Keeps open files under numeric ids, so that callers hold an id in place of a descriptor. Opening
// adds an entry to a table, reading and writing look the descriptor up, and closing removes the
// entry; an unknown id is an error. A mutex guards these lookups and changes. Files still open
// when the table is destroyed are closed with it.
constexpr mode_t new_file_mode = 0644;

std::string reason(int error_number) {
    return std::error_code(error_number, std::generic_category()).message();
}

int open_flags(const OpenOptions& options) {
    const bool writes = options.write || options.append;
    int flags = O_CLOEXEC;
    // Append counts as writing, so read with append gives O_RDWR. With no access option set the
    // file opens read-only.
    flags |= options.read && writes ? O_RDWR : (writes ? O_WRONLY : O_RDONLY);
    if (options.append) {
        flags |= O_APPEND;
    }
    if (options.truncate) {
        flags |= O_TRUNC;
    }
    // `create_new` wins over `create`: O_EXCL makes the open fail when the file already exists.
    if (options.create_new) {
        flags |= O_CREAT | O_EXCL;
    } else if (options.create) {
        flags |= O_CREAT;
    }
    return flags;
}

} // namespace

FileHandles::~FileHandles() {
    for (const auto& [id, file] : m_files) {
        ::close(file);
    }
}

Result<std::uint32_t> FileHandles::open(const std::filesystem::path& path, const OpenOptions& options) {
    const bool writes = options.write || options.append;
    // Refused before the system call, because O_TRUNC on a read-only open has no defined effect
    // and O_CREAT could leave an empty file behind.
    if ((options.create || options.create_new || options.truncate) && !writes) {
        return fail(fmt::format("cannot open \"{}\": creating or truncating a file needs write access",
                                path.string()));
    }
    const int file = ::open(path.c_str(), open_flags(options), new_file_mode);
    if (file < 0) {
        return fail(fmt::format("cannot open \"{}\": {}", path.string(), reason(errno)));
    }
    std::lock_guard lock(m_mutex);
    const std::uint32_t id = m_next++;
    m_files.emplace(id, file);
    return id;
}

Result<int> FileHandles::descriptor(std::uint32_t id) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_files.find(id);
    if (found == m_files.end()) {
        return fail(fmt::format("no open file has the resource id {}", id));
    }
    return found->second;
}

Result<std::string> FileHandles::read(std::uint32_t id, std::size_t length) {
    Result<int> file = descriptor(id);
    if (!file) {
        return file.error();
    }
    std::string bytes(length, '\0');
    std::size_t done = 0;
    // One call may return fewer bytes than asked for. With 10 bytes left and a length of 16, the
    // calls return 10 and then 0, and the buffer shrinks to 10.
    while (done < length) {
        const ssize_t count = ::read(*file, bytes.data() + done, length - done);
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(fmt::format("cannot read the file of resource {}: {}", id, reason(errno)));
        }
        done += static_cast<std::size_t>(count);
    }
    bytes.resize(done);
    return bytes;
}

Result<std::size_t> FileHandles::write(std::uint32_t id, std::string_view bytes) {
    Result<int> file = descriptor(id);
    if (!file) {
        return file.error();
    }
    std::size_t done = 0;
    // A short write goes on with the rest, so success means the whole input was written. After an
    // error the first `done` bytes have already been written.
    while (done < bytes.size()) {
        const ssize_t count = ::write(*file, bytes.data() + done, bytes.size() - done);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(fmt::format("cannot write the file of resource {}: {}", id, reason(errno)));
        }
        done += static_cast<std::size_t>(count);
    }
    return done;
}

Result<void> FileHandles::close(std::uint32_t id) {
    int file = -1;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_files.find(id);
        if (found == m_files.end()) {
            return fail(fmt::format("no open file has the resource id {}", id));
        }
        file = found->second;
        // Removed before the descriptor is closed, so even a failed close retires the id.
        m_files.erase(found);
    }
    // Linux releases the descriptor even when close reports EINTR, so that counts as closed; a
    // second try could hit a number already reused.
    if (::close(file) != 0 && errno != EINTR) {
        return fail(fmt::format("closing the file of resource {} failed: {}", id, reason(errno)));
    }
    return {};
}

} // namespace vorlith::platform
