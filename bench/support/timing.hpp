// SPDX-License-Identifier: MIT
// Small measuring helpers shared by the benchmarks.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace vorlith::bench {

/// Mean time of one call over `repeats` calls of `work(i)`; a step that returns false ends the benchmark.
template <class Work> double microseconds_per_call(int repeats, Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) {
        if (!work(i)) {
            std::fprintf(stderr, "benchmark step failed\n");
            std::exit(1);
        }
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / repeats;
}

/// The middle figure of a set of rounds.
inline double median(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

/// A fresh folder under the system's temporary folder; the benchmark ends when it cannot be made.
inline std::filesystem::path make_temp_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlith-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

} // namespace vorlith::bench
