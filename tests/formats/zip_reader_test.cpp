// SPDX-License-Identifier: MIT
#include "formats/zip_reader.hpp"

#include "support/process.hpp"
#include "support/zip_fixture.hpp"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

using testing::TempFolder;
using testing::write_zip;
using testing::zip_variants;

// Checks how ZipArchive opens files, lists and finds entries, and limits how much it will read.
// The two prefixes tell the failing step apart: the first marks a file that cannot be opened, the
// second one that opens but is not a usable archive. Tests go through open_archive and read_error,
// which turn the results into a value or a plain string to compare. Archives come from write_zip
// or, for unusual ones, from a Python script.
constexpr ZipOpenPrefixes prefixes{"open: ", "archive: "};

/// The archive at `path`, which the test expects to open.
ZipArchive open_archive(const std::filesystem::path& path) {
    Result<ZipArchive> archive = ZipArchive::open(path, prefixes);
    if (!archive) {
        // ASSERT macros need a function returning void, so this helper throws instead; GoogleTest
        // reports the exception as a failure of the running test.
        throw std::runtime_error(archive.error().message);
    }
    return std::move(archive).value();
}

/// The error of reading the entry whole, or "read" when it reads.
std::string read_error(const ZipArchive& archive, std::string_view name) {
    Result<ZipEntry> entry = archive.open_entry(name);
    if (!entry) {
        // The added words separate a failure to open the entry from a failure while reading its
        // bytes.
        return "open failed: " + entry.error().message;
    }
    Result<std::string> bytes = entry->read_all();
    return bytes ? "read" : bytes.error().message;
}

TEST(ZipArchive, OpeningFailsWithTheStepsPrefix) {
    const TempFolder folder;
    testing::write_text(folder / "notes.txt", "not an archive");
    const struct {
        const char* name;
        std::filesystem::path path;
        const char* expected;
    } cases[] = {
        {"missing file", folder / "missing.epub", "open: No such file or directory"},
        {"text file", folder / "notes.txt", "archive: Not a zip archive"},
        {"folder", folder.path(), "archive: Operation not supported"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Result<ZipArchive> archive = ZipArchive::open(row.path, prefixes);
        ASSERT_FALSE(archive);
        EXPECT_EQ(archive.error().message, row.expected);
    }
}

TEST(ZipArchive, EntryNamesAreTheOpenableEntriesInDirectoryOrder) {
    const TempFolder folder;
    // The entry with a third value is encrypted with that password. "z" stands before "a" so that
    // a sorted listing would fail the test.
    write_zip(folder / "book.zip", {{"mimetype", "application/epub+zip"},
                                    {"OEBPS/", ""},
                                    {"OEBPS/z.xhtml", "<p>z</p>"},
                                    {"secret.xhtml", "<p>hidden</p>", "password"},
                                    {"a.xhtml", "<p>a</p>"}});
    const ZipArchive archive = open_archive(folder / "book.zip");
    EXPECT_EQ(archive.entry_names(),
              (std::vector<std::string>{"mimetype", "OEBPS/", "OEBPS/z.xhtml", "a.xhtml"}));
    // An entry left out of the listing can still be asked for by name, and then gives the reason
    // it will not open.
    EXPECT_EQ(read_error(archive, "secret.xhtml"), "open failed: No password provided");

    testing::run_tool({"python3", zip_variants, "odd-method", (folder / "odd.zip").string()});
    const ZipArchive odd = open_archive(folder / "odd.zip");
    EXPECT_EQ(odd.entry_names(), std::vector<std::string>{"plain.xhtml"});
    EXPECT_EQ(read_error(odd, "odd.xhtml"), "open failed: Compression method not supported");
}

TEST(ZipArchive, EntriesOpenByExactNameOnly) {
    const TempFolder folder;
    write_zip(folder / "book.zip", {{"Text/ch1.xhtml", "<p>one</p>"}});
    const ZipArchive archive = open_archive(folder / "book.zip");
    Result<ZipEntry> entry = archive.open_entry("Text/ch1.xhtml");
    ASSERT_TRUE(entry);
    const Result<std::string> bytes = entry->read_all();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, "<p>one</p>");
    // Lookup is case-sensitive: "text/" does not find "Text/".
    EXPECT_EQ(read_error(archive, "text/ch1.xhtml"), "open failed: No such file");
    // The name is 14 characters, a zero byte and ".png", 19 in all. The length is given because a
    // view built from the pointer alone would stop at the zero byte; a lookup that did the same
    // would wrongly find the chapter.
    EXPECT_EQ(read_error(archive, std::string_view("Text/ch1.xhtml\0.png", 19)), "open failed: No such file");
}

// A small archive must not make the reader hold more than the limit, whether the entry declares its size
// honestly or not.
TEST(ZipArchive, EntriesAboveTheCapAreRefused) {
    const TempFolder folder;
    for (const char* kind : {"declared-size", "inflating"}) {
        SCOPED_TRACE(kind);
        const std::filesystem::path path = folder / (std::string(kind) + ".zip");
        testing::run_tool({"python3", zip_variants, kind, path.string()});
        // The file stays below 1 MiB, so the refusal comes from the entry's unpacked size and not
        // from the size of the archive.
        ASSERT_LT(std::filesystem::file_size(path), 1u << 20);
        EXPECT_EQ(read_error(open_archive(path), "big.xhtml"), entry_too_large);
    }
}

TEST(ZipArchive, TheReadLimitCoversAllEntriesTogether) {
    const TempFolder folder;
    write_zip(folder / "book.zip", {{"a.xhtml", std::string(600, 'a')},
                                    {"b.xhtml", std::string(600, 'b')},
                                    {"empty.xhtml", ""},
                                    {"c.xhtml", std::string(300, 'c')}});
    // With a limit of 1000, the first read of "a" leaves 400. Both 600-byte reads that follow are
    // refused, even of "a", since reading an entry again counts again. The empty entry needs
    // nothing, and "c" still fits, so the refused reads have not used up the rest. That leaves
    // 100, too little for "c" a second time. The order of the reads is therefore part of the test.
    const Result<ZipArchive> archive = ZipArchive::open(folder / "book.zip", prefixes, 1000);
    ASSERT_TRUE(archive);
    EXPECT_EQ(read_error(*archive, "a.xhtml"), "read");
    EXPECT_EQ(read_error(*archive, "b.xhtml"), entry_too_large);
    EXPECT_EQ(read_error(*archive, "a.xhtml"), entry_too_large);
    EXPECT_EQ(read_error(*archive, "empty.xhtml"), "read");
    EXPECT_EQ(read_error(*archive, "c.xhtml"), "read");
    EXPECT_EQ(read_error(*archive, "c.xhtml"), entry_too_large);
}

} // namespace
} // namespace vorlith
