// SPDX-License-Identifier: MIT
// Saving a 60,000-character chapter with atomic_write, beside a bare write + fsync + rename of the same bytes
// measured in the same run (target: ratio <= 1.1); and the cost of opening an already migrated project
// database (target: under 1 ms), beside a bare SQLite open and first read of the same file.
#include "db/sqlite.hpp"
#include "utils/fs_atomic.hpp"

#include "support/timing.hpp"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace vorlith;
using bench::median;
using bench::microseconds_per_call;

constexpr int rounds = 9;
constexpr int saves_per_round = 40;
constexpr int opens_per_round = 200;
constexpr std::size_t chapter_characters = 60'000;
constexpr double target_ratio = 1.1;
constexpr double target_open_ms = 1.0;

std::string chapter_text() {
    const std::string sentence = "The snow had not stopped for three days, and the road was gone. ";
    std::string text = "# Chapter One\n\n";
    while (text.size() < chapter_characters) {
        text += sentence;
    }
    text.resize(chapter_characters);
    return text;
}

bool bare_write(const std::filesystem::path& target, const std::string& text) {
    const std::filesystem::path temporary = target.string() + ".tmp";
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return false;
    }
    const bool written = ::write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                         ::fsync(descriptor) == 0;
    ::close(descriptor);
    return written && std::rename(temporary.c_str(), target.c_str()) == 0;
}

/// A bare SQLite open of the same file with its first read (which loads the schema), then close.
bool bare_open(const std::string& path) {
    sqlite3* handle = nullptr;
    const bool opened =
        sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_exec(handle, "SELECT 1 FROM projects LIMIT 0", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(handle);
    return opened;
}

} // namespace

int main() {
    const std::filesystem::path folder = bench::make_temp_folder();
    const std::string text = chapter_text();

    // Rounds alternate between the two so that drift in the disk's speed touches both alike.
    std::vector<double> bare_rounds;
    std::vector<double> atomic_rounds;
    for (int round = 0; round < rounds; ++round) {
        bare_rounds.push_back(microseconds_per_call(
            saves_per_round, [&](int) { return bare_write(folder / "bare.md", text); }));
        atomic_rounds.push_back(microseconds_per_call(
            saves_per_round, [&](int) { return atomic_write(folder / "chapter.md", text).ok(); }));
    }
    const double bare = median(bare_rounds);
    const double atomic = median(atomic_rounds);
    const double ratio = atomic / bare;
    fmt::print("write + fsync + rename (reference)  {:9.1f} us\n", bare);
    fmt::print("atomic_write, 60,000 characters     {:9.1f} us   ratio {:.2f}  target <= {:.1f}: {}\n",
               atomic, ratio, target_ratio, ratio <= target_ratio ? "met" : "MISSED");

    const std::string database = db::project_database_path((folder / "book").string());
    if (!db::Database::open(database).ok()) {
        return 1;
    }
    std::vector<double> bare_open_rounds;
    std::vector<double> open_rounds;
    for (int round = 0; round < rounds; ++round) {
        bare_open_rounds.push_back(
            microseconds_per_call(opens_per_round, [&](int) { return bare_open(database); }));
        open_rounds.push_back(
            microseconds_per_call(opens_per_round, [&](int) { return db::Database::open(database).ok(); }));
    }
    const double bare_open_us = median(bare_open_rounds);
    const double open_us = median(open_rounds);
    fmt::print("sqlite3_open + first read (reference) {:7.1f} us\n", bare_open_us);
    fmt::print("Database::open, migrated file       {:9.1f} us   ratio {:.2f}  target < {:.0f} ms: {}\n",
               open_us, open_us / bare_open_us, target_open_ms,
               open_us < target_open_ms * 1000 ? "met" : "MISSED");

    std::filesystem::remove_all(folder);
    return 0;
}
