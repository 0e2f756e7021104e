// SPDX-License-Identifier: MIT
// export_epub of the 150,000-word book through the dispatcher (chapter files read and parsed, the chapter
// documents rendered, the package deflated in memory and written), beside pandoc writing an EPUB from the
// same Markdown in the same run, and epubcheck's verdict on the book written. Target: at most 1/20 of
// pandoc's time, no error or warning from epubcheck.
#include "commands/publishing/publishing.hpp"
#include "core/dispatch.hpp"
#include "core/runtime.hpp"

#include "diagnostics/report_sink.hpp"
#include "support/book.hpp"
#include "support/epub_readback.hpp"
#include "support/process.hpp"
#include "support/timing.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <filesystem>
#include <string>

namespace {

using namespace vorlith;

constexpr int export_rounds = 9;
constexpr int pandoc_rounds = 3;
constexpr double target_ratio = 1.0 / 20.0;

} // namespace

int main() {
    const std::filesystem::path folder = bench::make_temp_folder();
    const bench::BookProject book = bench::make_book_project(folder / "book");
    const std::string source = (folder / "book.md").string();
    const std::size_t markdown_bytes = bench::write_book_markdown(book, source);

    Runtime runtime(1, 1);
    std::span<const CommandRow> families[1] = {publishing_command_rows()};
    Dispatcher dispatcher(families, runtime, diagnostics_sink());
    fmt::print("the book: {} chapters, {} bytes of Markdown\n", book.chapter_texts.size(), markdown_bytes);
    const std::vector<std::string> pandoc = {
        "pandoc", "-f", "markdown", "-o", (folder / "book.epub").string(), source};
    const double reference =
        bench::median_ms(pandoc_rounds, [&] { return testing::run_tool(pandoc).size(); });
    const json args = {{"projectId", book.id}, {"projectPath", book.path}, {"projectName", "Book"}};
    Reply last;
    const double ours = bench::median_ms(export_rounds, [&] {
        last = dispatcher.call("export_epub", args);
        return last.ok;
    });
    const double ratio = ours / reference;
    fmt::print("export_epub  pandoc -o book.epub (reference) {:8.1f} ms   ours {:7.2f} ms   ratio 1/{:.0f}"
               "  target <= 1/20: {}\n",
               reference, ours, 1.0 / ratio, ratio <= target_ratio ? "met" : "MISSED");
    if (!last.ok) {
        fmt::print("export_epub failed: {}\n", last.value().dump());
    } else {
        const std::vector<std::string> findings =
            testing::epubcheck_findings(last.value().get<std::string>());
        fmt::print("epubcheck on our book: {}\n", findings.empty()
                                                      ? "no errors, no warnings"
                                                      : fmt::format("{}", fmt::join(findings, ", ")));
    }
    std::filesystem::remove_all(folder);
    return 0;
}
