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

constexpr std::size_t chunk_bytes = 64 * 1024;

Error read_error(const std::filesystem::path& path, std::string_view reason) {
    return fail(fmt::format("cannot read \"{}\": {}", path.string(), reason));
}

Error read_error(const std::filesystem::path& path, int error_number) {
    return read_error(path, std::error_code(error_number, std::generic_category()).message());
}

} // namespace

Result<std::string> read_text_file(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return read_error(path, errno);
    }
    std::string text;
    std::array<char, chunk_bytes> chunk{};
    for (;;) {
        const ssize_t count = ::read(descriptor, chunk.data(), chunk.size());
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error_number = errno;
            ::close(descriptor);
            return read_error(path, error_number);
        }
        text.append(chunk.data(), static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    if (!is_valid_utf8(text)) {
        return read_error(path, "stream did not contain valid UTF-8");
    }
    return text;
}

} // namespace vorlith
