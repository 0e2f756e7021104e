// SPDX-License-Identifier: MIT
#pragma once

// Writing ZIP archives (DOCX, EPUB, backups) through minizip, into a file descriptor the caller opened or
// into a growing buffer. Entries are written as they are added: each local header is filled in by seeking
// back, so no data descriptor follows the data and the sink must be seekable.

#include "core/result.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace vorlith {

/// The largest entry the writer takes: 4 GiB less one byte.
inline constexpr std::uint64_t max_zip_entry_bytes = 0xFFFF'FFFFULL;

/// How one entry is stored.
struct ZipEntryInfo {
    /// The entry's name inside the archive (UTF-8; flagged as such when not ASCII).
    std::string name;
    /// The Unix mode, file type included, kept in the entry's external attributes.
    mode_t mode = S_IFREG | 0644;
    /// Deflated at the default level when set, stored as it is otherwise.
    bool deflate = true;
    /// The modification time, written as the UTC date and time (clamped to 1980..2107).
    std::chrono::system_clock::time_point modified;
};

/// Refuses an entry of more than `max_zip_entry_bytes` with "Large file option has not been set".
Result<void> check_zip_entry_size(std::uint64_t size);

/// An archive being written. Entries go in the order they are added; `finish` writes the central
/// directory. Dropped unfinished, it is ended as `finish` would end it, its error unseen. Not shared
/// between threads.
class ZipWriter {
public:
    /// Writes into the open, seekable `descriptor` from its current offset; the caller keeps and closes it.
    static Result<ZipWriter> to_file(int descriptor);

    /// Writes into `buffer`, which must outlive the writer; the archive is complete after `finish`.
    static Result<ZipWriter> to_buffer(std::string& buffer);

    ZipWriter(ZipWriter&&) noexcept;
    ZipWriter& operator=(ZipWriter&&) noexcept;
    ~ZipWriter();

    /// Adds one entry holding `bytes`. Fails with the writer's description: the sink's errno text, or
    /// minizip's code; an entry above `max_zip_entry_bytes` is refused before anything is written.
    Result<void> add(const ZipEntryInfo& info, std::string_view bytes);

    /// Writes the central directory and ends the archive; nothing can be added afterwards.
    Result<void> finish();

private:
    struct State;

    explicit ZipWriter(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
};

} // namespace vorlith
