// SPDX-License-Identifier: MIT
// Documents of every importable format, imported through the vorlith-devhost executable.
#include "support/devhost_session.hpp"
#include "support/import_documents.hpp"
#include "support/pdf_files.hpp"
#include "support/process.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorlith::testing {
namespace {

using ::testing::HasSubstr;

// Writes one document for each format into a temporary folder, starts the devhost and posts each
// path to `extract_document_text`, then compares the status and the text that come back. The
// simple formats are written in place; others come from helpers and Python scripts, so the test
// needs python3 with reportlab. Refused documents go through the same table, with status 400 and
// the error as their text.
const std::string zip_variants = std::string(VORLITH_FIXTURES) + "/formats/zip_variants.py";

/// A script for a one-page PDF holding one sentence.
constexpr const char* pdf_script = "import sys\n"
                                   "from reportlab.pdfgen import canvas\n"
                                   "page = canvas.Canvas(sys.argv[1])\n"
                                   "page.drawString(72, 720, 'The river froze in the winter.')\n"
                                   "page.save()\n";

TEST(DevhostImport, ImportsEveryFormatThroughTheBridge) {
    TempFolder home;
    const TempFolder folder;
    // Starts with a UTF-8 byte order mark and uses CRLF line ends. The table expects the same
    // bytes back, so plain text and Markdown are passed on without any clean-up.
    const std::string text = "\xef\xbb\xbf# Notes\r\n\r\nKept as it is.\n";
    for (const char* name : {"notes.txt", "notes.md", "notes.markdown"}) {
        write_text(folder / name, text);
    }
    write_text(folder / "page.html", "<html><body><p>Hello &amp; <b>world</b></p></body></html>");
    write_text(folder / "page.htm", "<p>Short <i>page</i></p>");
    make_import_document(folder, "rtf", "document.rtf");
    make_import_document(folder, "docx", "document.docx");
    make_import_document(folder, "epub3", "book.epub");
    const std::filesystem::path open_document = make_import_document(folder, "odt", "document.odt");
    // The script gets the path of the ODT file as its input, so that document has to be made
    // first.
    run_tool({"python3", zip_variants, "pages-index", open_document.string(),
              (folder / "document.pages").string()});
    write_reportlab_pdf(folder.path(), "paper", pdf_script);
    // The file exists, so its refusal comes from the extension and not from a failed read.
    write_text(folder / "novel.doc", "text");

    DevhostSession host(home.path());
    ASSERT_TRUE(host.started()) << host.announcement();
    const auto import = [&](const std::string& name) {
        const auto [status, answer] =
            host.post("extract_document_text", nlohmann::json{{"filePath", (folder / name).string()}}.dump());
        // An answer that is not a string becomes an empty one, so the row fails in its matcher
        // instead of throwing here.
        return std::make_pair(status, answer.is_string() ? answer.get<std::string>() : std::string());
    };

    // The RTF and DOCX rows expect the extracted text to begin with these three lines and leave
    // the rest open.
    const std::string ferry_lines =
        fmt::format("{}\n{}\n{}\n", import_heading, import_sentence, import_link_line);
    // A plain string in the last column has to match the whole text, while `StartsWith` and
    // `HasSubstr` check a part of it.
    const struct {
        const char* name;
        int status;
        ::testing::Matcher<std::string> text;
    } cases[] = {
        {"notes.txt", 200, text},
        {"notes.md", 200, text},
        {"notes.markdown", 200, text},
        {"page.html", 200, "Hello & world"},
        {"page.htm", 200, "Short page"},
        {"document.rtf", 200, ::testing::StartsWith(ferry_lines)},
        {"document.docx", 200, ::testing::StartsWith(ferry_lines)},
        {"book.epub", 200, HasSubstr(std::string(import_link_line))},
        {"document.pages", 200, HasSubstr(" Visit the harbour site today. ")},
        {"paper.pdf", 200, "The river froze in the winter."},
        {"novel.doc", 400, "Unsupported file format: doc"},
        {"missing.docx", 400, "Failed to read DOCX: No such file or directory"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto [status, answer] = import(row.name);
        EXPECT_EQ(status, row.status);
        EXPECT_THAT(answer, row.text);
    }
}

} // namespace
} // namespace vorlith::testing
