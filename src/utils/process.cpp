// SPDX-License-Identifier: MIT
#include "utils/process.hpp"

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

// Starts programs with posix_spawnp and collects their output and exit status. spawn_child ties
// the child's standard output to a pipe and gives the pid and the read end to a ChildProcess,
// which owns both; -1 in a field means nothing is left to reap or close. Output must be read
// before wait, which closes the pipe. spawn_detached leaves its child to a waiting thread instead.
extern char** environ;

namespace vorlith {

namespace {

constexpr std::size_t read_chunk = 64 * 1024;

/// Starts `argv` with `actions` applied in the child: 0 or the errno of the failure.
int start(const std::vector<std::string>& argv, const posix_spawn_file_actions_t& actions, pid_t& pid) {
    // The pointers borrow the strings of `argv`, which outlive the call; a null pointer must end
    // the array.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    return ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
}

/// The failure to start `argv`'s program.
Error start_error(const std::vector<std::string>& argv, int error_number) {
    return fail(fmt::format("cannot start \"{}\": {}", argv[0], std::strerror(error_number)));
}

} // namespace

ChildProcess::ChildProcess(pid_t pid, int output) : m_pid(pid), m_output(output) {}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)), m_output(std::exchange(other.m_output, -1)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    // The child held so far is ended first, or its pid and descriptor would be lost; on
    // self-assignment that would kill the very child to keep.
    if (this != &other) {
        kill();
        m_pid = std::exchange(other.m_pid, -1);
        m_output = std::exchange(other.m_output, -1);
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    kill();
}

int ChildProcess::wait() {
    // Closed before waiting: a child stuck writing to a full pipe then gets an error or SIGPIPE,
    // where it could otherwise block forever.
    if (m_output >= 0) {
        ::close(m_output);
        m_output = -1;
    }
    if (m_pid < 0) {
        return -1;
    }
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Once reaped, the pid may be reused, so it is forgotten; a second wait returns -1.
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::kill() {
    // A pid of -1 would make kill signal every process the caller may signal, so an empty object
    // must not reach it.
    if (m_pid >= 0) {
        ::kill(m_pid, SIGKILL);
    }
    wait();
}

Result<ChildProcess> spawn_child(const std::vector<std::string>& argv, int input) {
    if (argv.empty()) {
        return fail("cannot start a process without a program");
    }
    int pipe_ends[2];
    // O_CLOEXEC keeps both ends out of other children, where a stray write end would hold off the
    // end of file. The copy dup2 makes on standard output lacks the flag and survives exec.
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
        return fail(fmt::format("cannot start \"{}\": {}", argv[0], std::strerror(errno)));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) {
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    }
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int started = start(argv, actions, pid);
    // The parent's own write end is closed next, or read_to_end would never see the end of the
    // output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    if (started != 0) {
        ::close(pipe_ends[0]);
        return start_error(argv, started);
    }
    return ChildProcess(pid, pipe_ends[0]);
}

Result<void> spawn_detached(const std::vector<std::string>& argv) {
    if (argv.empty()) {
        return fail("cannot start a process without a program");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int started = start(argv, actions, pid);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        return start_error(argv, started);
    }
    // The pid is captured by value because the function returns while the thread still waits.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return {};
}

std::string read_to_end(int fd) {
    std::string output;
    std::array<char, read_chunk> chunk{};
    for (;;) {
        const ssize_t count = ::read(fd, chunk.data(), chunk.size());
        // errno counts only when read returned -1: an interrupted read is tried again, another
        // error returns what was gathered.
        if (count > 0) {
            output.append(chunk.data(), static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            return output;
        }
    }
}

std::optional<std::string> run_capturing_output(const std::vector<std::string>& argv) {
    Result<ChildProcess> child = spawn_child(argv);
    if (!child) {
        return std::nullopt;
    }
    // The end comes only once descendants that inherited the pipe have closed it as well.
    std::string output = read_to_end(child->output());
    child->wait();
    return output;
}

} // namespace vorlith
