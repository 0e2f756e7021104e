// SPDX-License-Identifier: MIT
// Small measuring helpers shared by the benchmarks.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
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

/// Where measured work leaves its answer, so that the compiler cannot drop the work.
inline volatile std::size_t result_sink = 0;

/// Milliseconds spent by one run of `work()`, whose answer goes to `result_sink`.
template <class Work> double once_ms(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    result_sink = result_sink + static_cast<std::size_t>(work());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// The middle figure of a set of rounds.
inline double median(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

/// The median of `rounds` runs of `once_ms(work)`.
template <class Work> double median_ms(int rounds, Work&& work) {
    std::vector<double> figures;
    for (int round = 0; round < rounds; ++round) {
        figures.push_back(once_ms(work));
    }
    return median(std::move(figures));
}

/// A deterministic number sequence, so that every run measures the same generated text.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : m_state(seed) {}

    std::uint32_t next() {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }

private:
    std::uint32_t m_state;
};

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
