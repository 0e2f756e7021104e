// SPDX-License-Identifier: MIT
#pragma once

// The pipe between the PDF import and its page-text helper process: one record per page, in page order,
// either the page's text ("page {bytes}\n" then the bytes) or a fault ("fault\n").

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vorlith {

/// Writes one page's record to `fd`: its text, or a fault when there is none. False when writing fails.
bool write_page_record(int fd, const std::optional<std::string>& text);

/// What the importer reads for one page.
struct PageRecord {
    /// The page's text, or none when the reader reported a fault for it.
    std::optional<std::string> text;
};

/// Reads page records from the helper's output, each before a deadline.
class PageRecordReader {
public:
    explicit PageRecordReader(int fd);

    /// The next record; none when the helper ends, writes something else, or misses the deadline.
    std::optional<PageRecord> next(std::chrono::steady_clock::time_point deadline);

private:
    bool fill(std::chrono::steady_clock::time_point deadline);
    std::optional<std::string> read_line(std::chrono::steady_clock::time_point deadline);
    std::optional<std::string> read_bytes(std::size_t count, std::chrono::steady_clock::time_point deadline);

    int m_fd;
    std::string m_buffer;
};

} // namespace vorlith
