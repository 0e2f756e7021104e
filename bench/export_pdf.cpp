// SPDX-License-Identifier: MIT
// export_pdf (A4) and export_print_pdf (6 × 9 in) of the 150,000-word book through the dispatcher (chapter
// files read and parsed, every line laid out, the pages deflated and written), each beside Debian's
// Chromium printing the same book's HTML to PDF headless in the same run, and each file checked by
// qpdf. Target for the English book: at most 1/10 of Chromium's time, qpdf clean. The same book with its
// paragraphs in English, Russian and Japanese in turn (its fonts embedded, shaped and subset) is
// measured beside it.
#include "commands/export/export.hpp"
#include "commands/publishing/publishing.hpp"
#include "core/dispatch.hpp"
#include "core/runtime.hpp"

#include "diagnostics/report_sink.hpp"
#include "support/book.hpp"
#include "support/process.hpp"
#include "support/timing.hpp"

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace vorlith;

constexpr int export_rounds = 9;
constexpr int chromium_rounds = 3;
constexpr double target_ratio = 1.0 / 10.0;

/// "clean" when `qpdf --check` finds neither errors nor warnings in the file.
std::string qpdf_verdict(const std::string& pdf) {
    try {
        testing::run_tool({"qpdf", "--check", pdf});
        return "clean";
    } catch (const std::exception& failure) {
        return fmt::format("NOT CLEAN ({})", failure.what());
    }
}

/// Measures both exports of the book written in `scripts` against Chromium printing its HTML.
void measure(const std::filesystem::path& folder, const char* name, const char* stem,
             bench::BookScripts scripts) {
    const bench::BookProject book = bench::make_book_project(folder / stem, bench::some_emphasis, scripts);
    const std::string markdown = (folder / stem).string() + ".md";
    const std::string html = (folder / stem).string() + ".html";
    const std::size_t markdown_bytes = bench::write_book_markdown(book, markdown);
    testing::run_tool({"pandoc", "-s", "--metadata", "title=Book", "-f", "markdown", "-o", html, markdown});

    Runtime runtime(1, 1);
    std::span<const CommandRow> families[2] = {export_command_rows(), publishing_command_rows()};
    Dispatcher dispatcher(families, runtime, diagnostics_sink());
    fmt::print("{}: {} chapters, {} bytes of Markdown\n", name, book.chapter_texts.size(), markdown_bytes);
    const std::vector<std::string> chromium = {"chromium",
                                               "--headless",
                                               "--no-sandbox",
                                               "--disable-gpu",
                                               "--no-pdf-header-footer",
                                               "--print-to-pdf=" + (folder / "chromium.pdf").string(),
                                               "file://" + html};
    const double reference =
        bench::median_ms(chromium_rounds, [&] { return testing::run_tool(chromium).size(); });
    const json args = {{"projectId", book.id}, {"projectPath", book.path}, {"projectName", "Book"}};
    for (const char* command : {"export_pdf", "export_print_pdf"}) {
        std::string written;
        const double ours = bench::median_ms(export_rounds, [&] {
            const Reply reply = dispatcher.call(command, args);
            written = reply.value().is_string() ? reply.value().get<std::string>() : "";
            return reply.ok;
        });
        const double ratio = ours / reference;
        fmt::print("{:<16} chromium --print-to-pdf (reference) {:8.1f} ms   ours {:7.2f} ms   ratio 1/{:.0f}"
                   "  {}: {}   {} KiB   qpdf --check: {}\n",
                   command, reference, ours, 1.0 / ratio,
                   scripts == bench::BookScripts::Latin ? "target <= 1/10" : "measured only",
                   scripts != bench::BookScripts::Latin ? "-"
                   : ratio <= target_ratio              ? "met"
                                                        : "MISSED",
                   written.empty() ? 0 : std::filesystem::file_size(written) / 1024, qpdf_verdict(written));
    }
}

} // namespace

int main() {
    const std::filesystem::path folder = bench::make_temp_folder();
    measure(folder, "the English book", "latin", bench::BookScripts::Latin);
    measure(folder, "the mixed-script book (English, Russian, Japanese)", "mixed", bench::BookScripts::Mixed);
    std::filesystem::remove_all(folder);
    return 0;
}
