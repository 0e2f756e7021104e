// SPDX-License-Identifier: MIT
// export_markdown, export_text and export_rtf of the 150,000-word book through the dispatcher (database
// open, chapter files read and parsed, document rendered and written), each beside pandoc writing the same
// format from the same Markdown in the same run. Target: at most 1/20 of pandoc's time.
#include "commands/export/export.hpp"
#include "core/dispatch.hpp"
#include "core/runtime.hpp"

#include "diagnostics/report_sink.hpp"
#include "support/book.hpp"
#include "support/process.hpp"
#include "support/timing.hpp"

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace vorlith;

constexpr int export_rounds = 9;
constexpr int pandoc_rounds = 3;
// Written with floating-point operands, since 1 / 20 in integers would be 0 and no export could
// meet it.
constexpr double target_ratio = 1.0 / 20.0;

// Pairs one export command with the pandoc writer for the same format; standalone decides whether
// pandoc gets -s.
struct Format {
    const char* command;
    const char* pandoc_writer;
    bool standalone;
};

} // namespace

int main() {
    const std::filesystem::path folder = bench::make_temp_folder();
    // The book and its Markdown are made once, before any timing, and all three formats read the
    // same source.
    const bench::BookProject book = bench::make_book_project(folder / "book");
    const std::string source = (folder / "book.md").string();
    const std::size_t markdown_bytes = bench::write_book_markdown(book, source);

    Runtime runtime(1, 1);
    std::span<const CommandRow> families[1] = {export_command_rows()};
    Dispatcher dispatcher(families, runtime, diagnostics_sink());
    const json args = {{"projectId", book.id}, {"projectPath", book.path}, {"projectName", "Book"}};
    fmt::print("the book: {} chapters, {} bytes of Markdown\n", book.chapter_texts.size(), markdown_bytes);
    // Only RTF asks for a standalone document: without -s pandoc writes a fragment that lacks the
    // RTF header, which would not be a complete file to compare with.
    for (const Format format : {Format{"export_markdown", "markdown", false},
                                Format{"export_text", "plain", false}, Format{"export_rtf", "rtf", true}}) {
        // The output name has no extension pandoc could tell the format from, so -t must name the
        // writer. Each format overwrites the same file.
        std::vector<std::string> pandoc = {
            "pandoc", "-f", "markdown", "-t", format.pandoc_writer, "-o", (folder / "pandoc.out").string(),
            source};
        if (format.standalone) {
            // Pandoc accepts options after the input file, so appending here is enough.
            pandoc.emplace_back("-s");
        }
        const double reference =
            bench::median_ms(pandoc_rounds, [&] { return testing::run_tool(pandoc).size(); });
        const double ours =
            bench::median_ms(export_rounds, [&] { return dispatcher.call(format.command, args).ok; });
        // The ratio is printed inverted: 2,000 ms for pandoc and 50 ms for ours give 0.025, shown
        // as 1/40, which meets the limit of 0.05.
        const double ratio = ours / reference;
        fmt::print(
            "{:<16} pandoc -t {:<9} (reference) {:8.1f} ms   ours {:7.2f} ms   ratio 1/{:.0f}  target <= "
            "1/20: {}\n",
            format.command, format.pandoc_writer, reference, ours, 1.0 / ratio,
            ratio <= target_ratio ? "met" : "MISSED");
    }
    std::filesystem::remove_all(folder);
    return 0;
}
