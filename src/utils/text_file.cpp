// SPDX-License-Identifier: MIT
#include "utils/text_file.hpp"

#include "utils/unicode.hpp"

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace vorlith {

namespace {

// Reads whole files through POSIX descriptors and reports failures in one message form.
// `read_bytes_if_present` does the reading and keeps "does not exist" apart from the other errors
// as an empty optional. The text readers add a UTF-8 check on top, and `present` turns the empty
// optional back into an error for callers that need the file.
constexpr std::size_t file_chunk_bytes = 64 * 1024;

Error read_error(const std::filesystem::path& path, std::string_view reason) {
    return fail(fmt::format("cannot read \"{}\": {}", path.string(), reason));
}

Error read_error(const std::filesystem::path& path, int error_number) {
    return read_error(path, std::error_code(error_number, std::generic_category()).message());
}

/// The file's bytes; no value when it does not exist.
Result<std::optional<std::string>> read_bytes_if_present(const std::filesystem::path& path) {
    // Opening a folder read-only can succeed on POSIX systems; the failure then comes from the
    // first `read`.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT) {
            return std::optional<std::string>();
        }
        return read_error(path, errno);
    }
    std::string bytes;
    std::array<char, file_chunk_bytes> chunk{};
    for (;;) {
        // A read may return fewer bytes than asked for, so just a count of 0 marks the end of the
        // file.
        const ssize_t count = ::read(descriptor, chunk.data(), chunk.size());
        if (count == 0) {
            break;
        }
        if (count < 0) {
            // A signal interrupted the call before it read data, so it is tried again.
            if (errno == EINTR) {
                continue;
            }
            // Saved first because `close` may overwrite `errno`.
            const int error_number = errno;
            ::close(descriptor);
            return read_error(path, error_number);
        }
        bytes.append(chunk.data(), static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    // An empty file gives an empty string here, which differs from the missing value of an absent
    // file.
    return std::optional<std::string>(std::move(bytes));
}

Result<std::string> present(const std::filesystem::path& path, Result<std::optional<std::string>> bytes) {
    if (!bytes) {
        return bytes.error();
    }
    if (!*bytes) {
        // The absent file gets the same system message that a failed open would give.
        return read_error(path, ENOENT);
    }
    return std::move(**bytes);
}

} // namespace

Result<std::optional<std::string>> read_text_file_if_present(const std::filesystem::path& path) {
    Result<std::optional<std::string>> text = read_bytes_if_present(path);
    // The order matters: the result must hold a value, and the optional a text, before the bytes
    // can be looked at.
    if (text && *text && !is_valid_utf8(**text)) {
        return read_error(path, invalid_utf8_reason);
    }
    return text;
}

Result<std::string> read_text_file(const std::filesystem::path& path) {
    return present(path, read_text_file_if_present(path));
}

Result<std::string> read_file_bytes(const std::filesystem::path& path) {
    return present(path, read_bytes_if_present(path));
}

} // namespace vorlith
