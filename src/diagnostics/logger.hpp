// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"
#include "diagnostics/crash_report.hpp"
#include "diagnostics/error_forwarder.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <unistd.h>

namespace vorlith {

/// Severity of a log record, most severe first; the numbers order the levels.
enum class LogLevel : std::uint8_t { Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

/// "ERROR", "WARN", "INFO", "DEBUG" or "TRACE".
std::string_view log_level_name(LogLevel level);

/// One record as the logging front door hands it to the logger.
struct LogRecord {
    LogLevel level = LogLevel::Info;
    std::string_view target;
    std::string_view message;
    std::optional<std::string_view> module_path;
    std::optional<std::string_view> file;
    std::optional<std::uint32_t> line;
};

/// What the process-wide logger offers the front door.
class Logger {
public:
    virtual ~Logger() = default;
    /// True when a record of this level and target would be written.
    virtual bool enabled(LogLevel level, std::string_view target) const = 0;
    /// Writes one record. Never fails. Thread-safe.
    virtual void log(const LogRecord& record) = 0;
    /// Pushes out anything buffered. Thread-safe.
    virtual void flush() = 0;
};

/// Registers the process-wide logger; fails when one is already registered. The logger must live for
/// the rest of the run.
Result<void> set_logger(Logger& logger);

/// The most verbose level that reaches the logger; nothing passes before it is set. Thread-safe.
void set_max_log_level(LogLevel level);

/// True when records of `level` pass the process-wide maximum and a logger is registered. Thread-safe.
bool log_enabled(LogLevel level);

/// Hands a record to the registered logger when its level passes. Thread-safe.
void log_record(const LogRecord& record);

/// "vorlith::commands::crash" for "src/commands/crash.cpp": the module path of a source file named as the
/// build names it, from the checkout's root; any other file gives "vorlith::" and its stem.
std::string module_path_of(std::string_view source_file);

/// Logs a formatted message from `where`, with the module path of its file as target. Thread-safe.
void log_message(LogLevel level, std::string_view message, const std::source_location& where);

/// A format string together with the place it was written, so the log functions learn the call site.
template <class... Args> struct LogFormat {
    template <class Text>
    consteval LogFormat(const Text& text, std::source_location where = std::source_location::current())
        : format(text), location(where) {}
    fmt::format_string<Args...> format;
    std::source_location location;
};

/// Formats and logs at `level`; a level that does not pass costs one comparison and formats nothing.
template <class... Args>
void log_at(LogLevel level, const LogFormat<std::type_identity_t<Args>...>& format, Args&&... args) {
    if (!log_enabled(level)) {
        return;
    }
    log_message(level, fmt::format(format.format, std::forward<Args>(args)...), format.location);
}

/// Logs at level Error: the line is written and a crash report queued. Thread-safe.
template <class... Args> void log_error(LogFormat<std::type_identity_t<Args>...> format, Args&&... args) {
    log_at<Args...>(LogLevel::Error, format, std::forward<Args>(args)...);
}

/// Logs at level Warn. Thread-safe.
template <class... Args> void log_warn(LogFormat<std::type_identity_t<Args>...> format, Args&&... args) {
    log_at<Args...>(LogLevel::Warn, format, std::forward<Args>(args)...);
}

/// Logs at level Info. Thread-safe.
template <class... Args> void log_info(LogFormat<std::type_identity_t<Args>...> format, Args&&... args) {
    log_at<Args...>(LogLevel::Info, format, std::forward<Args>(args)...);
}

/// Logs at level Debug (dropped by the installed logger). Thread-safe.
template <class... Args> void log_debug(LogFormat<std::type_identity_t<Args>...> format, Args&&... args) {
    log_at<Args...>(LogLevel::Debug, format, std::forward<Args>(args)...);
}

/// The text line of one record: "[{time}] [{LEVEL}] [{target}] {message}\n", time as RFC 3339 UTC.
std::string format_log_line(std::chrono::system_clock::time_point instant, const LogRecord& record);

/// The crash report made from a record of level Error.
CrashReportPayload report_from_record(const LogRecord& record);

/// The process's logger: each record of level Info or more severe becomes one line in the log file and
/// on standard error; each Error record also becomes a crash report queued for the forwarder.
class BackendLogger final : public Logger {
public:
    /// `log_file` is opened for appending (created with its folders when missing; no file when that
    /// fails); `reports` is the sending side of the forwarder's queue; `error_fd` stands for standard
    /// error.
    BackendLogger(const std::optional<std::filesystem::path>& log_file, std::shared_ptr<ReportQueue> reports,
                  int error_fd = STDERR_FILENO);
    ~BackendLogger() override;
    BackendLogger(const BackendLogger&) = delete;
    BackendLogger& operator=(const BackendLogger&) = delete;

    bool enabled(LogLevel level, std::string_view target) const override;
    void log(const LogRecord& record) override;
    void flush() override;

    /// True when a log file is open.
    bool has_file() const { return m_file_fd >= 0; }

private:
    std::shared_ptr<ReportQueue> m_reports;
    LogLevel m_level = LogLevel::Info;
    std::mutex m_file_lock;
    int m_file_fd = -1;
    int m_error_fd;
};

/// "{HOME}/.local/share/{identifier}": the folder of the log file and of the report a fatal signal leaves;
/// nothing when HOME is not set. Unlike the application data folder (`app_data_dir`) it ignores
/// XDG_DATA_HOME: the log file's place beneath HOME is fixed, so a writer can always be told where it is.
std::optional<std::filesystem::path> diagnostics_folder();

/// "{diagnostics folder}/logs/vorlith.log", or nothing without HOME.
std::optional<std::filesystem::path> log_file_path();

/// Installs the process's `BackendLogger` and starts the forwarder thread; a second call after a
/// successful one changes nothing. Fails when another logger is already registered. Thread-safe.
Result<void> install();

/// Installs a `BackendLogger` that writes to standard error only: no log file, no crash reports. For the
/// test host, whose tests read the lines the program logs. Fails when a logger is already registered.
Result<void> install_to_standard_error();

} // namespace vorlith
