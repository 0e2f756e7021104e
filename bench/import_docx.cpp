// SPDX-License-Identifier: MIT
// The DOCX import of the 150,000-word book as pandoc writes it: extract_docx beside pandoc's own reading of
// the same file (`pandoc -f docx -t plain`), measured in the same run. Target: at most 1/10 of pandoc's time.
#include "formats/docx.hpp"

#include "support/book.hpp"
#include "support/process.hpp"
#include "support/timing.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace vorlith;

// Generates a Markdown book, has pandoc turn it into a DOCX in a temporary folder, then times two
// readers of that one file: extract_docx in this process and a pandoc run, whose figure includes
// starting the tool. The conversion comes first and stays outside both figures. Each timed lambda
// leaves its text size in an outer variable for the report. A missed target is only printed; the
// exit status stays 0.
constexpr int our_rounds = 9;
constexpr int pandoc_rounds = 3;
constexpr double target_ratio = 0.1;

} // namespace

int main() {
    const std::filesystem::path folder = bench::make_temp_folder();
    const std::filesystem::path source = folder / "book.md";
    const std::filesystem::path book = folder / "book.docx";
    std::string markdown;
    for (const std::string& chapter : bench::generate_book()) {
        markdown += chapter + "\n";
    }
    testing::write_text(source, markdown);
    testing::run_tool({"pandoc", "-f", "markdown", "-t", "docx", source.string(), "-o", book.string()});
    // Read now, because the folder is already removed when the report is printed.
    const auto book_bytes = std::filesystem::file_size(book);

    std::size_t characters = 0;
    const double ours = bench::median_ms(our_rounds, [&] {
        const Result<std::string> text = extract_docx(book);
        // A failed import ends the run with status 1, so no ratio is printed for text that was not
        // extracted.
        if (!text) {
            fmt::print(stderr, "extract_docx failed: {}\n", text.error().message);
            std::exit(1);
        }
        characters = text->size();
        return characters;
    });
    std::size_t pandoc_characters = 0;
    const double reference = bench::median_ms(pandoc_rounds, [&] {
        pandoc_characters = testing::run_tool({"pandoc", "-f", "docx", "-t", "plain", book.string()}).size();
        return pandoc_characters;
    });
    std::filesystem::remove_all(folder);

    // Below 1 means extract_docx is faster: 40 ms against 500 ms gives 0.08, which meets the 0.1
    // target.
    const double ratio = ours / reference;
    fmt::print("DOCX import: the 150,000-word book, {} bytes of DOCX\n", book_bytes);
    fmt::print("  pandoc -f docx -t plain (reference)  {:8.1f} ms  {} bytes of text\n", reference,
               pandoc_characters);
    fmt::print("  extract_docx                         {:8.1f} ms  {} bytes of text  ratio {:.3f}\n", ours,
               characters, ratio);
    fmt::print("  target <= {:.2f}x pandoc: {}\n", target_ratio, ratio <= target_ratio ? "met" : "MISSED");
    return 0;
}
