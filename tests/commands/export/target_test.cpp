// SPDX-License-Identifier: MIT
#include "commands/export/export.hpp"

#include "support/fixed_clock.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

namespace fs = std::filesystem;

// Spaces and slashes are replaced one for one, so two spaces give two underscores and nothing is
// trimmed at the ends. Tabs, dots and accented letters stay as they are.
TEST(ExportTarget, NameRuleWithTheClock) {
    testing::TempFolder folder;
    // It is not handed to export_target, yet the time stamp in every expected name is its instant,
    // so it has to be set up before the calls.
    const testing::FixedClock clock(testing::example_instant());
    const struct {
        const char* name;
        const char* project_name;
        const char* extension;
        const char* file_name;
    } cases[] = {
        {"one space", "My Novel", "md", "My_Novel_20261124_111000.md"},
        {"two spaces", "My  Novel", "txt", "My__Novel_20261124_111000.txt"},
        {"leading and trailing spaces", " Novel ", "rtf", "_Novel__20261124_111000.rtf"},
        {"slash", "Part/One", "md", "Part_One_20261124_111000.md"},
        {"tabs, dots, case and letters kept", "Été\t2.0 X", "md", "Été\t2.0_X_20261124_111000.md"},
    };
    // Neither "missing" nor "book" exists, so the first row makes export_target create the whole
    // chain of folders. The later rows find the folder already there, which must not count as an
    // error.
    const fs::path project = folder / "missing" / "book";
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Result<fs::path> target = export_target(project.string(), row.project_name, row.extension);
        ASSERT_TRUE(target) << target.error().message;
        EXPECT_EQ(*target, project / "exports" / row.file_name);
        EXPECT_TRUE(fs::is_directory(project / "exports"));
    }
}

TEST(ExportTarget, TimeIsUtcWithTwoDigitFields) {
    testing::TempFolder folder;
    using namespace std::chrono;
    // The month, day, hour, minute and second all have one digit, so each needs a leading zero.
    // The 999 ms are cut off, not rounded up: the name ends in 05, not 06.
    const testing::FixedClock clock(sys_days{2027y / 1 / 2} + 3h + 4min + 5s + 999ms);
    Result<fs::path> target = export_target(folder.path().string(), "B", "md");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->filename(), "B_20270102_030405.md");
}

TEST(ExportTarget, FileInTheWayOfTheFolderFails) {
    testing::TempFolder folder;
    // A regular file takes the name that the exports folder needs.
    testing::write_text(folder / "exports", "not a folder");
    Result<fs::path> target = export_target(folder.path().string(), "Book", "md");
    ASSERT_FALSE(target);
    EXPECT_EQ(target.error().message,
              "cannot create folder \"" + (folder / "exports").string() + "\": Not a directory");
}

} // namespace
} // namespace vorlith
