// SPDX-License-Identifier: MIT
// Memory of the desktop program with the book open, under Xvfb; figures only, nothing asserted.
//
// The real `vorlith` is driven through WebKitWebDriver with the window tests' helpers (`WebDriverSession`,
// which starts the program and finds it below the driver, and the interface steps), so the book is opened
// the way a writer opens it: the benchmark's 150,000-word book is made on disk by the commands, put in the
// guest's recent projects through the native command the page calls, and opened from the project screen,
// its first chapter in the editor. Once the editor shows the whole chapter and the figures have settled,
// the proportional set size (`Pss` of /proc/PID/smaps_rollup) of the program and of every process below it
// (WebKit's web and network processes, any others) is printed with the total, each process's figure also
// split into anonymous, file-backed and shared memory. The reference, measured the same way in the same
// run: the same desktop window (this executable, started by the driver with VORLITH_MEMORY_REFERENCE=1)
// showing an empty page of the vorlith:// scheme. The file-backed part is shared with every process that
// maps the same libraries, other programs' WebKit processes too, so it shrinks while others run.
// Targets: every process together at most 80 MB over the reference, the program's own process at most 80
// MB (1 MB = 1,000,000 bytes).
//
//   bench_memory                                 runs everything and prints the figures
//   VORLITH_MEMORY_REFERENCE=1 bench_memory      the reference window (started by the run)
#include "support/book.hpp"
#include "support/gui/interface_steps.hpp"
#include "support/gui/webdriver.hpp"
#include "support/reference_window.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace vorlith;

constexpr const char* reference_variable = "VORLITH_MEMORY_REFERENCE";
constexpr double target_over_reference_mb = 80.0;
constexpr double target_program_mb = 80.0;
constexpr int closing_word_count = 8;
constexpr auto editor_limit = std::chrono::minutes(2);
constexpr auto element_limit = std::chrono::seconds(60);
// The figures count once two readings two seconds apart differ by less than 1 %, or after a minute.
constexpr auto settle_pause = std::chrono::seconds(2);
constexpr int settle_readings = 30;
constexpr double settled_change = 0.01;

/// The `Pss` lines of a process's smaps_rollup, in KiB: the whole and its anonymous, file-backed and shared
/// memory parts.
struct Pss {
    long total = 0;
    long anon = 0;
    long file = 0;
    long shmem = 0;
};

struct ProcessMemory {
    std::string name;
    pid_t pid;
    Pss pss;
};

double megabytes(long kib) {
    return static_cast<double>(kib) * 1024.0 / 1e6;
}

/// The process's PSS; none when the process is gone or unreadable.
std::optional<Pss> read_pss(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    const std::pair<std::string_view, long Pss::*> fields[] = {{"Pss:", &Pss::total},
                                                               {"Pss_Anon:", &Pss::anon},
                                                               {"Pss_File:", &Pss::file},
                                                               {"Pss_Shmem:", &Pss::shmem}};
    Pss pss;
    bool found = false;
    std::string line;
    while (std::getline(rollup, line)) {
        for (const auto& [label, field] : fields) {
            if (line.starts_with(label)) {
                pss.*field = std::stol(line.substr(label.size()));
                found = true;
            }
        }
    }
    return found ? std::optional<Pss>(pss) : std::nullopt;
}

/// The file name of the program a process runs (WebKitWebProcess, not its truncated "comm").
std::string program_name(pid_t pid) {
    std::error_code error;
    const std::filesystem::path exe =
        std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    return error ? testing::process_name(pid) : exe.filename().string();
}

/// The application and every process below it, with their PSS.
std::vector<ProcessMemory> program_memory(pid_t application) {
    std::vector<pid_t> pids{application};
    const std::vector<pid_t> children = testing::descendants(application);
    pids.insert(pids.end(), children.begin(), children.end());
    std::vector<ProcessMemory> figures;
    for (const pid_t pid : pids) {
        if (const std::optional<Pss> pss = read_pss(pid)) {
            figures.push_back({program_name(pid), pid, *pss});
        }
    }
    return figures;
}

long total_kib(const std::vector<ProcessMemory>& figures) {
    long total = 0;
    for (const ProcessMemory& figure : figures) {
        total += figure.pss.total;
    }
    return total;
}

/// The program's figures once the work that follows loading (checking, layout, collection) has quietened.
std::vector<ProcessMemory> settled_memory(pid_t application) {
    std::vector<ProcessMemory> last = program_memory(application);
    for (int reading = 0; reading < settle_readings; ++reading) {
        std::this_thread::sleep_for(settle_pause);
        std::vector<ProcessMemory> now = program_memory(application);
        const double change = std::abs(static_cast<double>(total_kib(now) - total_kib(last)));
        last = std::move(now);
        if (change < settled_change * static_cast<double>(total_kib(last))) {
            break;
        }
    }
    return last;
}

/// Waits up to `editor_limit` for the JavaScript expression `condition` (each `wait_until` gives up after 15
/// s).
bool wait_long(testing::WebDriverSession& driver, const std::string& condition) {
    const auto deadline = std::chrono::steady_clock::now() + editor_limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (driver.wait_until(condition)) {
            return true;
        }
    }
    return false;
}

/// Words the editor shows once the whole chapter is in it: the start of its last paragraph, without the
/// emphasis marks.
std::string closing_words(const std::string& chapter) {
    std::string plain;
    for (const char c : chapter) {
        if (c != '*') {
            plain += c;
        }
    }
    std::string found;
    std::size_t start = 0;
    while (start < plain.size()) {
        const std::size_t end = std::min(plain.find("\n\n", start), plain.size());
        std::istringstream words(plain.substr(start, end - start));
        std::string word;
        std::string opening;
        int count = 0;
        while (count < closing_word_count && words >> word) {
            opening += (count++ == 0 ? "" : " ") + word;
        }
        if (count == closing_word_count) {
            found = opening;
        }
        start = end + 2;
    }
    return found;
}

/// The real program with the book's project open and its first chapter shown whole in the editor.
std::vector<ProcessMemory> measure_with_book(const bench::BookProject& book) {
    testing::WebDriverSession driver(VORLITH_BINARY);
    driver.wait_for_page(testing::start_page);
    testing::add_guest_recent_project(driver, "Book", book.path);
    testing::continue_as_guest(driver);
    // The machine may be loaded: the project screen and the book's chapter list get more time.
    driver.set_implicit_wait(element_limit);
    driver.click(driver.find_element("[data-recent-path='" + book.path + "']"));
    driver.click(driver.find_element_by_xpath("//*[@data-chapter-title][.='Chapter 1']"));
    const std::string shown = "document.querySelector('.editor-input')?.textContent.includes(" +
                              json(closing_words(book.chapter_texts.front())).dump() + ") === true";
    if (!wait_long(driver, shown)) {
        throw std::runtime_error("the editor never showed the book's first chapter");
    }
    return settled_memory(driver.application_pid());
}

/// This executable's reference window with its empty page, started by the driver as the program is.
std::vector<ProcessMemory> measure_reference(const std::string& self) {
    testing::WebDriverSession driver(self, {std::string(reference_variable) + "=1"});
    driver.wait_for_page(testing::start_page);
    return settled_memory(driver.application_pid());
}

void print_figures(const std::vector<ProcessMemory>& figures) {
    for (const ProcessMemory& figure : figures) {
        const Pss& pss = figure.pss;
        fmt::print("  {:<24} pid {:<8} {:8.1f} MB   anonymous {:.1f}, file {:.1f}, shared {:.1f}\n",
                   figure.name, figure.pid, megabytes(pss.total), megabytes(pss.anon), megabytes(pss.file),
                   megabytes(pss.shmem));
    }
}

const char* verdict(double figure, double target) {
    return figure <= target ? "met" : "MISSED";
}

int run_everything(const std::string& self) {
    const testing::TempFolder books;
    const bench::BookProject book = bench::make_book_project(books / "Book");
    const std::vector<ProcessMemory> with_book = measure_with_book(book);
    const std::vector<ProcessMemory> reference = measure_reference(self);

    const double reference_mb = megabytes(total_kib(reference));
    const double book_mb = megabytes(total_kib(with_book));
    fmt::print("PSS, the same window showing an empty vorlith:// page (reference)\n");
    print_figures(reference);
    fmt::print("  {:<37} {:8.1f} MB\n", "all processes", reference_mb);
    fmt::print("PSS, vorlith with the 150,000-word book open (60 chapters, chapter 1 in the editor)\n");
    print_figures(with_book);
    const double over_mb = book_mb - reference_mb;
    fmt::print("  {:<37} {:8.1f} MB   {:+.1f} MB over the reference   target <= +{:.0f} MB: {}\n",
               "all processes", book_mb, over_mb, target_over_reference_mb,
               verdict(over_mb, target_over_reference_mb));
    const double program_mb = megabytes(with_book.front().pss.total);
    fmt::print("  {:<37} {:8.1f} MB   the reference window's {:.1f} MB   target <= {:.0f} MB: {}\n",
               "the program's own process", program_mb, megabytes(reference.front().pss.total),
               target_program_mb, verdict(program_mb, target_program_mb));
    return 0;
}

} // namespace

int main() {
    return vorlith::bench::reference_window_main("bench_memory", reference_variable, run_everything);
}
