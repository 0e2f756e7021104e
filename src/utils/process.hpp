// SPDX-License-Identifier: MIT
#pragma once

// Child processes started from an argument vector (never through a shell), read through a pipe.

#include "core/result.hpp"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vorlith {

/// A started child whose standard output is the read end of a pipe. Going away, it ends (SIGKILL) and
/// reaps a child that is still running, so no child outlives its owner or stays a zombie.
class ChildProcess {
public:
    ChildProcess(pid_t pid, int output);
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    /// The read end of the pipe on the child's standard output.
    int output() const { return m_output; }

    /// Waits for the child to end: its exit status, or -1 when a signal ended it.
    int wait();

    /// Ends the child at once (SIGKILL) and reaps it.
    void kill();

private:
    pid_t m_pid = -1;
    int m_output = -1;
};

/// Starts `argv` (the program searched on PATH unless it names a path) with the caller's environment. Its
/// standard output goes to a pipe and its standard error is discarded; its standard input reads
/// `input` when that is not -1, else it is the caller's. Fails when the pipe or the start fails.
Result<ChildProcess> spawn_child(const std::vector<std::string>& argv, int input = -1);

/// Starts `argv` (searched on PATH like `spawn_child`) with the caller's environment and standard output
/// and error, its standard input empty, and leaves it running: a thread of its own reaps it when it ends,
/// so it never stays a zombie. Fails when the start fails.
Result<void> spawn_detached(const std::vector<std::string>& argv);

/// Everything left to read from `fd`, up to its end or a read error.
std::string read_to_end(int fd);

/// Runs `argv` as `spawn_child` does, to its end: its standard output, or none when it cannot be started.
/// The exit status is not looked at.
std::optional<std::string> run_capturing_output(const std::vector<std::string>& argv);

} // namespace vorlith
