// SPDX-License-Identifier: MIT
#include "formats/zip_reader.hpp"

#include <zip.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vorlith {

namespace {

// Reads ZIP entries through libzip under one budget of inflated bytes for the whole archive.
// `ZipArchive::open` puts the libzip handle and the budget into a heap-allocated state,
// `open_entry` hands out entries that point to that budget, and `read_all` draws it down. Moving
// the archive leaves the state where it is, so those pointers stay valid, but entries must be gone
// before the archive is.
constexpr std::size_t read_chunk_bytes = 64 * 1024;

/// The reader's text for one of its error codes.
std::string reader_error_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // Copied into a string first, because the message belongs to `error` and goes when that is
    // released.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

} // namespace

struct ZipArchive::State {
    zip_t* archive;
    std::uint64_t read_left;
};

void ZipEntry::Closer::operator()(zip_file* file) const {
    zip_fclose(file);
}

void ZipArchive::Closer::operator()(State* state) const {
    // Closes the handle without writing anything back; it must run before the state that holds the
    // handle is deleted.
    zip_discard(state->archive);
    delete state;
}

ZipEntry::ZipEntry(zip_file* file, std::uint64_t declared_size, std::uint64_t& read_left)
    : m_file(file), m_declared_size(declared_size), m_read_left(&read_left) {}

Result<std::string> ZipEntry::read_all() {
    // Refuses before inflating anything, which also bounds the reservation below by the budget.
    if (m_declared_size > *m_read_left) {
        return fail(std::string(entry_too_large));
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(m_declared_size));
    std::array<char, read_chunk_bytes> chunk{};
    for (;;) {
        const zip_int64_t count = zip_fread(m_file.get(), chunk.data(), chunk.size());
        if (count < 0) {
            return fail(zip_file_strerror(m_file.get()));
        }
        if (count == 0) {
            return bytes;
        }
        // The declared size may lie: the data itself is held to the limit too.
        const auto inflated = static_cast<std::uint64_t>(count);
        // With 100000 bytes left, a full chunk of 65536 leaves 34464, and a second full chunk
        // fails. The budget then drops to zero, so later entries holding any data are refused too.
        if (inflated > *m_read_left) {
            *m_read_left = 0;
            return fail(std::string(entry_too_large));
        }
        *m_read_left -= inflated;
        bytes.append(chunk.data(), static_cast<std::size_t>(count));
    }
}

ZipArchive::ZipArchive(State* state) : m_state(state) {}

Result<ZipArchive> ZipArchive::open(const std::filesystem::path& path, const ZipOpenPrefixes& prefixes,
                                    std::uint64_t read_limit) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return fail(std::string(prefixes.file) + std::strerror(errno));
    }
    int code = ZIP_ER_OK;
    // On success the handle owns the descriptor and closes it; on failure it still belongs to this
    // function.
    zip_t* archive = zip_fdopen(descriptor, ZIP_RDONLY, &code);
    if (archive == nullptr) {
        ::close(descriptor);
        return fail(std::string(prefixes.archive) + reader_error_text(code));
    }
    return ZipArchive(new State{archive, read_limit});
}

std::vector<std::string> ZipArchive::entry_names() const {
    zip_t* archive = m_state->archive;
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const auto entry = static_cast<zip_uint64_t>(index);
        // Opening is the test of whether an entry can be read; nothing is inflated into the result
        // or charged to the budget.
        zip_file_t* file = zip_fopen_index(archive, entry, 0);
        if (file == nullptr) {
            continue;
        }
        zip_fclose(file);
        if (const char* name = zip_get_name(archive, entry, 0)) {
            names.emplace_back(name);
        }
    }
    return names;
}

Result<ZipEntry> ZipArchive::open_entry(std::string_view name) const {
    zip_t* archive = m_state->archive;
    // libzip takes C strings: a name holding NUL would otherwise open the entry named by its first part.
    if (name.find('\0') != std::string_view::npos) {
        return fail(reader_error_text(ZIP_ER_NOENT));
    }
    const std::string wanted(name);
    const zip_int64_t index = zip_name_locate(archive, wanted.c_str(), 0);
    if (index < 0) {
        return fail(zip_error_strerror(zip_get_error(archive)));
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    zip_file_t* file = zip_fopen_index(archive, entry, 0);
    if (file == nullptr) {
        return fail(zip_error_strerror(zip_get_error(archive)));
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // An entry of unknown size is given as zero, which passes the first check in `read_all`; its
    // data is then limited chunk by chunk.
    const bool sized = zip_stat_index(archive, entry, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE);
    return ZipEntry(file, sized ? stat.size : 0, m_state->read_left);
}

} // namespace vorlith
