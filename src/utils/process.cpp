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
#include <unistd.h>
#include <utility>

extern char** environ;

namespace vorlith {

namespace {

constexpr std::size_t read_chunk = 64 * 1024;

/// Builds the child's descriptors and starts it; the pipe's write end is the caller's to close.
int start(const std::vector<std::string>& argv, int input, int output, pid_t& pid) {
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) {
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    }
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int started = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return started;
}

} // namespace

ChildProcess::ChildProcess(pid_t pid, int output) : m_pid(pid), m_output(output) {}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)), m_output(std::exchange(other.m_output, -1)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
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
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::kill() {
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
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
        return fail(fmt::format("cannot start \"{}\": {}", argv[0], std::strerror(errno)));
    }
    pid_t pid = -1;
    const int started = start(argv, input, pipe_ends[1], pid);
    ::close(pipe_ends[1]);
    if (started != 0) {
        ::close(pipe_ends[0]);
        return fail(fmt::format("cannot start \"{}\": {}", argv[0], std::strerror(started)));
    }
    return ChildProcess(pid, pipe_ends[0]);
}

std::string read_to_end(int fd) {
    std::string output;
    std::array<char, read_chunk> chunk{};
    for (;;) {
        const ssize_t count = ::read(fd, chunk.data(), chunk.size());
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
    std::string output = read_to_end(child->output());
    child->wait();
    return output;
}

} // namespace vorlith
