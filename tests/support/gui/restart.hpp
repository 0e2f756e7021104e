// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace vorlith::testing {

/// The inode of the file at `path`, 0 when there is none: a file renamed over it has another.
ino_t inode_of(const std::filesystem::path& path);

/// Copies the program `from` to `to` without its debugging sections: the same program in a tenth of the
/// bytes, which an update test signs, serves, downloads and compares.
void copy_program(const std::filesystem::path& from, const std::filesystem::path& to);

/// Waits until the process `pid` has started itself again in place from the file now at `program` and shows
/// its window on the test's display; false once `wait_limit` has passed.
bool wait_for_restart(pid_t pid, const std::filesystem::path& program);

} // namespace vorlith::testing
