// SPDX-License-Identifier: MIT
#include "platform/plugins/updater/package.hpp"

#include "utils/http_client.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlith::platform {

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds connect_limit{30};

// Reads `errno` at the moment of the call, so it belongs right after the failed call, before
// another one can change the value.
std::string errno_text() {
    return std::error_code(errno, std::generic_category()).message();
}

/// A file made beside the program for the download; deleted with this object unless kept.
class TemporaryFile {
public:
    // The file must share the program's folder, because `rename` cannot cross file systems. For
    // /opt/app/tool the pattern is /opt/app/.tool.update-XXXXXX.
    static Result<TemporaryFile> beside(const fs::path& program) {
        std::string pattern =
            (program.parent_path() / ("." + program.filename().string() + ".update-XXXXXX")).string();
        // Replaces the X characters inside `pattern` itself, which afterwards holds the real file
        // name.
        const int fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) {
            return fail(fmt::format("cannot write the update beside the program in {}: {}",
                                    program.parent_path().string(), errno_text()));
        }
        return TemporaryFile(fd, pattern);
    }

    // Leaves the source with no descriptor and an empty path, so its destructor neither closes nor
    // deletes the file.
    TemporaryFile(TemporaryFile&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1)), m_path(std::exchange(other.m_path, {})) {}
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    ~TemporaryFile() {
        close_file();
        if (!m_path.empty()) {
            std::error_code ignored;
            fs::remove(m_path, ignored);
        }
    }

    /// Writes all of `bytes`; false when the disk refuses.
    bool write(std::string_view bytes) {
        while (!bytes.empty()) {
            // One call may take fewer bytes than offered, so the loop goes on with what is left.
            const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            // Zero counts as a failure too, or the loop could repeat without getting further.
            if (written <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }

    /// Flushes the file to the disk with the program's permissions (at least executable by its owner)
    /// and closes it.
    Result<void> finish(const fs::path& program) {
        struct stat current {};
        // `mkostemp` makes a file only its owner can read and write, so the mode has to be set. A
        // program with 0644 gives 0744; one that cannot be examined gives 0755.
        const mode_t mode =
            ::stat(program.c_str(), &current) == 0 ? (current.st_mode & 07777) | S_IXUSR : 0755;
        // The contents must be on the disk before the file is renamed over the program, or a crash
        // could leave the program's name on an incomplete file.
        if (::fchmod(m_fd, mode) != 0 || ::fsync(m_fd) != 0) {
            return fail(fmt::format("cannot write the update to the disk: {}", errno_text()));
        }
        if (!close_file()) {
            return fail(fmt::format("cannot write the update to the disk: {}", errno_text()));
        }
        return {};
    }

    /// The path, which this object no longer deletes.
    fs::path keep() { return std::exchange(m_path, {}); }

private:
    TemporaryFile(int fd, fs::path path) : m_fd(fd), m_path(std::move(path)) {}

    bool close_file() {
        // The descriptor is forgotten even if closing fails, so the destructor cannot close a
        // number that has since been reused. A second call does nothing and reports success.
        const bool closed = m_fd < 0 || ::close(m_fd) == 0;
        m_fd = -1;
        return closed;
    }

    int m_fd;
    fs::path m_path;
};

// A header that is missing, does not start with a number or is too large for 64 bits gives
// nothing, and `fetch` then skips its length comparison.
std::optional<std::uint64_t> content_length(const HttpResponse& answer) {
    const std::optional<std::string_view> header = answer.header("Content-Length");
    std::uint64_t length = 0;
    if (!header ||
        std::from_chars(header->data(), header->data() + header->size(), length).ec != std::errc()) {
        return std::nullopt;
    }
    return length;
}

/// What one download counts and the first thing that went wrong in it.
struct Transfer {
    std::optional<std::uint64_t> expected;
    std::uint64_t received = 0;
    std::optional<std::string> write_error;
};

Result<void> fetch(const UpdateOffer& offer, TemporaryFile& file, SignatureCheck& check,
                   const ProgressSink& progress) {
    Result<HttpClient> client = HttpClient::create();
    if (!client) {
        return fail("cannot download the update: " + client.error().message);
    }
    Transfer transfer;
    // An error page is kept whole, within a small limit.
    HttpRequest request{.url = offer.url, .connect_timeout = connect_limit, .max_body_bytes = 64 * 1024};
    request.on_headers = [&](const HttpResponse& answer) {
        // An error answer sends no "Started" event; its status is reported once the request is
        // over.
        if (!answer.succeeded()) {
            return;
        }
        transfer.expected = content_length(answer);
        json data = json::object();
        if (transfer.expected) {
            data["contentLength"] = *transfer.expected;
        }
        progress({{"event", "Started"}, {"data", std::move(data)}});
    };
    const ChunkSink sink = [&](std::string_view chunk) {
        if (!file.write(chunk)) {
            // The sink can only answer false, so the reason is kept here for the error message.
            transfer.write_error = errno_text();
            return false;
        }
        // The check sees the same bytes in the same order as the file, so the file need not be
        // read again to verify it.
        check.update({reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size()});
        transfer.received += chunk.size();
        progress({{"event", "Progress"}, {"data", {{"chunkLength", chunk.size()}}}});
        return true;
    };
    Result<HttpResponse> answer = client->get(request, sink);
    if (!answer) {
        return fail("cannot download the update: " + answer.error().message);
    }
    if (transfer.write_error) {
        return fail("cannot write the update to the disk: " + *transfer.write_error);
    }
    if (!answer->succeeded()) {
        return fail(fmt::format("cannot download the update: the server answered HTTP {}", answer->status));
    }
    if (answer->body_error) {
        return fail("the update download broke off: " + *answer->body_error);
    }
    // Catches a body that ended early without an error: 600 bytes received of 1000 announced is a
    // failure.
    if (transfer.expected && *transfer.expected != transfer.received) {
        return fail(fmt::format("the update download broke off after {} of {} bytes", transfer.received,
                                *transfer.expected));
    }
    // Tells only that all bytes have arrived; the signature has not been verified yet.
    progress({{"event", "Finished"}});
    return {};
}

} // namespace

StagedPackage::StagedPackage(fs::path file, fs::path program)
    : m_file(std::move(file)), m_program(std::move(program)) {}

// The source's file path is emptied, so only the new object deletes the file.
StagedPackage::StagedPackage(StagedPackage&& other) noexcept
    : m_file(std::exchange(other.m_file, {})), m_program(std::move(other.m_program)) {}

StagedPackage::~StagedPackage() {
    if (!m_file.empty()) {
        std::error_code ignored;
        fs::remove(m_file, ignored);
    }
}

Result<void> StagedPackage::install() {
    // The path is taken out first, so the destructor leaves it alone whatever happens below. This
    // also means the package can be installed only once.
    const fs::path file = std::exchange(m_file, {});
    // The rename swaps the program in one step: its name leads to the old file or the new one, not
    // to a partly written one.
    if (::rename(file.c_str(), m_program.c_str()) != 0) {
        // Saved before the removal below, which may change `errno`.
        const std::string reason = errno_text();
        std::error_code ignored;
        fs::remove(file, ignored);
        return fail(fmt::format("cannot install the update over {}: {}", m_program.string(), reason));
    }
    // The new name is on the disk once its folder is.
    const int folder = ::open(m_program.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The program is already replaced here, so a folder that cannot be opened or flushed does not
    // turn the installation into an error.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

// Address, signature text and key id are settled before a file is made or a byte requested. From
// then on every early return deletes the download through the destructor of `TemporaryFile`.
Result<StagedPackage> download_package(const UpdateOffer& offer, const MinisignKey& key,
                                       const fs::path& program, bool loopback_http,
                                       const ProgressSink& progress) {
    if (Result<void> allowed = check_update_address(offer.url, loopback_http); !allowed) {
        return allowed.error();
    }
    Result<MinisignSignature> signature = parse_minisign_signature(offer.signature);
    if (!signature) {
        return signature.error();
    }
    Result<SignatureCheck> check = SignatureCheck::start(key, std::move(signature).value());
    if (!check) {
        return check.error();
    }
    Result<TemporaryFile> file = TemporaryFile::beside(program);
    if (!file) {
        return file.error();
    }
    if (Result<void> fetched = fetch(offer, *file, *check, progress); !fetched) {
        return fetched.error();
    }
    // The signature must hold before `finish` below makes the file executable.
    if (Result<void> verified = check->finish(); !verified) {
        return verified.error();
    }
    if (Result<void> finished = file->finish(program); !finished) {
        return finished.error();
    }
    // The duty to delete the file passes from the temporary file to the staged package.
    return StagedPackage(file->keep(), program);
}

} // namespace vorlith::platform
