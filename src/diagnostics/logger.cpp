// SPDX-License-Identifier: MIT
#include "diagnostics/logger.hpp"

#include "core/identity.hpp"
#include "utils/time.hpp"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <system_error>

namespace vorlith {

namespace {

// LogLevel starts at 1, so a maximum of 0 blocks every level until set_max_log_level is called.
constexpr std::uint8_t nothing_passes = 0;

// Not owned. It goes from null to a logger once, in set_logger, and is never reset, so readers
// need no lock.
std::atomic<Logger*> registered_logger{nullptr};
std::atomic<std::uint8_t> max_level{nothing_passes};

/// Writes all of `text` with as few calls as the descriptor allows; errors are ignored.
void write_whole(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        // A signal interrupted the call before anything was written, so the same bytes are tried
        // again.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        // A write may take only part of the text: after 10 of 25 bytes, the loop goes on with the
        // other 15.
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// An absent text becomes an explicit null, so the key still appears in the report's context.
json optional_json(const std::optional<std::string_view>& text) {
    return text ? json(std::string(*text)) : json(nullptr);
}

int open_for_appending(const std::filesystem::path& path) {
    std::error_code ignored;
    // A failure here needs no handling of its own: the open below then fails too and returns -1,
    // which BackendLogger keeps as "no file".
    std::filesystem::create_directories(path.parent_path(), ignored);
    // O_APPEND places each write at the current end of the file, even when another process appends
    // to it as well.
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
}

} // namespace

std::string_view log_level_name(LogLevel level) {
    switch (level) {
    case LogLevel::Error:
        return "ERROR";
    case LogLevel::Warn:
        return "WARN";
    case LogLevel::Info:
        return "INFO";
    case LogLevel::Debug:
        return "DEBUG";
    case LogLevel::Trace:
        return "TRACE";
    }
    // Reached only by a value outside the enumerators.
    return "INFO";
}

Result<void> set_logger(Logger& logger) {
    Logger* expected = nullptr;
    // The exchange succeeds only while the pointer is still null, so of several competing callers
    // one wins and the others get the error, with the winner's logger left in place.
    if (!registered_logger.compare_exchange_strong(expected, &logger)) {
        return fail("attempted to set a logger after the logging system was already initialized");
    }
    return {};
}

void set_max_log_level(LogLevel level) {
    max_level.store(static_cast<std::uint8_t>(level), std::memory_order_relaxed);
}

bool log_enabled(LogLevel level) {
    // A lower number is more severe. With the maximum at Info (3), Error (1) passes and Debug (4)
    // does not.
    return static_cast<std::uint8_t>(level) <= max_level.load(std::memory_order_relaxed);
}

void log_record(const LogRecord& record) {
    if (!log_enabled(record.level)) {
        return;
    }
    Logger* logger = registered_logger.load(std::memory_order_acquire);
    // The null test matters even after the level check, because the maximum and the pointer are
    // separate atomics and the level can be set with no logger registered.
    if (logger != nullptr && logger->enabled(record.level, record.target)) {
        logger->log(record);
    }
}

// Works in three steps: shorten the path, cut the extension, join the parts with "::".
// "src/commands/crash.cpp" becomes "commands/crash.cpp", then "commands/crash", then
// "vorlith::commands::crash". "/tmp/tool.cpp" keeps only its file name and gives "vorlith::tool".
std::string module_path_of(std::string_view source_file) {
    constexpr std::string_view source_root = "src/";
    if (source_file.starts_with(source_root)) {
        source_file.remove_prefix(source_root.size());
    } else if (const std::size_t slash = source_file.rfind('/'); slash != std::string_view::npos) {
        source_file.remove_prefix(slash + 1);
    }
    if (const std::size_t dot = source_file.rfind('.'); dot != std::string_view::npos) {
        source_file.remove_suffix(source_file.size() - dot);
    }
    std::string path = "vorlith";
    std::size_t start = 0;
    while (start <= source_file.size()) {
        // After the last slash, find returns npos; the minimum turns that into the end of the
        // text, so the final part is added and start then passes the end, which stops the loop.
        const std::size_t slash = std::min(source_file.find('/', start), source_file.size());
        path += "::";
        path += source_file.substr(start, slash - start);
        start = slash + 1;
    }
    return path;
}

void log_message(LogLevel level, std::string_view message, const std::source_location& where) {
    // The record below only holds views, and two of them point into this string, so it has to live
    // until log_record returns. A logger that keeps anything from a record must copy it.
    const std::string module_path = module_path_of(where.file_name());
    log_record(LogRecord{.level = level,
                         .target = module_path,
                         .message = message,
                         .module_path = module_path,
                         .file = where.file_name(),
                         .line = where.line()});
}

std::string format_log_line(std::chrono::system_clock::time_point instant, const LogRecord& record) {
    return fmt::format("[{}] [{}] [{}] {}\n", format_rfc3339_utc(instant), log_level_name(record.level),
                       record.target, record.message);
}

// Copies every text out of the record, whose views may dangle once logging returns while the
// report waits in the queue. The stack field carries no real trace, only a line such as "module:
// vorlith::commands::crash". Fields not set here, such as locale and os_version, stay absent.
CrashReportPayload report_from_record(const LogRecord& record) {
    json context = json::object();
    context["file"] = optional_json(record.file);
    context["line"] = record.line ? json(*record.line) : json(nullptr);
    context["module_path"] = optional_json(record.module_path);
    context["target"] = std::string(record.target);
    return CrashReportPayload{
        .source = std::string(log_report_source),
        .message = std::string(record.message),
        .stack = record.module_path
                     ? std::optional<std::string>(fmt::format("module: {}", *record.module_path))
                     : std::nullopt,
        .app_version = std::string(application_version),
        .platform = std::string(native_platform),
        .arch = std::string(native_arch),
        .context = std::move(context),
    };
}

// The logger owns the file descriptor it opens, but only borrows error_fd, which the destructor
// leaves open.
BackendLogger::BackendLogger(const std::optional<std::filesystem::path>& log_file,
                             std::shared_ptr<ReportQueue> reports, int error_fd)
    : m_reports(std::move(reports)), m_file_fd(log_file ? open_for_appending(*log_file) : -1),
      m_error_fd(error_fd) {}

BackendLogger::~BackendLogger() {
    if (m_file_fd >= 0) {
        ::close(m_file_fd);
    }
}

bool BackendLogger::enabled(LogLevel level, std::string_view) const {
    return level <= m_level;
}

void BackendLogger::log(const LogRecord& record) {
    // Tested again because log can be called directly, without passing through log_record.
    if (!enabled(record.level, record.target)) {
        return;
    }
    // Formatted once and before the lock is taken, so the file and standard error get the same
    // time stamp and other threads wait only for the write itself.
    const std::string line = format_log_line(std::chrono::system_clock::now(), record);
    if (m_file_fd >= 0) {
        // One write per line under the lock: lines of different threads never interleave in the file.
        std::lock_guard guard(m_file_lock);
        write_whole(m_file_fd, line);
    }
    write_whole(m_error_fd, line);
    // Comes after both writes, so the line is out even if the report is dropped. try_push never
    // waits for the network, and its result is ignored because a full queue is no reason to
    // disturb the caller that logs.
    if (record.level == LogLevel::Error && m_reports) {
        m_reports->try_push(report_from_record(record));
    }
}

void BackendLogger::flush() {
    // Lines go straight to the descriptor, so there is no buffer here to push out; taking the lock
    // waits for a file write in progress.
    std::lock_guard guard(m_file_lock);
}

std::optional<std::filesystem::path> diagnostics_folder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr) {
        return std::nullopt;
    }
    return std::filesystem::path(home) / ".local/share" / application_identifier;
}

std::optional<std::filesystem::path> log_file_path() {
    const std::optional<std::filesystem::path> data = diagnostics_folder();
    if (!data) {
        return std::nullopt;
    }
    return *data / "logs" / "vorlith.log";
}

namespace {

/// Registers `logger` as the process's logger, passing records of level Info and more severe.
Result<void> register_backend_logger(BackendLogger& logger) {
    Result<void> registered = set_logger(logger);
    // The maximum is raised only after a successful registration, so a failed attempt leaves the
    // level of the logger already in place untouched.
    if (registered) {
        set_max_log_level(LogLevel::Info);
    }
    return registered;
}

} // namespace

Result<void> install() {
    static std::mutex installing;
    static BackendLogger* installed = nullptr;
    std::lock_guard guard(installing);
    if (installed != nullptr) {
        return {};
    }
    auto reports = std::make_shared<ReportQueue>();
    // The result can be ignored: when the thread does not start, the queue is closed for
    // receiving, so reports are dropped while lines are still logged.
    start_error_forwarder(reports);
    // The logger lives for the whole run: it holds the sending side, so the queue never closes.
    installed = new BackendLogger(log_file_path(), reports);
    return register_backend_logger(*installed);
}

Result<void> install_to_standard_error() {
    // Built once, on the first call. The null queue is what turns crash reports off in
    // BackendLogger::log.
    static BackendLogger logger(std::nullopt, nullptr);
    return register_backend_logger(logger);
}

} // namespace vorlith
