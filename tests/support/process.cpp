// SPDX-License-Identifier: MIT
#include "support/process.hpp"

#include "support/wait.hpp"
#include "utils/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

// Starts programs for the tests, reads their output through pipes and watches or ends them through
// signals and /proc. The starting functions share one wrapper around posix_spawnp, and the piped
// variants first prepare the redirections that the child applies before it runs. A caller gets a
// bare pid and descriptor back, so it must close the descriptor itself and reap the child with one
// of the waiting functions. Tools that simply run to their end go through a separate path that
// does both reading and waiting.
extern char** environ;

namespace vorlith::testing {

namespace {

// The names carry their "=", so a prefix match hits the whole variable name: "HOME=/root" is
// replaced, while "HOMEPAGE=x" passes through.
bool is_replaced_variable(std::string_view entry) {
    for (const std::string_view name :
         {"HOME=", "XDG_DATA_HOME=", "XDG_CACHE_HOME=", "XDG_CONFIG_HOME=", "DBUS_SESSION_BUS_ADDRESS=",
          "WAYLAND_DISPLAY=", "VORLITH_AUTOMATION=", "GDK_BACKEND=", "NO_AT_BRIDGE="}) {
        if (entry.starts_with(name)) {
            return true;
        }
    }
    return false;
}

// Builds the two null-terminated pointer arrays that posix_spawnp expects. The pointers borrow
// from `argv` and `environment`, which outlive the call; the const_casts only satisfy its
// signature.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const posix_spawn_file_actions_t* actions) {
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& entry : environment) {
        env.push_back(const_cast<char*>(entry.c_str()));
    }
    env.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), env.data()) != 0) {
        throw std::runtime_error("cannot start " + argv[0]);
    }
    return pid;
}

/// Starts `argv` with `piped` (standard output or error) going to a pipe, and standard error to
/// `error_file` when there is one.
ChildProcess spawn_piped(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         int piped, const std::filesystem::path* error_file) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
        throw std::runtime_error("cannot create a pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], piped);
    // The child drops its copy of the read end, so the parent is the pipe's only reader.
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    if (error_file != nullptr) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file->c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    const pid_t pid = spawn(argv, environment, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end: while it stayed open, a reader would never see end of
    // file, even after the child had ended.
    close(pipe_fds[1]);
    return ChildProcess{pid, pipe_fds[0]};
}

} // namespace

std::vector<std::string> application_environment(const std::filesystem::path& home, bool automation) {
    for (const char* folder : {".local/share", ".cache", ".config"}) {
        std::filesystem::create_directories(home / folder);
    }
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!is_replaced_variable(*entry)) {
            environment.emplace_back(*entry);
        }
    }
    // Added after the inherited values were filtered out, so none of these names occurs twice with
    // conflicting values.
    environment.push_back("HOME=" + home.string());
    environment.push_back("XDG_DATA_HOME=" + (home / ".local/share").string());
    environment.push_back("XDG_CACHE_HOME=" + (home / ".cache").string());
    environment.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
    environment.emplace_back("GDK_BACKEND=x11");
    environment.emplace_back("NO_AT_BRIDGE=1");
    if (automation) {
        environment.emplace_back("VORLITH_AUTOMATION=1");
    }
    return environment;
}

pid_t spawn_process(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    return spawn(argv, environment, nullptr);
}

ChildProcess spawn_with_output(const std::vector<std::string>& argv,
                               const std::vector<std::string>& environment, Output output) {
    return spawn_piped(argv, environment, output == Output::Standard ? STDOUT_FILENO : STDERR_FILENO,
                       nullptr);
}

ChildProcess spawn_with_output(const std::vector<std::string>& argv,
                               const std::vector<std::string>& environment,
                               const std::filesystem::path& error_file) {
    return spawn_piped(argv, environment, STDOUT_FILENO, &error_file);
}

std::string run_tool(const std::vector<std::string>& argv) {
    auto child = spawn_child(argv);
    if (!child) {
        throw std::runtime_error(argv[0] + " could not be started: " + child.error().message);
    }
    // Read before waiting: a tool that writes more than the pipe holds blocks until someone reads,
    // and waiting first would then never return.
    std::string output = read_to_end(child->output());
    const int status = child->wait();
    if (status != 0) {
        throw std::runtime_error(argv[0] + " exited with status " + std::to_string(status));
    }
    return output;
}

// Takes one byte at a time so that nothing beyond the newline is consumed and the next call starts
// on the next line. The time limit covers the whole line, not each byte. A partial line is dropped
// at end or time-out, and a blank line also gives an empty string.
std::string read_line(int fd, int timeout_ms) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd watch{fd, POLLIN, 0};
        // With a limit of 500 ms and 120 ms spent, poll gets 380. The check for zero or less comes
        // first because poll takes a negative time-out as waiting forever.
        if (left.count() <= 0 || poll(&watch, 1, static_cast<int>(left.count())) <= 0) {
            return {};
        }
        char c = 0;
        if (read(fd, &c, 1) != 1) {
            return {};
        }
        if (c == '\n') {
            return line;
        }
        line.push_back(c);
    }
}

namespace {

/// The state letter and parent of a process from /proc/PID/stat; state 0 when it is gone.
std::pair<char, pid_t> state_and_parent(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(file, text);
    // The name in parentheses may hold spaces: the fields after it start at the last ')'.
    const std::size_t close = text.rfind(')');
    // A process that is gone leaves the text empty, so no parenthesis is found.
    if (close == std::string::npos) {
        return {'\0', 0};
    }
    std::istringstream fields(text.substr(close + 1));
    char state = '\0';
    pid_t parent = 0;
    // From "42 (my app) S 7 ..." this reads state 'S' and parent 7.
    fields >> state >> parent;
    return {state, parent};
}

} // namespace

std::vector<pid_t> descendants(pid_t ancestor) {
    std::vector<std::pair<pid_t, pid_t>> parents;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // /proc also holds entries that are not processes; only all-digit names may reach stoi.
        if (!name.empty() &&
            std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            const pid_t pid = std::stoi(name);
            parents.emplace_back(pid, state_and_parent(pid).second);
        }
    }
    std::vector<pid_t> found{ancestor};
    // Walks breadth-first over a list that grows as it goes, hence the index instead of iterators.
    // With 20 under 10 and 30 under 20, the list goes from 10 to 10, 20 to 10, 20, 30, and the
    // ancestor is removed at the end.
    for (std::size_t index = 0; index < found.size(); ++index) {
        for (const auto& [pid, parent] : parents) {
            if (parent == found[index]) {
                found.push_back(pid);
            }
        }
    }
    found.erase(found.begin());
    return found;
}

std::string process_name(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(file, name);
    return name;
}

bool is_running(pid_t pid) {
    const char state = state_and_parent(pid).first;
    // A zombie keeps its /proc entry until its parent reaps it, so the state has to be checked as
    // well as the entry.
    return state != '\0' && state != 'Z' && state != 'X';
}

void terminate(pid_t pid) {
    // kill treats 0 and negative numbers as process groups or as every process it may signal, and
    // -1 is the pid of a default ChildProcess.
    if (pid <= 0) {
        return;
    }
    kill(pid, SIGTERM);
    wait_for_exit(pid);
}

void end_process(pid_t pid) {
    constexpr auto term_limit = std::chrono::seconds(30);
    if (pid <= 0 || kill(pid, SIGTERM) != 0) {
        return;
    }
    // waitpid works only on our own children, so the end is observed through /proc instead.
    if (!eventually([&] { return !is_running(pid); }, term_limit)) {
        kill(pid, SIGKILL);
        eventually([&] { return !is_running(pid); });
    }
}

int wait_for_exit(pid_t pid) {
    int status = 0;
    // Also -1 when waitpid itself fails, as for a process that is not our child or was already
    // reaped.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace vorlith::testing
