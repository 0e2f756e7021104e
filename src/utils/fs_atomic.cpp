// SPDX-License-Identifier: MIT
#include "utils/fs_atomic.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace vorlith {

namespace {

// Writes files either atomically, through a temporary file that is renamed over the target, or
// directly in place. On the atomic path the parent folders are made first, then a file with a
// random name is created, filled and synced, and a staged object owns it until it is renamed or
// dropped. The sync has to come before the rename, or a crash could leave the new name pointing at
// incomplete data. Both paths share one write loop and one error format, and they pass errno
// values along, so each is saved before another system call can overwrite it.
constexpr mode_t new_file_mode = 0666;
constexpr int name_attempts = 16;

std::string os_reason(int error_number) {
    return std::error_code(error_number, std::generic_category()).message();
}

Error write_error(const std::filesystem::path& target, int error_number) {
    return fail(fmt::format("cannot write \"{}\": {}", target.string(), os_reason(error_number)));
}

/// "{file name}.{12 random hex digits}.tmp" in the target's folder.
std::filesystem::path temporary_sibling(const std::filesystem::path& target) {
    // One generator per thread, seeded on that thread's first use, so concurrent writers share no
    // state and need no lock.
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string name = target.filename().string();
    // A target that ends in a slash has no file name.
    if (name.empty()) {
        name = "file";
    }
    // The mask keeps 48 bits, which is 12 hex digits; smaller numbers are padded, so 0xab gives
    // 0000000000ab. Staying in the target's folder matters because rename cannot move a file to
    // another file system.
    return target.parent_path() / fmt::format("{}.{:012x}.tmp", name, random() & 0xffff'ffff'ffffULL);
}

/// Creates a fresh temporary file; O_EXCL and O_NOFOLLOW refuse anything already at the name, links included.
int create_temporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        temporary = temporary_sibling(target);
        const int descriptor =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, new_file_mode);
        // Only a name clash is worth another random name. Any other failure, such as a missing
        // permission, would repeat, so it goes back at once with errno still set for the caller.
        if (descriptor >= 0 || errno != EEXIST) {
            return descriptor;
        }
    }
    return -1;
}

/// Writes, syncs and closes the temporary file; 0 or the errno of the failed step.
int fill_and_sync(int descriptor, std::string_view text) {
    int error_number = write_all(descriptor, text);
    if (error_number == 0 && ::fsync(descriptor) != 0) {
        // Saved here because the close below may change errno.
        error_number = errno;
    }
    ::close(descriptor);
    return error_number;
}

} // namespace

Result<void> atomic_write(const std::filesystem::path& target, std::string_view text) {
    Result<StagedFile> staged = StagedFile::write(target, text);
    if (!staged) {
        return staged.error();
    }
    return staged->replace();
}

Result<StagedFile> StagedFile::write(const std::filesystem::path& target, std::string_view text) {
    if (const std::filesystem::path parent = target.parent_path(); !parent.empty()) {
        if (Result<void> created = create_folders(parent); !created) {
            return created.error();
        }
    }
    std::filesystem::path temporary;
    const int descriptor = create_temporary(target, temporary);
    if (descriptor < 0) {
        return write_error(target, errno);
    }
    if (const int error_number = fill_and_sync(descriptor, text); error_number != 0) {
        ::unlink(temporary.c_str());
        return write_error(target, error_number);
    }
    // From here on the returned object owns the temporary file, and its destructor removes it
    // unless replace is called.
    return StagedFile(target, std::move(temporary));
}

// A moved-from path has an unspecified value, so the exchange empties it explicitly. Otherwise the
// source's destructor could delete the file that the new object now owns.
StagedFile::StagedFile(StagedFile&& other) noexcept
    : m_target(std::move(other.m_target)), m_temporary(std::exchange(other.m_temporary, {})) {}

StagedFile::~StagedFile() {
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
    }
}

Result<void> StagedFile::replace() {
    // Gives up ownership before the rename, so the destructor has nothing left to remove whichever
    // way it ends. The object is spent after one call.
    const std::filesystem::path temporary = std::exchange(m_temporary, {});
    if (std::rename(temporary.c_str(), m_target.c_str()) != 0) {
        const int error_number = errno;
        ::unlink(temporary.c_str());
        return fail(fmt::format("cannot replace \"{}\": {}", m_target.string(), os_reason(error_number)));
    }
    return {};
}

int write_all(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        // A write may take only part of the data: if 4 of 10 bytes went out, the next round sends
        // the remaining 6.
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

Result<void> create_folders(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return fail(fmt::format("cannot create folder \"{}\": {}", folder.string(), error.message()));
    }
    return {};
}

Result<void> write_file_in_place(const std::filesystem::path& target, std::string_view bytes) {
    Result<int> created = create_file_in_place(target);
    if (!created) {
        return created.error();
    }
    const int descriptor = *created;
    int error_number = write_all(descriptor, bytes);
    // A delayed write error may surface only at close, so its result counts too, but it never
    // hides an earlier error.
    if (::close(descriptor) != 0 && error_number == 0) {
        error_number = errno;
    }
    if (error_number != 0) {
        return write_error(target, error_number);
    }
    return {};
}

Result<int> create_file_in_place(const std::filesystem::path& target) {
    const int descriptor = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, new_file_mode);
    if (descriptor < 0) {
        return write_error(target, errno);
    }
    return descriptor;
}

} // namespace vorlith
