// SPDX-License-Identifier: MIT
#include "utils/text_file.hpp"
#include "utils/unicode.hpp"

#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace vorlith {
namespace {

namespace fs = std::filesystem;

void write_bytes(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ReadUtf8File, TextUnchangedAndEachFailureNamed) {
    testing::TempFolder temp;
    const fs::path text = temp.path() / "text.md";
    write_bytes(text, "line\r\nnext \xc3\xa9\n");
    const Result<std::string> read = read_text_file(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, "line\r\nnext \xc3\xa9\n");

    const fs::path missing = temp.path() / "missing.md";
    EXPECT_EQ(read_text_file(missing).error().message,
              "cannot read \"" + missing.string() + "\": No such file or directory");
    const Result<std::optional<std::string>> absent = read_text_file_if_present(missing);
    ASSERT_TRUE(absent);
    EXPECT_FALSE(*absent);

    const struct {
        const char* name;
        const char* bytes;
        bool valid;
    } encodings[] = {
        {"ascii", "plain", true},
        {"four-byte character", "\xf0\x9f\x93\x9d note", true},
        {"stray continuation byte", "a\x80z", false},
        {"overlong slash", "\xc0\xaf", false},
        {"surrogate", "\xed\xa0\x80", false},
        {"truncated sequence", "\xe2\x82", false},
        {"above U+10FFFF", "\xf4\x90\x80\x80", false},
    };
    for (const auto& row : encodings) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(is_valid_utf8(row.bytes), row.valid);
    }
    const fs::path latin1 = temp.path() / "latin1.md";
    write_bytes(latin1, "caf\xe9");
    EXPECT_EQ(read_text_file_if_present(latin1).error().message,
              "cannot read \"" + latin1.string() + "\": stream did not contain valid UTF-8");
    EXPECT_EQ(read_file_bytes(latin1).value(), "caf\xe9");

    EXPECT_EQ(read_text_file_if_present(temp.path()).error().message,
              "cannot read \"" + temp.path().string() + "\": Is a directory");
}

} // namespace
} // namespace vorlith
