// SPDX-License-Identifier: MIT
#include "commands/import/import.hpp"

#include "support/commands.hpp"
#include "support/temp_folder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vorlith {
namespace {

using testing::TempFolder;

// The text comes back unchanged, with its blank line and final line break. `notes.doc` is never
// created, so its error shows that the extension is judged before the file is opened.
TEST(ExtractDocumentText, AnswersTheTextOrTheReadersError) {
    const TempFolder folder;
    testing::write_text(folder / "notes.txt", "First line.\n\nSecond line.\n");
    testing::CommandHarness commands;
    EXPECT_EQ(commands.value("extract_document_text", {{"filePath", (folder / "notes.txt").string()}}),
              "First line.\n\nSecond line.\n");
    EXPECT_EQ(commands.error("extract_document_text", {{"filePath", (folder / "notes.doc").string()}}),
              "Unsupported file format: doc");
    EXPECT_THAT(commands.error("extract_document_text", json::object()),
                ::testing::HasSubstr("missing required key filePath"));
}

TEST(ExtractDocumentText, RefusesAPathHoldingNul) {
    const TempFolder folder;
    testing::write_text(folder / "notes.txt", "text");
    // The NUL is added as a separate string because a literal would end there. Read as a C string,
    // this path names the existing `notes.txt`, while the full string ends in `.md`, so the two
    // readings disagree about the file.
    const std::string path = (folder / "notes.txt").string() + std::string(1, '\0') + ".md";
    const Result<std::string> text = extract_document_text(path);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().message, "Refused filePath: it holds a NUL character");
}

} // namespace
} // namespace vorlith
