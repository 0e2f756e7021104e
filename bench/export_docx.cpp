// SPDX-License-Identifier: MIT
// export_docx of the 150,000-word book through the dispatcher, in the plain layout and in the standard
// manuscript format (chapter files read and parsed, the document laid out, the package deflated and
// written), each beside pandoc writing a DOCX from the same Markdown in the same run. Target: at most 1/20
// of pandoc's time.
#include "commands/export/export.hpp"
#include "core/dispatch.hpp"
#include "core/runtime.hpp"

#include "diagnostics/report_sink.hpp"
#include "support/book.hpp"
#include "support/process.hpp"
#include "support/timing.hpp"

#include <fmt/format.h>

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
    std::span<const CommandRow> families[1] = {export_command_rows()};
    Dispatcher dispatcher(families, runtime, diagnostics_sink());
    fmt::print("the book: {} chapters, {} bytes of Markdown\n", book.chapter_texts.size(), markdown_bytes);
    const std::vector<std::string> pandoc = {
        "pandoc", "-f", "markdown", "-o", (folder / "book.docx").string(), source};
    const double reference =
        bench::median_ms(pandoc_rounds, [&] { return testing::run_tool(pandoc).size(); });
    for (const json& preset : {json(nullptr), json("manuscript")}) {
        const json args = {{"projectId", book.id},
                           {"projectPath", book.path},
                           {"projectName", "Book"},
                           {"preset", preset},
                           {"authorName", "Ann Smith"}};
        const double ours =
            bench::median_ms(export_rounds, [&] { return dispatcher.call("export_docx", args).ok; });
        const double ratio = ours / reference;
        fmt::print(
            "export_docx {:<10} pandoc -o book.docx (reference) {:8.1f} ms   ours {:7.2f} ms   ratio 1/{:.0f}"
            "  target <= 1/20: {}\n",
            preset.is_null() ? "plain" : "manuscript", reference, ours, 1.0 / ratio,
            ratio <= target_ratio ? "met" : "MISSED");
    }
    std::filesystem::remove_all(folder);
    return 0;
}
