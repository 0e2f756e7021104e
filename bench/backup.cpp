// SPDX-License-Identifier: MIT
// backup_project of a project of 80 files (22 MB: chapter texts and incompressible pictures) through the
// dispatcher, beside `zip -r -6` of the same folder in the same run. Target: at most the time of zip.
#include "commands/backup/backup.hpp"
#include "core/dispatch.hpp"
#include "core/runtime.hpp"

#include "diagnostics/report_sink.hpp"
#include "support/process.hpp"
#include "support/timing.hpp"

#include <fmt/format.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace vorlith;
namespace fs = std::filesystem;

// Both zip and backup_project are timed over this many rounds, so the two medians rest on equally
// many runs.
constexpr int rounds = 5;
constexpr int text_files = 70;
constexpr std::size_t text_bytes = 200'000;
constexpr int picture_files = 10;
// Ten of these make 8,000,000 bytes; with 70 texts of 200,000 bytes, 14,000,000 in all, they give
// the 22 MB project. Changing a count or a size shifts the share of data that deflate can shrink.
constexpr std::size_t picture_bytes = 800'000;
constexpr double target_ratio = 1.0;

/// Generated prose from a small vocabulary, so it compresses as real chapters do.
std::string chapter_text(bench::Lcg& random) {
    constexpr std::array<const char*, 12> words = {"the",  "night", "was",  "dark", "and",   "she",
                                                   "said", "never", "rain", "over", "house", "again"};
    std::string text;
    // The size is tested before a word and its separator go in, so a text can run past text_bytes:
    // from 199,999 bytes, a five-letter word and ".\n\n" end it at 200,007.
    while (text.size() < text_bytes) {
        text += words[random.next() % words.size()];
        text += random.next() % 13 == 0 ? ".\n\n" : " ";
    }
    return text;
}

std::string picture_bytes_of(bench::Lcg& random) {
    std::string bytes(picture_bytes, '\0');
    for (char& byte : bytes) {
        // The cast keeps only the low byte of each draw.
        byte = static_cast<char>(random.next());
    }
    return bytes;
}

std::size_t make_project(const fs::path& project) {
    // One generator with a fixed seed feeds every file in turn, so adding, removing or reordering
    // files changes the contents of those written after them.
    bench::Lcg random(7);
    std::size_t total = 0;
    const auto write = [&](const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        // The stream is a temporary, flushed and closed at the end of this statement, so no file
        // is still open when the timing starts.
        std::ofstream(path, std::ios::binary) << bytes;
        total += bytes.size();
    };
    for (int index = 0; index < text_files; ++index) {
        // Even numbers go to chapters and odd ones to the nested folder: 000.md lands in chapters,
        // 001.md in chapters/scenes, 35 files in each.
        write(project / (index % 2 == 0 ? "chapters" : "chapters/scenes") / fmt::format("{:03}.md", index),
              chapter_text(random));
    }
    for (int index = 0; index < picture_files; ++index) {
        write(project / ".manuscript/covers" / fmt::format("cover-{}.png", index), picture_bytes_of(random));
    }
    return total;
}

} // namespace

int main() {
    const fs::path folder = bench::make_temp_folder();
    const fs::path project = folder / "Novel";
    const std::size_t bytes = make_project(project);

    Runtime runtime(1, 1);
    std::span<const CommandRow> families[1] = {backup_command_rows()};
    Dispatcher dispatcher(families, runtime, diagnostics_sink());
    // destDir lies beside the project, not within it, so earlier backups never become input to
    // later rounds of either side.
    const json args = {{"projectPath", project.string()},
                       {"projectName", "Novel"},
                       {"destDir", (folder / "backups").string()},
                       {"keep", std::uint64_t{1}}};
    // The second "sh" fills $0, which makes the project $1 and the archive $2. The old archive is
    // removed first because zip would otherwise update it instead of building it anew.
    const std::vector<std::string> zip = {"sh",
                                          "-c",
                                          "cd \"$1\" && rm -f \"$2\" && zip -q -r -6 \"$2\" .",
                                          "sh",
                                          project.string(),
                                          (folder / "reference.zip").string()};
    // With -q zip normally prints nothing, so the added 1 keeps the answer above zero.
    const double reference = bench::median_ms(rounds, [&] { return testing::run_tool(zip).size() + 1; });
    const double ours = bench::median_ms(rounds, [&] {
        const Reply reply = dispatcher.call("backup_project", args);
        // A failed backup ends the run, so the time of a failure never enters the median.
        if (!reply.ok) {
            fmt::print(stderr, "backup_project failed: {}\n", reply.value().dump());
            std::exit(1);
        }
        return reply.value().at("bytes").get<std::uint64_t>();
    });
    const double ratio = ours / reference;
    fmt::print("backup_project of {} files, {} bytes: zip -r -6 (reference) {:8.1f} ms   ours {:8.1f} ms   "
               "ratio {:.2f}x  target <= 1.0x: {}\n",
               text_files + picture_files, bytes, reference, ours, ratio,
               ratio <= target_ratio ? "met" : "MISSED");
    fs::remove_all(folder);
    return 0;
}
