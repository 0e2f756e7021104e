// SPDX-License-Identifier: MIT
// search_project over a generated 150,000-word project of 60 chapters (italic and bold runs, 34 scene
// breaks), for a common word (stopped by the 500-hit cap) and a rare one (a full scan), through the
// dispatcher; beside `grep -c` over the same chapter files in the same run. Target: under 35 ms.
#include "commands/manuscript/manuscript.hpp"
#include "commands/project.hpp"
#include "core/dispatch.hpp"
#include "core/runtime.hpp"
#include "diagnostics/report_sink.hpp"
#include "utils/fs_atomic.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace vorlith;

constexpr int rounds = 9;
constexpr int chapters = 60;
constexpr int words_per_chapter = 2'500;
constexpr int words_per_paragraph = 100;
constexpr int chapters_with_scene_break = 34;
constexpr double target_ms = 35.0;

/// One chapter's text: a heading, paragraphs with emphasis, a scene break in the first 34 chapters and
/// the rare word "quillwort" once in every tenth chapter.
std::string chapter_text(int number) {
    // "the" stands twice among these 16 words, so a chapter of 2,500 words holds 313 of them (156
    // full turns and one more), and two chapters already pass 500.
    const char* words[] = {"the", "wind", "*moved*", "over", "the",   "frozen",  "lake", "and",
                           "she", "felt", "**its**", "cold", "teeth", "through", "her",  "coat."};
    std::string text = fmt::format("# Chapter {}\n\n", number + 1);
    for (int i = 0; i < words_per_chapter; ++i) {
        // The break falls before word index 1,250, in the middle of a paragraph; the blank line in
        // front ends that paragraph, since "---" right under text would make it a Markdown
        // heading.
        if (i == words_per_chapter / 2 && number < chapters_with_scene_break) {
            text += "\n\n---\n\n";
        }
        // Word index 833 gives way to the rare word in chapter numbers 0, 10, 20, 30, 40 and 50,
        // so the book holds six of them.
        text += (number % 10 == 0 && i == words_per_chapter / 3) ? "quillwort" : words[i % std::size(words)];
        text += (i + 1) % words_per_paragraph == 0 ? "\n\n" : " ";
    }
    return text;
}

// Times one call of `work`, which must answer true: a failed step ends the benchmark, so that its
// time never enters a median.
template <class Work> double milliseconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    if (!work()) {
        std::fprintf(stderr, "benchmark step failed\n");
        std::exit(1);
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count();
}

// Takes its own copy, so sorting leaves the caller's rounds in order. `figures` must not be empty;
// with 9 rounds the answer is the fifth smallest.
double median(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

} // namespace

int main() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlith-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so `pattern` names the new folder only
    // after this call.
    if (::mkdtemp(pattern.data()) == nullptr) {
        return 1;
    }
    const std::filesystem::path folder = pattern;
    const std::string project_path = (folder / "book").string();
    Result<Project> project = create_project("Book", project_path);
    if (!project) {
        return 1;
    }
    std::string grep_files;
    for (int number = 0; number < chapters; ++number) {
        Result<Chapter> chapter =
            create_chapter(project->id, project_path, fmt::format("Chapter {}", number + 1), std::nullopt);
        if (!chapter || !atomic_write(folder / "book" / chapter->file_path, chapter_text(number))) {
            return 1;
        }
        // The quotes keep a path with spaces as one shell argument.
        grep_files += " '" + (folder / "book" / chapter->file_path).string() + "'";
    }
    Runtime runtime(1, 1);
    std::span<const CommandRow> families[1] = {manuscript_command_rows()};
    Dispatcher dispatcher(families, runtime, diagnostics_sink());
    for (const char* word : {"the", "quillwort"}) {
        const json args = {{"projectId", project->id},
                           {"projectPath", project_path},
                           {"query", word},
                           {"caseSensitive", false},
                           {"wholeWord", true}};
        Reply searched_reply;
        // -i and -w mirror `caseSensitive` false and `wholeWord` true. grep counts matching lines,
        // not hits, and has no cap, so it reads each file to its end even for the common word.
        const std::string grep = fmt::format("grep -c -i -w {}{} > /dev/null", word, grep_files);
        std::vector<double> grep_rounds;
        std::vector<double> search_rounds;
        for (int round = 0; round < rounds; ++round) {
            // grep exits with 0 only if some file matched. The figure includes starting the shell
            // and grep; alternating with the searches lets drift in the machine's speed touch
            // both.
            grep_rounds.push_back(milliseconds([&] { return std::system(grep.c_str()) == 0; }));
            search_rounds.push_back(milliseconds([&] {
                searched_reply = dispatcher.call("search_project", args);
                return searched_reply.ok;
            }));
        }
        // Counts the hits of the last round, whose reply outlives the loop.
        const std::size_t hits = searched_reply.ok ? searched_reply.value().size() : 0;
        const double reference = median(grep_rounds);
        const double searched = median(search_rounds);
        fmt::print("\"{}\": grep -c over the chapter files (reference) {:7.2f} ms\n", word, reference);
        // The verdict is only printed: a missed target still exits with 0.
        fmt::print("\"{}\": search_project, {} hits                 {:7.2f} ms   ratio {:.1f}  target < "
                   "{:.0f} ms: {}\n",
                   word, hits, searched, searched / reference, target_ms,
                   searched < target_ms ? "met" : "MISSED");
    }
    std::filesystem::remove_all(folder);
    return 0;
}
