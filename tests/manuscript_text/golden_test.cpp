// SPDX-License-Identifier: MIT
// Golden files: each folder under fixtures/manuscript_text holds a stored file (input.md) and what the
// text model makes of it: blocks.txt (rendered blocks, one a line), plain.txt and words.txt. Each
// expected file ends in one line feed that is not part of the expected text.
#include "manuscript_text/manuscript_text.hpp"

#include "support/render_blocks.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vorlith {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << "cannot open " << path;
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::string read_expected(const fs::path& path) {
    std::string text = read_file(path);
    EXPECT_TRUE(text.ends_with('\n')) << path << " must end in a line feed";
    if (text.ends_with('\n')) {
        text.pop_back();
    }
    return text;
}

TEST(TextModelGolden, StoredFilesToBlocksPlainTextAndWords) {
    const fs::path root = fs::path(VORLITH_FIXTURES) / "manuscript_text";
    int cases = 0;
    for (const auto& entry : fs::directory_iterator(root)) {
        if (!entry.is_directory()) {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string());
        ++cases;
        const std::string input = read_file(entry.path() / "input.md");
        EXPECT_TRUE(testing::same_rendering(testing::render_blocks(parse_blocks(input), "\n"),
                                            read_expected(entry.path() / "blocks.txt")));
        EXPECT_TRUE(testing::same_rendering(manuscript_to_plain_text(input),
                                            read_expected(entry.path() / "plain.txt")));
        EXPECT_EQ(std::to_string(count_body_words(input)), read_expected(entry.path() / "words.txt"));
    }
    EXPECT_GE(cases, 2);
}

} // namespace
} // namespace vorlith
