// SPDX-License-Identifier: MIT
#pragma once

#include "support/temp_folder.hpp"

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vorlith::testing {

/// The environment a test runs the application in: its own HOME and XDG folders (created here), no
/// session bus (so parallel instances stay apart), the X11 display of the test runner, and automation
/// switched on when asked.
std::vector<std::string> application_environment(const std::filesystem::path& home, bool automation);

/// Starts `argv` with `environment`; throws when it cannot be started.
pid_t spawn_process(const std::vector<std::string>& argv, const std::vector<std::string>& environment);

/// A started process and the read end of a pipe holding its standard output.
struct ChildProcess {
    pid_t pid = -1;
    int stdout_fd = -1;
};

/// Which output of a child process a pipe carries.
enum class Output { Standard, Error };

/// Starts `argv` with `environment`, its standard output (or error) going to a pipe.
ChildProcess spawn_with_output(const std::vector<std::string>& argv,
                               const std::vector<std::string>& environment, Output output = Output::Standard);

/// Starts `argv` with `environment`, its standard output going to a pipe and its standard error to the file
/// `error_file` (created, or emptied), which a test reads whenever it likes without ever holding the process.
ChildProcess spawn_with_output(const std::vector<std::string>& argv,
                               const std::vector<std::string>& environment,
                               const std::filesystem::path& error_file);

/// Runs a tool by `argv` (pandoc, python3, ...) with this process's environment to its end and returns its
/// standard output. Throws when it cannot be started or does not exit with status 0.
std::string run_tool(const std::vector<std::string>& argv);

/// Reads one line (without its newline) from `fd`, waiting at most `timeout_ms`; empty at end or time-out.
std::string read_line(int fd, int timeout_ms);

/// Every process below `ancestor` in the process tree (children, their children, ...).
std::vector<pid_t> descendants(pid_t ancestor);

/// The short name of a process (its "comm"), empty when it is gone.
std::string process_name(pid_t pid);

/// True while `pid` runs (it exists and is not a zombie).
bool is_running(pid_t pid);

/// Ends a process with SIGTERM and reaps it.
void terminate(pid_t pid);

/// Ends a process that is not a child of ours (one a driver started) with SIGTERM, or SIGKILL when it has
/// not ended in time, and returns once it is gone.
void end_process(pid_t pid);

/// Waits for a process to end and returns its exit status (-1 when a signal ended it).
int wait_for_exit(pid_t pid);

} // namespace vorlith::testing
