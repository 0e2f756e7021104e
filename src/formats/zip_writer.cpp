// SPDX-License-Identifier: MIT
#include "formats/zip_writer.hpp"

#include "utils/unicode.hpp"

#include <fmt/format.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <unistd.h>

namespace vorlith {

namespace {

/// Made on Unix (host 3), by a writer of ZIP format version 2.0.
constexpr uLong version_made_by = (3U << 8) | 20U;
/// General purpose flag bit 11: the name is UTF-8.
constexpr uLong utf8_name_flag = 0x800;
/// The most bytes handed to minizip in one call (its length parameter is an unsigned int).
constexpr std::size_t write_chunk = std::size_t{1} << 30;

/// The UTC date and time minizip turns into the DOS fields, within the years they can hold.
tm_zip zip_time(std::chrono::system_clock::time_point instant) {
    // The result's month counts from 0 and its year is the full one. The year field of a DOS date
    // has seven bits counting from 1980, so 1980 + 127 = 2107 is the last it can hold.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    const int year = utc.tm_year + 1900;
    if (year < 1980) {
        // An earlier instant, such as the epoch of an unset time, becomes 1 January 1980,
        // 00:00:00.
        return tm_zip{0, 0, 0, 1, 0, 1980};
    }
    if (year > 2107) {
        // DOS times step by two seconds, so 23:59:58 is the last moment of 31 December 2107.
        return tm_zip{58, 59, 23, 31, 11, 2107};
    }
    return tm_zip{static_cast<uInt>(utc.tm_sec),  static_cast<uInt>(utc.tm_min),
                  static_cast<uInt>(utc.tm_hour), static_cast<uInt>(utc.tm_mday),
                  static_cast<uInt>(utc.tm_mon),  static_cast<uInt>(year)};
}

std::string_view zip_code_name(int code) {
    switch (code) {
    case ZIP_ERRNO:
        return "input/output error";
    case ZIP_PARAMERROR:
        return "invalid parameter";
    case ZIP_BADZIPFILE:
        return "bad zip file";
    case ZIP_INTERNALERROR:
        return "internal error";
    default:
        return "unknown error";
    }
}

/// Where minizip's bytes go (a descriptor or a buffer) and the errno the sink last met.
struct ZipSink {
    // Used only while `buffer` is null. The sink never closes it.
    int descriptor = -1;
    // When set, every operation works on this string and the descriptor is left alone.
    std::string* buffer = nullptr;
    // The read and write offset within `buffer`; a descriptor keeps its own offset in the kernel.
    std::uint64_t position = 0;
    // Stays 0 until a system call fails. No sink operation clears it, so `failure` keeps reporting
    // it afterwards.
    int error_number = 0;

    /// The failure of a minizip call: the sink's errno text when it met one, else minizip's code.
    Error failure(int code) const {
        if (error_number != 0) {
            return fail(std::error_code(error_number, std::generic_category()).message());
        }
        return fail(fmt::format("zip error {} ({})", code, zip_code_name(code)));
    }

    // Writes at the current position and returns the bytes accepted; fewer than `size` tells
    // minizip that the write failed.
    uLong write(const void* bytes, uLong size) {
        if (buffer != nullptr) {
            // Grows only past the end, so filling in a header after seeking back overwrites in
            // place. At position 10, 4 bytes into a 12-byte buffer resize it to 14, while 4 bytes
            // at position 2 leave its size alone.
            if (position + size > buffer->size()) {
                buffer->resize(position + size);
            }
            std::memcpy(buffer->data() + position, bytes, size);
            position += size;
            return size;
        }
        uLong done = 0;
        // One system call may take only part of the bytes, so the loop goes on from `done` until
        // everything is written or a call fails.
        while (done < size) {
            const ssize_t written = ::write(descriptor, static_cast<const char*>(bytes) + done, size - done);
            // A signal arriving before any byte was written is no failure; the same range is tried
            // again.
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                // A write of zero bytes sets no errno, so EIO stands in for it and the loop cannot
                // spin without progress.
                error_number = written < 0 ? errno : EIO;
                break;
            }
            done += static_cast<uLong>(written);
        }
        return done;
    }

    uLong read(void* bytes, uLong size) {
        if (buffer != nullptr) {
            // A seek may leave the position beyond the end; that counts as nothing available
            // instead of wrapping the unsigned subtraction.
            const std::uint64_t available = position < buffer->size() ? buffer->size() - position : 0;
            const auto count = static_cast<uLong>(std::min<std::uint64_t>(size, available));
            std::memcpy(bytes, buffer->data() + position, count);
            position += count;
            return count;
        }
        const ssize_t got = ::read(descriptor, bytes, size);
        // Both the end of the file and a failure return 0; only `error_number` tells them apart.
        if (got < 0) {
            error_number = errno;
            return 0;
        }
        return static_cast<uLong>(got);
    }

    ZPOS64_T tell() {
        if (buffer != nullptr) {
            return position;
        }
        const off_t offset = ::lseek(descriptor, 0, SEEK_CUR);
        if (offset < 0) {
            error_number = errno;
            // All bits set is the 64-bit form of -1, the value minizip's tell callback gives on
            // failure.
            return static_cast<ZPOS64_T>(-1);
        }
        return static_cast<ZPOS64_T>(offset);
    }

    long seek(ZPOS64_T offset, int origin) {
        if (buffer != nullptr) {
            const std::uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                                       : origin == ZLIB_FILEFUNC_SEEK_CUR ? position
                                                                          : buffer->size();
            // Nothing is resized here: a position past the end takes effect at the next write,
            // whose resize fills the gap with zero bytes.
            position = base + offset;
            return 0;
        }
        // Translates minizip's origin constants into the platform's own instead of relying on
        // equal values.
        const int whence = origin == ZLIB_FILEFUNC_SEEK_SET   ? SEEK_SET
                           : origin == ZLIB_FILEFUNC_SEEK_CUR ? SEEK_CUR
                                                              : SEEK_END;
        if (::lseek(descriptor, static_cast<off_t>(offset), whence) < 0) {
            error_number = errno;
            return -1;
        }
        return 0;
    }
};

ZipSink& state_of(voidpf opaque) {
    return *static_cast<ZipSink*>(opaque);
}

// Binds minizip's callbacks to `sink`. The captureless lambdas convert to plain function pointers
// and reach the sink through `opaque`, so it must stay at the same address as long as the archive
// is in use.
zlib_filefunc64_def sink_functions(ZipSink& sink) {
    zlib_filefunc64_def functions{};
    // A non-null stream means success. The other callbacks ignore the stream argument and use
    // `opaque`, which is the same pointer.
    functions.zopen64_file = [](voidpf opaque, const void*, int) -> voidpf {
        return opaque;
    };
    functions.zread_file = [](voidpf opaque, voidpf, void* bytes, uLong size) {
        return state_of(opaque).read(bytes, size);
    };
    functions.zwrite_file = [](voidpf opaque, voidpf, const void* bytes, uLong size) {
        return state_of(opaque).write(bytes, size);
    };
    functions.ztell64_file = [](voidpf opaque, voidpf) {
        return state_of(opaque).tell();
    };
    functions.zseek64_file = [](voidpf opaque, voidpf, ZPOS64_T offset, int origin) {
        return state_of(opaque).seek(offset, origin);
    };
    // Closing does nothing, because the caller owns the descriptor or the buffer.
    functions.zclose_file = [](voidpf, voidpf) {
        return 0;
    };
    functions.zerror_file = [](voidpf opaque, voidpf) {
        return state_of(opaque).error_number;
    };
    functions.opaque = &sink;
    return functions;
}

} // namespace

/// The sink and the minizip handle writing into it.
struct ZipWriter::State {
    ZipSink sink;
    // Null once the archive has ended; `add`, `finish` and the destructor test it for that.
    zipFile archive = nullptr;

    /// Opens the archive over the sink, which must not move from here on.
    static Result<std::unique_ptr<State>> open(ZipSink sink) {
        // The state lives on the heap, so moving the ZipWriter moves only a pointer and the sink
        // address held by the callbacks stays valid.
        auto state = std::make_unique<State>();
        state->sink = sink;
        zlib_filefunc64_def functions = sink_functions(state->sink);
        // The name only has to be non-null: the open callback hands back the sink itself.
        state->archive = zipOpen2_64(&state->sink, APPEND_STATUS_CREATE, nullptr, &functions);
        if (state->archive == nullptr) {
            // A null handle carries no code, so ZIP_ERRNO stands in when the sink met no errno.
            return state->sink.failure(ZIP_ERRNO);
        }
        return state;
    }
};

Result<void> check_zip_entry_size(std::uint64_t size) {
    // The limit itself passes: 4294967295 bytes are taken and 4294967296 are refused.
    if (size > max_zip_entry_bytes) {
        return fail("Large file option has not been set");
    }
    return {};
}

// Defined here, with the moves and the destructor, because destroying the unique_ptr needs the
// complete State.
ZipWriter::ZipWriter(std::unique_ptr<State> state) : m_state(std::move(state)) {}
ZipWriter::ZipWriter(ZipWriter&&) noexcept = default;
ZipWriter& ZipWriter::operator=(ZipWriter&&) noexcept = default;

ZipWriter::~ZipWriter() {
    // The state is null after a move and the archive is null after `finish`; neither leaves
    // anything to end.
    if (m_state && m_state->archive != nullptr) {
        // minizip frees its handle only by ending the archive.
        zipClose(m_state->archive, nullptr);
    }
}

Result<ZipWriter> ZipWriter::to_file(int descriptor) {
    Result<std::unique_ptr<State>> opened = State::open(ZipSink{.descriptor = descriptor});
    if (!opened) {
        return opened.error();
    }
    return ZipWriter(std::move(*opened));
}

Result<ZipWriter> ZipWriter::to_buffer(std::string& buffer) {
    // The archive starts at offset 0, so earlier contents must go: the sink overwrites and would
    // leave old bytes behind a shorter archive.
    buffer.clear();
    Result<std::unique_ptr<State>> opened = State::open(ZipSink{.buffer = &buffer});
    if (!opened) {
        return opened.error();
    }
    return ZipWriter(std::move(*opened));
}

Result<void> ZipWriter::add(const ZipEntryInfo& info, std::string_view bytes) {
    if (Result<void> checked = check_zip_entry_size(bytes.size()); !checked) {
        return checked;
    }
    if (m_state->archive == nullptr) {
        return fail("the archive is already finished");
    }
    zip_fileinfo file_info{};
    file_info.tmz_date = zip_time(info.modified);
    // Unix readers take the mode from the upper 16 bits, as the host in `version_made_by`
    // announces. The default, octal 100644 or 0x81A4, becomes 0x81A40000.
    file_info.external_fa = static_cast<uLong>(info.mode) << 16;
    const uLong flags = is_ascii(info.name) ? 0 : utf8_name_flag;
    // Without the ZIP64 extra field minizip cannot record a compressed size that may pass 4 GiB; below
    // that the field stays out (readers such as epubcheck refuse it on some entries).
    const int zip64 = compressBound(static_cast<uLong>(bytes.size())) >= max_zip_entry_bytes ? 1 : 0;
    const int method = info.deflate ? Z_DEFLATED : 0;
    // The negative window size asks for raw deflate without the zlib header and trailer, as ZIP
    // entries need.
    int code =
        zipOpenNewFileInZip4_64(m_state->archive, info.name.c_str(), &file_info, nullptr, 0, nullptr, 0,
                                nullptr, method, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, version_made_by, flags, zip64);
    // Stops at the first failing call. 2.5 GiB go in as chunks of 1, 1 and 0.5 GiB; an empty entry
    // skips the loop and is only opened and closed.
    for (std::size_t offset = 0; code == ZIP_OK && offset < bytes.size(); offset += write_chunk) {
        const std::size_t length = std::min(write_chunk, bytes.size() - offset);
        code = zipWriteInFileInZip(m_state->archive, bytes.data() + offset, static_cast<unsigned>(length));
    }
    if (code == ZIP_OK) {
        // Flushes the compressor and completes the local header with the checksum and sizes, so it
        // must follow the last chunk.
        code = zipCloseFileInZip(m_state->archive);
    }
    if (code != ZIP_OK) {
        return m_state->sink.failure(code);
    }
    return {};
}

Result<void> ZipWriter::finish() {
    if (m_state->archive == nullptr) {
        return fail("the archive is already finished");
    }
    const int code = zipClose(m_state->archive, nullptr);
    // Cleared before the code is examined: the handle is gone even when closing failed, and the
    // destructor would otherwise close it a second time.
    m_state->archive = nullptr;
    if (code != ZIP_OK) {
        return m_state->sink.failure(code);
    }
    return {};
}

} // namespace vorlith
