// SPDX-License-Identifier: MIT
#include "support/gui/restart.hpp"

#include "support/gui/x11_windows.hpp"
#include "support/process.hpp"
#include "support/wait.hpp"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace vorlith::testing {

// Tells a program restarted from a replaced file from one still running the old file. Executing in
// place keeps the process id, so the inode behind the process's exe link is compared with that of
// the file now at the path.
ino_t inode_of(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

void copy_program(const std::filesystem::path& from, const std::filesystem::path& to) {
    run_tool({"strip", "--strip-debug", "-o", to.string(), from.string()});
}

bool wait_for_restart(pid_t pid, const std::filesystem::path& program) {
    const std::filesystem::path running = "/proc/" + std::to_string(pid) + "/exe";
    const std::vector<std::string> window{"Vorlith — Novel Writing Software"};
    return eventually([&] {
        // The titles must match as a whole list, so an additional window keeps the wait going.
        return is_running(pid) && inode_of(running) == inode_of(program) &&
               top_level_window_titles() == window;
    });
}

} // namespace vorlith::testing
