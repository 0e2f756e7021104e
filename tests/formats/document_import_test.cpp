// SPDX-License-Identifier: MIT
#include "formats/document_import.hpp"

#include "support/import_documents.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vorlith {
namespace {

using ::testing::StartsWith;
using testing::TempFolder;

TEST(ImportExtension, TakesTheFinalComponentsLastDotInLowerCase) {
    const struct {
        std::string_view path;
        std::string_view extension;
    } cases[] = {
        {"/home/ada/notes.TXT", "txt"},
        {"story.Markdown", "markdown"},
        {"/books/archive.tar.gz", "gz"},
        {"novel.doc", "doc"},
        {"/home/ada/README", ""},
        {"/home/ada/.md", ""},
        {"..md", "md"},
        {"draft.", ""},
        {"/home/ada.d/notes", ""},
        {"folder/book.EPUB/", "epub"},
        {"..", ""},
        {"CAPS.\u0130", "i\u0307"},
        {"bytes.t\xffxt", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(import_extension(row.path), row.extension);
    }
}

TEST(ExtractTextFromFile, ChoosesTheReaderByExtension) {
    const TempFolder folder;
    const std::string text = "\xef\xbb\xbf# Title\r\n\r\n  Kept as it is, *marks* and all.  \n";
    for (const char* name : {"notes.TXT", "story.Markdown", "draft.md"}) {
        SCOPED_TRACE(name);
        testing::write_text(folder / name, text);
        const Result<std::string> read = extract_text_from_file(folder / name);
        ASSERT_TRUE(read) << read.error().message;
        EXPECT_EQ(*read, text);
    }
    for (const auto& [name, extension] :
         std::vector<std::pair<std::string, std::string>>{{"README", ""},
                                                          {".md", ""},
                                                          {"novel.doc", "doc"},
                                                          {"archive.tar.gz", "gz"},
                                                          {"book.odt", "odt"},
                                                          {"script.fountain", "fountain"},
                                                          {"scene.FDX", "fdx"},
                                                          {"paper.tex", "tex"}}) {
        SCOPED_TRACE(name);
        testing::write_text(folder / name, text);
        const Result<std::string> read = extract_text_from_file(folder / name);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().message, "Unsupported file format: " + extension);
    }
}

TEST(ExtractTextFromFile, PlainTextFailsWithTheReadError) {
    const TempFolder folder;
    const std::filesystem::path utf8 = folder / "utf8.txt";
    testing::write_text(utf8, "Caf\u00e9 cr\u00e8me, na\u00efve.\n");
    const std::filesystem::path latin = folder / "latin.txt";
    testing::run_tool(
        {"sh", "-c", "iconv -f UTF-8 -t WINDOWS-1252 \"$0\" > \"$1\"", utf8.string(), latin.string()});

    const Result<std::string> windows = extract_text_from_file(latin);
    ASSERT_FALSE(windows);
    EXPECT_EQ(windows.error().message, "stream did not contain valid UTF-8");
    const Result<std::string> missing = extract_text_from_file(folder / "missing.md");
    ASSERT_FALSE(missing);
    EXPECT_THAT(missing.error().message, StartsWith("cannot read \""));
    EXPECT_THAT(missing.error().message, ::testing::EndsWith("missing.md\": No such file or directory"));
    std::filesystem::create_directory(folder / "chapters.txt");
    const Result<std::string> folder_read = extract_text_from_file(folder / "chapters.txt");
    ASSERT_FALSE(folder_read);
    EXPECT_THAT(folder_read.error().message, ::testing::EndsWith("chapters.txt\": Is a directory"));
}

} // namespace
} // namespace vorlith
