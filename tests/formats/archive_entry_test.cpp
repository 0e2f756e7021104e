// SPDX-License-Identifier: MIT
#include "formats/archive_entry.hpp"

#include "support/process.hpp"
#include "support/zip_fixture.hpp"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

using testing::TempFolder;
using testing::zip_variants;

TEST(ReadZipEntry, TextOrLatin1AndTheStepsErrors) {
    const TempFolder folder;
    testing::write_zip(folder / "book.zip", {{"latin1.xhtml", "\x63\x61\x66\xE9"},
                                             {"utf8.xhtml", "caf\u00e9 \u2014"},
                                             {"secret.xhtml", "x", "password"}});
    testing::run_tool({"python3", zip_variants, "inflating", (folder / "bomb.zip").string()});
    const Result<ZipArchive> archive = ZipArchive::open(folder / "book.zip", {"", ""});
    const Result<ZipArchive> bomb = ZipArchive::open(folder / "bomb.zip", {"", ""});
    ASSERT_TRUE(archive && bomb);
    const struct {
        const char* name;
        const ZipArchive& archive;
        const char* entry;
        bool ok;
        const char* expected;
    } cases[] = {
        {"bytes that are not UTF-8 read as Latin-1", *archive, "latin1.xhtml", true, "caf\u00e9"},
        {"UTF-8 kept", *archive, "utf8.xhtml", true, "caf\u00e9 \u2014"},
        {"no such entry", *archive, "missing.xhtml", false, "Cannot open 'missing.xhtml': No such file"},
        {"encrypted entry", *archive, "secret.xhtml", false,
         "Cannot open 'secret.xhtml': No password provided"},
        {"entry above the cap", *bomb, "big.xhtml", false, "Cannot read 'big.xhtml': entry too large"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Result<std::string> text = read_zip_entry(row.archive, row.entry);
        ASSERT_EQ(text.ok(), row.ok);
        EXPECT_EQ(text ? *text : text.error().message, row.expected);
    }
}

TEST(FindEntryName, ExactThenCaseThenPercentEscapes) {
    const std::vector<std::string> names = {"OEBPS/Text/Ch 1.xhtml",
                                            "OEBPS/text/ch 1.xhtml",
                                            "OEBPS/Text/Ch2.xhtml",
                                            "A%2.xhtml",
                                            "caf\u00c3\u00a9.xhtml",
                                            "tab\t.xhtml",
                                            "tail\x04"};
    const struct {
        const char* name;
        const char* wanted;
        std::optional<std::string> expected;
    } cases[] = {
        {"exact name wins over an earlier case match", "OEBPS/text/ch 1.xhtml", "OEBPS/text/ch 1.xhtml"},
        {"first name equal in lower case", "oebps/TEXT/CH 1.XHTML", "OEBPS/Text/Ch 1.xhtml"},
        {"escape of a space", "OEBPS/Text/Ch%201.xhtml", "OEBPS/Text/Ch 1.xhtml"},
        {"escaped and in other case", "OEBPS/TEXT/CH%201.XHTML", "OEBPS/Text/Ch 1.xhtml"},
        {"hex digits of either case", "OEBPS%2fText%2FCh2.xhtml", "OEBPS/Text/Ch2.xhtml"},
        {"a + before the digits", "tab%+9.xhtml", "tab\t.xhtml"},
        {"escape cut short at the end", "tail%4", "tail\x04"},
        {"an escape that is no number stays", "A%2.x%68tml", "A%2.xhtml"},
        {"each escape one character, not UTF-8", "caf%C3%A9.xhtml", "caf\u00c3\u00a9.xhtml"},
        {"nothing to decode", "Ch 1.xhtml", std::nullopt},
        {"nothing similar", "OEBPS/Text/Ch%203.xhtml", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(find_entry_name(names, row.wanted), row.expected);
    }
    EXPECT_EQ(find_entry_name(std::vector<std::string>{"caf\u00e9.xhtml"}, "caf%C3%A9.xhtml"), std::nullopt);
}

} // namespace
} // namespace vorlith
