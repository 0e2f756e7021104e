// SPDX-License-Identifier: MIT
#include "formats/zip_writer.hpp"

#include "core/json.hpp"
#include "support/process.hpp"
#include "support/temp_folder.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace vorlith {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

/// Each entry as python's zipfile reads it, with its data's CRC checked against zlib.
constexpr const char* zip_dump_script = R"PY(
import json, sys, zipfile, zlib
with zipfile.ZipFile(sys.argv[1]) as archive:
    entries = []
    for info in archive.infolist():
        data = archive.read(info)
        entries.append({'name': info.filename, 'method': info.compress_type, 'crc_ok': info.CRC == zlib.crc32(data),
                        'size': len(data), 'extra': len(info.extra), 'host': info.create_system,
                        'version': info.create_version, 'mode': info.external_attr >> 16, 'time': list(info.date_time),
                        'utf8_flag': bool(info.flag_bits & 0x800), 'descriptor_flag': bool(info.flag_bits & 0x8)})
    local_extra = []
    raw = open(sys.argv[1], 'rb').read()
    for info in archive.infolist():
        local_extra.append(int.from_bytes(raw[info.header_offset + 28:info.header_offset + 30], 'little'))
print(json.dumps({'entries': entries, 'local_extra': local_extra}))
)PY";

// Zip's DOS time field counts in steps of two seconds, so an even second comes back unchanged.
// Being two seconds before midnight UTC, the time would also show a different date in a zone ahead
// of UTC if it were converted.
const sys_seconds modified = sys_days{2026y / 11 / 24} + 23h + 59min + 58s;

struct Entry {
    ZipEntryInfo info;
    std::string bytes;
};

// Between them the entries cover a stored one, a long repetitive one, an executable mode, no data
// at all, and a name outside ASCII. Fields not named keep the defaults of ZipEntryInfo, which the
// tests then compare against.
std::vector<Entry> sample_entries() {
    return {
        {{.name = "mimetype", .deflate = false, .modified = modified}, "application/epub+zip"},
        {{.name = "text/chapter.txt", .modified = modified}, std::string(5000, 'a') + "end"},
        {{.name = "run.sh", .mode = S_IFREG | 0755, .modified = modified}, "#!/bin/sh\n"},
        {{.name = "empty", .modified = modified}, ""},
        {{.name = "Kapitel/Straße.md", .mode = S_IFREG | 0600, .modified = modified}, "ß"},
    };
}

// Stops at the first entry that fails and passes its error on. finish must come last, as it
// completes the archive; without it readers find no directory of entries.
Result<void> add_all(ZipWriter& writer, const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
        if (Result<void> added = writer.add(entry.info, entry.bytes); !added) {
            return added;
        }
    }
    return writer.finish();
}

/// The sample written through the descriptor sink or the buffer sink, as a file either way.
fs::path write_sample(const testing::TempFolder& folder, bool through_buffer) {
    const fs::path path = folder / (through_buffer ? "buffer.zip" : "file.zip");
    if (through_buffer) {
        // The writer fills this string by reference, so it is declared first and outlives the
        // writer.
        std::string buffer;
        Result<ZipWriter> writer = ZipWriter::to_buffer(buffer);
        EXPECT_TRUE(writer && add_all(*writer, sample_entries()));
        // The buffer is saved only after add_all has finished the archive.
        testing::write_text(path, buffer);
        return path;
    }
    // The test opens the descriptor and closes it itself, after finish has run.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Result<ZipWriter> writer = ZipWriter::to_file(descriptor);
    EXPECT_TRUE(writer && add_all(*writer, sample_entries()));
    ::close(descriptor);
    return path;
}

TEST(ZipWriter, BothSinksWriteWhatReadersAccept) {
    const testing::TempFolder folder;
    for (const bool through_buffer : {false, true}) {
        SCOPED_TRACE(through_buffer ? "buffer" : "descriptor");
        const fs::path path = write_sample(folder, through_buffer);
        // unzip and Python's zipfile each read the archive, so the writer is not judged by its own
        // reader.
        EXPECT_NE(testing::run_tool({"unzip", "-t", path.string()}).find("No errors detected"),
                  std::string::npos);

        const json dump =
            json::parse(testing::run_tool({"/usr/bin/python3", "-c", zip_dump_script, path.string()}));
        const std::vector<Entry> expected = sample_entries();
        // The count must match before the loop indexes both lists together.
        ASSERT_EQ(dump["entries"].size(), expected.size());
        for (std::size_t index = 0; index < expected.size(); ++index) {
            const json& entry = dump["entries"][index];
            SCOPED_TRACE(expected[index].info.name);
            EXPECT_EQ(entry["name"], expected[index].info.name);
            // In the zip format, method 8 is deflate and 0 is stored.
            EXPECT_EQ(entry["method"], expected[index].info.deflate ? 8 : 0);
            EXPECT_TRUE(entry["crc_ok"]);
            EXPECT_EQ(entry["size"], expected[index].bytes.size());
            EXPECT_EQ(entry["extra"], 0);
            // Extra fields can differ between the central directory and the local header, so both
            // lengths are checked. The script reads the local one straight from the raw bytes.
            EXPECT_EQ(dump["local_extra"][index], 0);
            // Host 3 is Unix, which tells readers to take the mode from the high 16 bits of the
            // external attributes. Version 20 stands for 2.0.
            EXPECT_EQ(entry["host"], 3);
            EXPECT_EQ(entry["version"], 20);
            EXPECT_EQ(entry["mode"], expected[index].info.mode);
            EXPECT_EQ(entry["time"], json::parse("[2026, 11, 24, 23, 59, 58]"));
            // The flag marks a name as UTF-8 and is expected only on the one name with a letter
            // outside ASCII.
            EXPECT_EQ(entry["utf8_flag"], expected[index].info.name.starts_with("Kapitel"));
            // No data descriptor follows the data, so sizes and CRC must already stand in the
            // local header.
            EXPECT_FALSE(entry["descriptor_flag"]);
        }
    }
}

TEST(ZipWriter, ZipinfoShowsUnixModesAndTheGivenUtcTimeInAnyZone) {
    const testing::TempFolder folder;
    const fs::path path = write_sample(folder, false);
    ::setenv("TZ", "Pacific/Auckland", 1);
    // zipinfo runs while TZ is set and inherits it. Auckland is 13 hours ahead in November, so a
    // time converted to local would be listed as 25 November.
    const std::string listing = testing::run_tool({"zipinfo", path.string()});
    ::unsetenv("TZ");
    const struct {
        std::string_view name;
        std::string_view mode;
    } cases[] = {{"run.sh", "-rwxr-xr-x"}, {"Kapitel/Straße.md", "-rw-------"}, {"empty", "-rw-r--r--"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The leading space and the line feed tie the match to a whole name at the end of a line.
        const std::size_t end = listing.find(fmt::format(" {}\n", row.name));
        ASSERT_NE(end, std::string::npos) << listing;
        // Takes the line up to the space before the name. If the line feed before it is at 40 and
        // `end` is 100, the line starts at 41 and is 59 long. On the first line rfind gives npos,
        // and adding 1 wraps to 0, so the same sum still works.
        const std::string line =
            listing.substr(listing.rfind('\n', end) + 1, end - listing.rfind('\n', end) - 1);
        EXPECT_TRUE(line.starts_with(row.mode)) << line;
        EXPECT_NE(line.find(" unx "), std::string::npos) << line;
        EXPECT_TRUE(line.ends_with("26-Nov-24 23:59")) << line;
    }
}

TEST(ZipWriter, RefusesAnEntryAbove4GiBBeforeWritingIt) {
    // The limit itself is allowed; one byte more is the first refused size.
    EXPECT_TRUE(check_zip_entry_size(max_zip_entry_bytes));
    const Result<void> refused = check_zip_entry_size(max_zip_entry_bytes + 1);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "Large file option has not been set");

    // A sparse file mapped read-only stands for the bytes; the refusal touches none of them.
    const testing::TempFolder folder;
    const fs::path big = folder / "big";
    const int big_descriptor = ::open(big.c_str(), O_RDWR | O_CREAT, 0600);
    // One byte over the limit, matching the length mapped below.
    ASSERT_EQ(::ftruncate(big_descriptor, static_cast<off_t>(max_zip_entry_bytes + 1)), 0);
    void* mapped = ::mmap(nullptr, max_zip_entry_bytes + 1, PROT_READ, MAP_PRIVATE, big_descriptor, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    std::string buffer;
    Result<ZipWriter> writer = ZipWriter::to_buffer(buffer);
    ASSERT_TRUE(writer);
    const Result<void> added =
        writer->add({.name = "big", .modified = modified},
                    std::string_view(static_cast<const char*>(mapped), max_zip_entry_bytes + 1));
    ::munmap(mapped, max_zip_entry_bytes + 1);
    ::close(big_descriptor);
    // Checked only after the mapping and descriptor are released, because a failed ASSERT leaves
    // the test at once.
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().message, "Large file option has not been set");
    // A refused entry does not spoil the writer: it takes another one and finishes, and the
    // listing then shows no trace of "big".
    EXPECT_TRUE(writer->add({.name = "small", .modified = modified}, "x"));
    EXPECT_TRUE(writer->finish());
    const fs::path path = folder / "after.zip";
    testing::write_text(path, buffer);
    EXPECT_EQ(testing::run_tool({"zipinfo", "-1", path.string()}), "small\n");
}

TEST(ZipWriter, ASinkFailureGivesTheSystemsText) {
    // On Linux, writes to /dev/full fail as if the disk had no space left.
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    Result<ZipWriter> writer = ZipWriter::to_file(full);
    ASSERT_TRUE(writer);
    Result<void> written = writer->add({.name = "a", .modified = modified}, std::string(100000, 'x'));
    // A sink may report the failure at once or only when the archive is finished, so either step
    // may give the error.
    if (written) {
        written = writer->finish();
    }
    ::close(full);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message, "No space left on device");
}

} // namespace
} // namespace vorlith
