// SPDX-License-Identifier: MIT
#include "commands/publishing/publishing.hpp"

#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

namespace fs = std::filesystem;

TEST(GetBookMetadata, NoFileIsNoRecordAndFaultsAreErrors) {
    const testing::TempFolder project;
    const std::string path = project.path().string();
    const fs::path file = project / ".manuscript" / "metadata.json";

    Result<std::optional<BookMetadata>> read = get_book_metadata("id", path);
    ASSERT_TRUE(read);
    EXPECT_FALSE(*read) << "no .manuscript folder";

    testing::write_text(file, "{\"author\": \"Jane\"}");
    read = get_book_metadata("id", path);
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().message.starts_with("Failed to parse metadata: missing field `title`"))
        << read.error().message;

    testing::write_text(file, "\xff");
    read = get_book_metadata("id", path);
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().message.starts_with("cannot read \"" + file.string() + "\""))
        << read.error().message;

    fs::remove(file);
    fs::create_directory(file);
    read = get_book_metadata("id", path);
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().message.starts_with("cannot read ")) << read.error().message;
}

} // namespace
} // namespace vorlith
