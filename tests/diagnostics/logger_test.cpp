// SPDX-License-Identifier: MIT
#include "diagnostics/logger.hpp"

#include "core/identity.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <source_location>
#include <sstream>
#include <string_view>

namespace vorlith {
namespace {

namespace fs = std::filesystem;

// Checks the backend logger from one formatted line up to its installation for the whole process.
// The fixture's logger writes to a nested log file and to a descriptor that points at a second
// file, so both outputs can be read back and compared, while the queue it shares with the test
// shows which records became reports. The installation tests run inside EXPECT_EXIT and answer
// through their exit code and their standard error text.
std::size_t count_lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

using testing::read_text;
using testing::TempFolder;

/// A logger writing to a log file and a stand-in for standard error, both in a temporary folder.
class BackendLoggerTest : public ::testing::Test {
protected:
    // Members are initialized in the order of their declaration, so the folder exists before the
    // descriptor is opened in it, and the queue and descriptor exist before the logger takes them.
    // O_APPEND lets several loggers write through the one descriptor without overwriting each
    // other.
    BackendLoggerTest()
        : error_fd(::open((folder / "stderr").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600)),
          logger(folder / "nested" / "logs" / "vorlith.log", queue, error_fd) {}
    ~BackendLoggerTest() override { ::close(error_fd); }

    std::string file_text() const { return read_text(folder / "nested" / "logs" / "vorlith.log"); }
    std::string error_text() const { return read_text(folder / "stderr"); }

    TempFolder folder;
    // Shared with the logger, so a test can count and pop what the logger queued.
    std::shared_ptr<ReportQueue> queue = std::make_shared<ReportQueue>();
    int error_fd;
    BackendLogger logger;
};

// The message comes in as a view. A temporary string passed in a logging statement lives until
// that statement ends, which is long enough for the call.
LogRecord record(LogLevel level, std::string_view message) {
    return LogRecord{.level = level,
                     .target = "vorlith::commands::audio",
                     .message = message,
                     .module_path = "vorlith::commands::audio",
                     .file = "src/commands/audio.cpp",
                     .line = 42};
}

TEST(LogLine, TemplateWithRfc3339UtcTime) {
    using namespace std::chrono;
    // The milliseconds appear as ".120". The second instant has no fraction, and its line shows
    // none, not ".000".
    const sys_time<milliseconds> instant = sys_days{2026y / 11 / 24} + 11h + 10min + 5s + 120ms;
    EXPECT_EQ(format_log_line(instant, record(LogLevel::Warn, "disk is slow")),
              "[2026-11-24T11:10:05.120+00:00] [WARN] [vorlith::commands::audio] disk is slow\n");
    // A newline inside the message is written as it is, so one record can take up two lines.
    EXPECT_EQ(format_log_line(sys_days{2026y / 1 / 2}, record(LogLevel::Error, "a\nb")),
              "[2026-01-02T00:00:00+00:00] [ERROR] [vorlith::commands::audio] a\nb\n");
}

TEST(LogLine, ModulePathOfSourceFiles) {
    // Files under src keep their folders as name parts, while files under tests are reduced to the
    // bare file name. In the last case an earlier "src" folder in the path must not be taken for
    // the source root.
    const struct {
        const char* file;
        const char* module;
    } cases[] = {
        {"src/commands/crash.cpp", "vorlith::commands::crash"},
        {"src/diagnostics/logger.hpp", "vorlith::diagnostics::logger"},
        {"tests/diagnostics/logger_test.cpp", "vorlith::logger_test"},
        {"/home/dev/src/vorlith/tests/diagnostics/logger_test.cpp", "vorlith::logger_test"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.file);
        EXPECT_EQ(module_path_of(row.file), row.module);
    }
    // Built files are named from the checkout's root, so a checkout under a "src" folder changes nothing.
    EXPECT_EQ(std::string_view(std::source_location::current().file_name()),
              "tests/diagnostics/logger_test.cpp");
}

TEST_F(BackendLoggerTest, LevelsInfoAndAboveWriteOneLineToEachSink) {
    ASSERT_TRUE(logger.has_file());
    EXPECT_TRUE(logger.enabled(LogLevel::Info, "any"));
    EXPECT_FALSE(logger.enabled(LogLevel::Debug, "any"));
    // Two of the four records are below Info and must leave no trace, so two lines remain.
    logger.log(record(LogLevel::Debug, "debug text"));
    logger.log(record(LogLevel::Trace, "trace text"));
    logger.log(record(LogLevel::Warn, "warn text"));
    logger.log(record(LogLevel::Info, "info text"));
    const std::string file = file_text();
    // The texts must agree down to the timestamp, so both sinks have to receive the same formatted
    // line.
    EXPECT_EQ(file, error_text());
    EXPECT_EQ(count_lines(file), 2u);
    EXPECT_NE(file.find("] [WARN] [vorlith::commands::audio] warn text\n"), std::string::npos);
    EXPECT_NE(file.find("] [INFO] [vorlith::commands::audio] info text\n"), std::string::npos);
    EXPECT_EQ(file.find("debug text"), std::string::npos);
    EXPECT_EQ(file.find("trace text"), std::string::npos);
    EXPECT_EQ(queue->size(), 0u) << "only Error records become reports";
}

TEST_F(BackendLoggerTest, AppendsToAnExistingFile) {
    logger.log(record(LogLevel::Info, "one"));
    {
        // Opens the same file while the fixture's logger still has it open. The first line must
        // survive, so opening may not truncate. The null queue means this logger has nowhere to
        // put reports.
        BackendLogger second(folder / "nested" / "logs" / "vorlith.log", nullptr, error_fd);
        second.log(record(LogLevel::Info, "two"));
    }
    const std::string file = file_text();
    EXPECT_EQ(count_lines(file), 2u);
    EXPECT_LT(file.find("one"), file.find("two"));
}

TEST_F(BackendLoggerTest, ErrorRecordsBecomeQueuedReports) {
    logger.log(record(LogLevel::Error, "database locked"));
    // Without a module path, file or line, the report has a null stack and null context fields
    // instead of empty text.
    logger.log(LogRecord{.level = LogLevel::Error, .target = "WebKit", .message = "no module"});
    // Closed before popping, so a missing report shows as an empty optional and not as a wait.
    queue->close_sending();
    const std::optional<CrashReportPayload> first = queue->pop();
    const std::optional<CrashReportPayload> second = queue->pop();
    ASSERT_TRUE(first && second);
    // Comparing the dumped text also fixes the order of the keys and which fields appear as null.
    // A new application version has to be entered in both expected texts.
    EXPECT_EQ(
        crash_report_json(*first).dump(),
        R"({"source":"native-log","message":"database locked","stack":"module: vorlith::commands::audio",)"
        R"("appVersion":"0.1.2","platform":"linux","osVersion":null,"arch":"x86_64","locale":null,)"
        R"("userId":null,"userEmail":null,"logs":null,"context":{"file":"src/commands/audio.cpp",)"
        R"("line":42,"module_path":"vorlith::commands::audio","target":"vorlith::commands::audio"}})");
    EXPECT_EQ(crash_report_json(*second).dump(),
              R"({"source":"native-log","message":"no module","stack":null,"appVersion":"0.1.2",)"
              R"("platform":"linux","osVersion":null,"arch":"x86_64","locale":null,"userId":null,)"
              R"("userEmail":null,"logs":null,"context":{"file":null,"line":null,"module_path":null,)"
              R"("target":"WebKit"}})");
}

TEST_F(BackendLoggerTest, FullQueueDropsTheReportButKeepsTheLine) {
    // One record more than the queue holds: with a capacity of 64, the 65th error is refused by
    // the queue but still written to the file.
    for (std::size_t index = 1; index <= ReportQueue::capacity + 1; ++index) {
        logger.log(record(LogLevel::Error, "error " + std::to_string(index)));
    }
    EXPECT_EQ(queue->size(), ReportQueue::capacity);
    const std::string file = file_text();
    EXPECT_EQ(count_lines(file), ReportQueue::capacity + 1);
    EXPECT_NE(file.find("] [ERROR] [vorlith::commands::audio] error 65\n"), std::string::npos);
    queue->close_sending();
    std::string last;
    while (std::optional<CrashReportPayload> next = queue->pop()) {
        last = next->message;
    }
    // The last report drained is number 64, so the newest one was dropped and not the oldest.
    EXPECT_EQ(last, "error 64");
}

TEST_F(BackendLoggerTest, UnopenableFileLeavesStandardErrorOnly) {
    // A regular file where the logs folder should be: the log file cannot be created.
    std::ofstream(folder / "blocked") << "x";
    // The log path runs through a regular file, so no log file can be opened. The logger must
    // still be constructed and go on writing to the descriptor.
    BackendLogger blocked(folder / "blocked" / "vorlith.log", nullptr, error_fd);
    EXPECT_FALSE(blocked.has_file());
    blocked.log(record(LogLevel::Warn, "still visible"));
    EXPECT_NE(error_text().find("[WARN] [vorlith::commands::audio] still visible\n"), std::string::npos);
}

/// Names of this process's threads.
std::vector<std::string> thread_names() {
    std::vector<std::string> names;
    // Linux lists one folder per thread here, and the comm file in it holds the thread's name
    // followed by a newline, which is cut off below.
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::string name = read_text(task.path() / "comm");
        names.push_back(name.substr(0, name.find('\n')));
    }
    return names;
}

// The process-wide logger can be installed once per process: these run in a child process.
TEST(LoggerInstall, WritesUnderHomeAndStartsOneForwarder) {
    TempFolder home;
    // The environment changes stay in the child process. install runs twice and must succeed both
    // times without starting a second forwarder, hence exactly one thread of that name; Linux
    // keeps 15 characters of a thread name, and "vorlith-error-f" is exactly that long. Exit code
    // 2 means installing failed, 3 that the file or the threads were not as expected.
    EXPECT_EXIT(
        {
            ::setenv("HOME", home.path().c_str(), 1);
            ::setenv("BACKEND_URL", "http://127.0.0.1:9", 1);
            if (!install() || !install()) {
                std::exit(2);
            }
            log_warn("installed {}", 1);
            log_debug("hidden {}", 2);
            const fs::path file = home / ".local/share" / application_identifier / "logs/vorlith.log";
            const std::string text = read_text(file);
            const auto names = thread_names();
            const bool one_forwarder = std::count(names.begin(), names.end(), "vorlith-error-f") == 1;
            std::exit(count_lines(text) == 1 &&
                              text.find("] [WARN] [vorlith::logger_test] installed 1\n") !=
                                  std::string::npos &&
                              one_forwarder
                          ? 0
                          : 3);
        },
        ::testing::ExitedWithCode(0), "\\[WARN\\] \\[vorlith::logger_test\\] installed 1\n$");
}

TEST(LoggerInstall, WithoutHomeOnlyStandardError) {
    // Installing must succeed although there is no log path. The comma expression writes the line
    // first and then yields exit code 0, and the anchored pattern demands that this line is all of
    // standard error.
    EXPECT_EXIT(
        {
            ::unsetenv("HOME");
            std::exit(install() && !log_file_path() ? (log_info("no home"), 0) : 2);
        },
        ::testing::ExitedWithCode(0),
        "^\\[[-0-9T:.]+\\+00:00\\] \\[INFO\\] \\[vorlith::logger_test\\] no home\n$");
}

TEST(LoggerInstall, RefusedWhenAnotherLoggerIsRegistered) {
    // The other logger is static so that it is still alive after this block, while it stays
    // registered. Exit code 2 means it could not be registered, 3 that install wrongly succeeded.
    // The error text is printed so that the pattern can check it.
    EXPECT_EXIT(
        {
            static BackendLogger other(std::nullopt, nullptr);
            if (!set_logger(other)) {
                std::exit(2);
            }
            const Result<void> result = install();
            std::fputs(result ? "installed" : result.error().message.c_str(), stderr);
            std::exit(result ? 3 : 0);
        },
        ::testing::ExitedWithCode(0),
        "^attempted to set a logger after the logging system was already initialized$");
}

} // namespace
} // namespace vorlith
