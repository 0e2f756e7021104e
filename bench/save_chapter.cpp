// SPDX-License-Identifier: MIT
// save_chapter_content of a changed 10,000-word chapter, end to end through the dispatcher (database open,
// revision of the old text, retention, file write, row update), beside a bare atomic_write of the same
// bytes measured in the same run. Target: ratio <= 2.0.
//
// The rounds of saves are short, as a writer's saves come between pauses: the database copies its log
// back into its file in the background, and part of that copying falls into the bare rounds. A second
// figure, measured only, times long rounds of saves with no pause, where the save pays the copying too.
#include "commands/manuscript/manuscript.hpp"
#include "commands/project.hpp"
#include "core/dispatch.hpp"
#include "core/runtime.hpp"
#include "utils/fs_atomic.hpp"

#include "diagnostics/report_sink.hpp"
#include "support/timing.hpp"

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
using bench::median;
using bench::microseconds_per_call;

constexpr int rounds = 9;
constexpr int saves_per_round = 30;
constexpr int sustained_rounds = 5;
constexpr int sustained_saves_per_round = 150;
constexpr int words_per_chapter = 10'000;
constexpr int words_per_paragraph = 120;
constexpr double target_ratio = 2.0;

/// A chapter of `words_per_chapter` words with some emphasis; `variant` changes its last word.
std::string chapter_text(int variant) {
    const char* words[] = {"the",   "snow", "had",     "*not*", "stopped", "for",  "three",
                           "days,", "and",  "**the**", "road",  "was",     "gone."};
    std::string text = "# Chapter One\n\n";
    for (int i = 0; i < words_per_chapter - 3; ++i) {
        text += words[i % std::size(words)];
        text += (i + 1) % words_per_paragraph == 0 ? "\n\n" : " ";
    }
    return text + fmt::format("version {}\n", variant);
}

/// The medians of a set of rounds: microseconds per bare write and per save.
struct Figures {
    double bare;
    double saved;
};

/// `count` rounds of `per_round` bare writes, each followed by a round of as many saves, so that drift in
/// the disk's speed touches both alike.
template <class Bare, class Save> Figures measure(int count, int per_round, Bare&& bare, Save&& save) {
    std::vector<double> bare_rounds;
    std::vector<double> save_rounds;
    for (int round = 0; round < count; ++round) {
        bare_rounds.push_back(microseconds_per_call(per_round, bare));
        save_rounds.push_back(microseconds_per_call(per_round, save));
    }
    return {median(bare_rounds), median(save_rounds)};
}

} // namespace

int main() {
    const std::filesystem::path folder = bench::make_temp_folder();
    const std::string project_path = (folder / "book").string();
    Result<Project> project = create_project("Book", project_path);
    if (!project) {
        return 1;
    }
    Result<Chapter> chapter = create_chapter(project->id, project_path, "Chapter One", std::nullopt);
    if (!chapter) {
        return 1;
    }
    Runtime runtime(1, 1);
    std::span<const CommandRow> families[1] = {manuscript_command_rows()};
    Dispatcher dispatcher(families, runtime, diagnostics_sink());
    const std::string texts[2] = {chapter_text(0), chapter_text(1)};
    const auto save = [&](int i) {
        return dispatcher
            .call("save_chapter_content",
                  json{{"chapterId", chapter->id}, {"projectPath", project_path}, {"content", texts[i % 2]}})
            .ok;
    };
    // Reach the steady state of a long-lived chapter: 100 revisions kept, one dropped per save.
    microseconds_per_call(revisions_kept_per_chapter + 2, save);

    const auto bare = [&](int i) {
        return atomic_write(folder / "bare.md", texts[i % 2]).ok();
    };
    const Figures paced = measure(rounds, saves_per_round, bare, save);
    const Figures sustained = measure(sustained_rounds, sustained_saves_per_round, bare, save);
    const double ratio = paced.saved / paced.bare;
    fmt::print("atomic_write of the same bytes (reference)  {:9.1f} us   ({} bytes)\n", paced.bare,
               texts[0].size());
    fmt::print(
        "save_chapter_content, changed text          {:9.1f} us   ratio {:.2f}  target <= {:.1f}: {}\n",
        paced.saved, ratio, target_ratio, ratio <= target_ratio ? "met" : "MISSED");
    fmt::print("saves without pause, {} per round          {:9.1f} us   ratio {:.2f}  (reference {:.1f} us, "
               "measured only)\n",
               sustained_saves_per_round, sustained.saved, sustained.saved / sustained.bare, sustained.bare);

    std::filesystem::remove_all(folder);
    return 0;
}
