// SPDX-License-Identifier: MIT
#pragma once

// Reading ZIP archives (EPUB, DOCX and Pages imports) through libzip. An archive is opened for one call and
// read entry by entry; nothing is written.

#include "core/result.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct zip;
struct zip_file;

namespace vorlith {

/// The most bytes one open archive inflates, its entries together (unless opened with another limit). A
/// book stays far below it; a crafted archive (a deflate bomb, an entry declaring less than it holds, one
/// entry read over and over) is refused before it exhausts memory or time.
inline constexpr std::uint64_t max_zip_read_bytes = std::uint64_t{256} << 20;

/// The reason `ZipEntry::read_all` gives for an entry above what is left of the read limit.
inline constexpr std::string_view entry_too_large = "entry too large";

/// The texts put before the file system's or the reader's reason when an archive cannot be opened, for
/// instance "Failed to open EPUB: " and "Failed to read EPUB archive: ".
struct ZipOpenPrefixes {
    std::string_view file;
    std::string_view archive;
};

/// One entry of an open archive, open for reading. Belongs to the archive that opened it and must not
/// outlive it.
class ZipEntry {
public:
    ZipEntry(ZipEntry&&) noexcept = default;
    ZipEntry& operator=(ZipEntry&&) noexcept = default;
    ~ZipEntry() = default;

    /// The entry's bytes, whole. Fails with the reader's text (damaged data, a wrong checksum) or with
    /// `entry_too_large` when its declared size or its actual data goes above what is left of the
    /// archive's read limit; the bytes it inflated count against the limit either way.
    Result<std::string> read_all();

private:
    friend class ZipArchive;

    struct Closer {
        void operator()(zip_file* file) const;
    };

    ZipEntry(zip_file* file, std::uint64_t declared_size, std::uint64_t& read_left);

    std::unique_ptr<zip_file, Closer> m_file;
    std::uint64_t m_declared_size;
    std::uint64_t* m_read_left;
};

/// A ZIP archive open for reading; closed when this goes. Not shared between threads.
class ZipArchive {
public:
    /// Opens the file at `path` read-only and reads its central directory. Fails with `prefixes.file` and
    /// the file system's text when the file cannot be opened, or `prefixes.archive` and the reader's text
    /// when it is not a ZIP archive the reader can read. Its entries inflate `read_limit` bytes in all.
    static Result<ZipArchive> open(const std::filesystem::path& path, const ZipOpenPrefixes& prefixes,
                                   std::uint64_t read_limit = max_zip_read_bytes);

    ZipArchive(ZipArchive&&) noexcept = default;
    ZipArchive& operator=(ZipArchive&&) noexcept = default;
    ~ZipArchive() = default;

    /// The names of the entries the reader can open, by index (the central directory's order). Encrypted
    /// entries and entries of unsupported compression methods are left out; folder entries are kept.
    std::vector<std::string> entry_names() const;

    /// Opens the entry of exactly this name. Fails with the reader's text (no such entry, encrypted, an
    /// unsupported compression method, a damaged header).
    Result<ZipEntry> open_entry(std::string_view name) const;

private:
    /// The libzip handle and what is left of the read limit, kept in one place that entries point to.
    struct State;
    struct Closer {
        void operator()(State* state) const;
    };

    explicit ZipArchive(State* state);

    std::unique_ptr<State, Closer> m_state;
};

} // namespace vorlith
