// SPDX-License-Identifier: MIT
#include "formats/pdf_page_stream.hpp"

#include <fmt/format.h>

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>

namespace vorlith {

namespace {

// Carries page texts through a pipe as records whose header states a byte count, so a text may
// itself hold newlines. PageRecordReader::next takes a header with read_line and the counted bytes
// with read_bytes; both consume m_buffer, which fill tops up from the pipe. One read may bring in
// the start of the next record, so a single reader must serve a descriptor throughout. After next
// returns none, a header may already be consumed, and a further call could start inside a text.
constexpr std::string_view page_tag = "page ";
constexpr std::string_view fault_line = "fault";
constexpr std::size_t pipe_chunk_bytes = 64 * 1024;

// A pipe may take only part of the bytes, so the loop drops what was written and goes on with the
// rest.
bool write_to_pipe(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::optional<std::size_t> parse_length(std::string_view digits) {
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
    // Parsing stops at the first non-digit, so "12x" is refused by the end check and an
    // overflowing number by the error.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
        return std::nullopt;
    }
    return length;
}

} // namespace

bool write_page_record(int fd, const std::optional<std::string>& text) {
    if (!text) {
        return write_to_pipe(fd, fmt::format("{}\n", fault_line));
    }
    // The size counts bytes: "a\nb" goes out as "page 3\n" and three bytes. An empty text gives
    // "page 0\n", distinct from a fault.
    return write_to_pipe(fd, fmt::format("{}{}\n", page_tag, text->size())) && write_to_pipe(fd, *text);
}

PageRecordReader::PageRecordReader(int fd) : m_fd(fd) {}

std::optional<PageRecord> PageRecordReader::next(std::chrono::steady_clock::time_point deadline) {
    const std::optional<std::string> header = read_line(deadline);
    if (!header) {
        return std::nullopt;
    }
    if (*header == fault_line) {
        return PageRecord{};
    }
    if (!header->starts_with(page_tag)) {
        return std::nullopt;
    }
    const std::optional<std::size_t> length = parse_length(std::string_view(*header).substr(page_tag.size()));
    if (!length) {
        return std::nullopt;
    }
    std::optional<std::string> text = read_bytes(*length, deadline);
    if (!text) {
        return std::nullopt;
    }
    return PageRecord{std::move(text)};
}

/// Appends what the pipe holds once it is readable; false at its end, on an error or past the deadline.
bool PageRecordReader::fill(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        // The deadline is absolute, so a retry after a signal doesn't extend the wait. Less than a
        // millisecond left truncates to 0 and ends it.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd watch{m_fd, POLLIN, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        std::array<char, pipe_chunk_bytes> chunk{};
        const ssize_t count = ::read(m_fd, chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        m_buffer.append(chunk.data(), static_cast<std::size_t>(count));
        return true;
    }
}

std::optional<std::string> PageRecordReader::read_line(std::chrono::steady_clock::time_point deadline) {
    std::size_t searched = 0;
    for (;;) {
        const std::size_t end = m_buffer.find('\n', searched);
        if (end != std::string::npos) {
            std::string line = m_buffer.substr(0, end);
            m_buffer.erase(0, end + 1);
            return line;
        }
        // Bytes already scanned hold no newline, so the next search starts behind them.
        searched = m_buffer.size();
        if (!fill(deadline)) {
            return std::nullopt;
        }
    }
}

std::optional<std::string> PageRecordReader::read_bytes(std::size_t count,
                                                        std::chrono::steady_clock::time_point deadline) {
    while (m_buffer.size() < count) {
        if (!fill(deadline)) {
            return std::nullopt;
        }
    }
    std::string bytes = m_buffer.substr(0, count);
    m_buffer.erase(0, count);
    return bytes;
}

} // namespace vorlith
