// SPDX-License-Identifier: MIT
#include "utils/text_file.hpp"

#include <fmt/format.h>
#include <unicode/utf8.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlith {

namespace {

constexpr std::size_t read_chunk = 64 * 1024;

/// Closes a descriptor when the read ends, whichever way.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }

private:
    int m_fd;
};

Error read_error(const std::filesystem::path& path, std::string_view reason) {
    return fail(fmt::format("cannot read \"{}\": {}", path.string(), reason));
}

/// Reads the file, reporting a missing one as no value and any other failure as an error.
Result<std::optional<std::string>> read_bytes(const std::filesystem::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT) {
            return std::optional<std::string>();
        }
        return read_error(path, std::strerror(errno));
    }
    std::string bytes;
    struct stat info {};
    if (::fstat(file.get(), &info) == 0 && info.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[read_chunk];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return read_error(path, std::strerror(errno));
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return std::optional<std::string>(std::move(bytes));
}

Result<std::optional<std::string>> checked_utf8(const std::filesystem::path& path,
                                                Result<std::optional<std::string>> bytes) {
    if (bytes && *bytes && !is_valid_utf8(**bytes)) {
        return read_error(path, "the text is not valid UTF-8");
    }
    return bytes;
}

} // namespace

bool is_valid_utf8(std::string_view bytes) {
    const auto length = static_cast<std::int64_t>(bytes.size());
    std::int64_t offset = 0;
    while (offset < length) {
        UChar32 code_point = 0;
        U8_NEXT(bytes.data(), offset, length, code_point);
        if (code_point < 0) {
            return false;
        }
    }
    return true;
}

Result<std::string> read_file_bytes(const std::filesystem::path& path) {
    Result<std::optional<std::string>> bytes = read_bytes(path);
    if (!bytes) {
        return bytes.error();
    }
    if (!*bytes) {
        return read_error(path, std::strerror(ENOENT));
    }
    return std::move(**bytes);
}

Result<std::string> read_utf8_file(const std::filesystem::path& path) {
    Result<std::optional<std::string>> text = read_utf8_file_if_present(path);
    if (!text) {
        return text.error();
    }
    if (!*text) {
        return read_error(path, std::strerror(ENOENT));
    }
    return std::move(**text);
}

Result<std::optional<std::string>> read_utf8_file_if_present(const std::filesystem::path& path) {
    return checked_utf8(path, read_bytes(path));
}

} // namespace vorlith
