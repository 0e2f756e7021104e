// SPDX-License-Identifier: MIT
#include "commands/publishing/publishing.hpp"

#include "support/commands.hpp"
#include "support/process.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace vorlith {
namespace {

namespace fs = std::filesystem;

/// A record with every field set, the keyword holding a quotation mark, a line break and non-ASCII letters.
json full_metadata() {
    // Every value here has to come back unchanged from a save and a read, so the record also holds
    // spaces around a text, a tab, a negative page count and an empty category. The inner lists of
    // two strings become arrays: the JSON library builds an object from a brace list only when
    // each element is itself a pair that starts with a string.
    return {{"title", "Der Fährmann"},
            {"subtitle", " a tale "},
            {"author", "Jane Roe"},
            {"description", "Back\tcover\n"},
            {"keywords", {"say \"river\"\nnext", "Åsa ñ 川"}},
            {"genre", "Literary"},
            {"isbn13", "978-3-16-148410-0"},
            {"isbn10", "3-16-148410-X"},
            {"publisher", "Harbour Press"},
            {"publication_date", "2026-11-24"},
            {"language", "German"},
            {"pages", -1},
            {"age_rating", "12+"},
            {"series", "Rivers"},
            {"series_number", "2"},
            {"categories", {"FIC019000", ""}}};
}

/// The file read back by python3's own reader, objects kept in key order.
json python_reading(const fs::path& file) {
    // The path travels as an argument after the script, so it needs no quoting inside the Python
    // source. A second parser shows that the file is plain JSON and not just text that its own
    // writer can read. ensure_ascii=False prints letters such as "川" as they are.
    return json::parse(testing::run_tool(
        {"python3", "-c",
         "import json, sys, collections\n"
         "value = json.load(open(sys.argv[1], encoding='utf-8'), object_pairs_hook=collections.OrderedDict)\n"
         "print(json.dumps(value, ensure_ascii=False))",
         file.string()}));
}

// Walks one path through four states: absent, incomplete, not UTF-8, and a folder in place of the
// file. Absence is the one state that counts as success.
TEST(GetBookMetadata, NoFileIsNoRecordAndFaultsAreErrors) {
    const testing::TempFolder project;
    const std::string path = project.path().string();
    const fs::path file = project / ".manuscript" / "metadata.json";

    // The result has two layers: the outer one tells whether the read failed, the inner optional
    // whether a record exists. That is why success is asserted first and emptiness is checked on
    // *read.
    Result<std::optional<BookMetadata>> read = get_book_metadata("id", path);
    ASSERT_TRUE(read);
    EXPECT_FALSE(*read) << "no .manuscript folder";

    // Valid JSON with many fields missing. The message names title, the first field of the record,
    // and not the others.
    testing::write_text(file, "{\"author\": \"Jane\"}");
    read = get_book_metadata("id", path);
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().message.starts_with("Failed to parse metadata: missing field `title`"))
        << read.error().message;

    // The byte 0xff occurs nowhere in UTF-8, so this fails as a reading fault that quotes the
    // path, before any parsing fault could be reported.
    testing::write_text(file, "\xff");
    read = get_book_metadata("id", path);
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().message.starts_with("cannot read \"" + file.string() + "\""))
        << read.error().message;

    // The file has to go first, because a folder cannot be made where a file stands. A folder at
    // the path does exist, so it must give an error and not the empty result of an absent file.
    fs::remove(file);
    fs::create_directory(file);
    read = get_book_metadata("id", path);
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().message.starts_with("cannot read ")) << read.error().message;
}

// Each test gets a new fixture object, and so its own project folder and command harness. Members
// are destroyed in reverse order, so the harness goes before the folder it worked in.
class BookMetadataCommands : public ::testing::Test {
protected:
    // The argument names are in camel case, while the fields inside the record keep the snake case
    // of the file. The record goes in as a parsed value, so faults that exist only in JSON text
    // need call_text instead.
    json args(const json& metadata) const {
        return {{"projectId", "p1"}, {"projectPath", project.path().string()}, {"metadata", metadata}};
    }
    json read_args() const { return {{"projectId", "p1"}, {"projectPath", project.path().string()}}; }
    fs::path file() const { return project / ".manuscript" / "metadata.json"; }

    testing::TempFolder project;
    testing::CommandHarness commands;
};

TEST_F(BookMetadataCommands, SavesThePrettyLayoutAndReadsItBack) {
    // A successful save answers with JSON null, which compares equal to nullptr.
    EXPECT_EQ(commands.value("save_book_metadata", args(full_metadata())), nullptr);
    const std::string text = testing::read_text(file());
    // The whole text is compared, so field order, the indent of two spaces, unescaped non-ASCII
    // letters and the absence of a final line break are all fixed. Comparing parsed values would
    // not notice a change in any of the layout.
    EXPECT_EQ(text, "{\n"
                    "  \"title\": \"Der Fährmann\",\n"
                    "  \"subtitle\": \" a tale \",\n"
                    "  \"author\": \"Jane Roe\",\n"
                    "  \"description\": \"Back\\tcover\\n\",\n"
                    "  \"keywords\": [\n"
                    "    \"say \\\"river\\\"\\nnext\",\n"
                    "    \"Åsa ñ 川\"\n"
                    "  ],\n"
                    "  \"genre\": \"Literary\",\n"
                    "  \"isbn13\": \"978-3-16-148410-0\",\n"
                    "  \"isbn10\": \"3-16-148410-X\",\n"
                    "  \"publisher\": \"Harbour Press\",\n"
                    "  \"publication_date\": \"2026-11-24\",\n"
                    "  \"language\": \"German\",\n"
                    "  \"pages\": -1,\n"
                    "  \"age_rating\": \"12+\",\n"
                    "  \"series\": \"Rivers\",\n"
                    "  \"series_number\": \"2\",\n"
                    "  \"categories\": [\n"
                    "    \"FIC019000\",\n"
                    "    \"\"\n"
                    "  ]\n"
                    "}");
    // The file is checked with the outside reader before the command reads it back; a fault shared
    // by the command's own writer and reader would pass the second check but not this one.
    EXPECT_EQ(python_reading(file()), full_metadata());
    EXPECT_EQ(commands.value("get_book_metadata", read_args()), full_metadata());

    // A second save replaces the whole record: empty texts stay empty, lists are written "[]".
    json blank = full_metadata();
    // The loop variable is a reference, so the record is emptied in place. Texts become "", lists
    // become [], and what is left, the page count, goes from -1 to 0.
    for (auto& [key, value] : blank.items()) {
        value = value.is_string() ? json("") : value.is_array() ? json::array() : json(0);
    }
    commands.value("save_book_metadata", args(blank));
    const std::string saved = testing::read_text(file());
    EXPECT_TRUE(saved.starts_with("{\n  \"title\": \"\",\n")) << saved;
    EXPECT_NE(saved.find("\n  \"keywords\": [],\n"), std::string::npos) << saved;
    EXPECT_TRUE(saved.ends_with("\n  \"categories\": []\n}")) << saved;
    EXPECT_EQ(python_reading(file()), blank);
    EXPECT_EQ(commands.value("get_book_metadata", read_args()), blank);
}

// Each row breaks the full record in one way. The call must fail while its arguments are read, so
// that no folder appears in the project.
TEST_F(BookMetadataCommands, RefusesABrokenRecordArgumentBeforeWriting) {
    // dump() adds the quotes and escapes, so the path can be pasted into JSON text as it is.
    const std::string path = json(project.path().string()).dump();
    // The request is put together as text because a parsed object cannot hold the same key twice;
    // the repeated key would be lost before the command saw it.
    const auto call_with = [&](const std::string& metadata) {
        return R"({"projectId": "p1", "projectPath": )" + path + R"(, "metadata": )" + metadata + "}";
    };
    // Changes one field of an otherwise complete record, so the reported fault can come from that
    // field alone.
    const auto with = [](std::string_view key, const json& value) {
        json record = full_metadata();
        record[std::string(key)] = value;
        return record.dump();
    };
    json without_categories = full_metadata();
    without_categories.erase("categories");
    std::string repeated = full_metadata().dump();
    repeated.insert(repeated.size() - 1, ",\n\"pages\": 7");
    // The fault is a part of the message, looked for anywhere after the common opening. 3000000000
    // is above 2147483647, the largest signed 32-bit value, so it is refused as out of range,
    // while 12.5 and "12" are refused for their type.
    const struct {
        const char* name;
        std::string metadata;
        std::string_view fault;
    } cases[] = {
        {"no categories", without_categories.dump(), "missing field `categories`"},
        {"repeated key", repeated, "duplicate field `pages` at line 2 column 7"},
        {"pages beyond 32 bits", with("pages", 3000000000U),
         "invalid value: integer `3000000000`, expected i32"},
        {"pages a fraction", with("pages", 12.5), "invalid type: floating point `12.5`, expected i32"},
        {"pages quoted", with("pages", "12"), "invalid type: string \"12\", expected i32"},
        {"a null text", with("author", nullptr), "invalid type: null, expected a string"},
        {"null", "null", "invalid type: null, expected struct BookMetadata"},
        {"a string", "\"x\"", "invalid type: string \"x\", expected struct BookMetadata"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Reply reply = commands.call_text("save_book_metadata", call_with(row.metadata));
        ASSERT_FALSE(reply.ok);
        const std::string message = reply.value().get<std::string>();
        EXPECT_TRUE(message.starts_with("invalid args `metadata` for command `save_book_metadata`: "))
            << message;
        EXPECT_NE(message.find(row.fault), std::string::npos) << message;
        // The rows share one project folder, so this also shows that no earlier row left anything
        // behind.
        EXPECT_FALSE(fs::exists(project / ".manuscript")) << "nothing is written";
    }
    // The same record as a parsed value (no text) is read by the same rules.
    EXPECT_NE(
        commands.error("save_book_metadata", args(json::parse(with("pages", 12.5)))).find("expected i32"),
        std::string::npos);

    // -1 is a page count like any other; an extra key is read and dropped at the next save.
    json extra = full_metadata();
    // Unlike a missing or repeated field, an unknown one does not stop the save; the file then
    // equals the record without it.
    extra["mood"] = "calm";
    const Reply saved = commands.call_text("save_book_metadata", call_with(extra.dump()));
    ASSERT_TRUE(saved.ok) << saved.value().dump();
    EXPECT_EQ(python_reading(file()), full_metadata());
}

TEST_F(BookMetadataCommands, ReadsAHandEditedFileWithoutItsExtraKey) {
    json edited = full_metadata();
    edited["draft"] = {{"nested", true}};
    // Written on one line, unlike the saved layout, so reading must not depend on indentation.
    testing::write_text(file(), edited.dump());
    EXPECT_EQ(commands.value("get_book_metadata", read_args()), full_metadata());
    // Saves exactly what was read. The nested value was dropped on reading, so this save removes
    // it from the file too.
    commands.value("save_book_metadata", args(commands.value("get_book_metadata", read_args())));
    EXPECT_EQ(python_reading(file()), full_metadata());

    // The record itself is complete, but a second JSON value follows it. The file must hold one
    // value and nothing after it.
    testing::write_text(file(), full_metadata().dump() + " {}");
    EXPECT_TRUE(commands.error("get_book_metadata", read_args()).starts_with("Failed to parse metadata: "));
}

TEST_F(BookMetadataCommands, RefusesANulInTheProjectPath) {
    // The NUL is built as a string of length 1, since a plain literal would end there. System
    // calls also stop at a NUL, so an unchecked path would mean the project folder itself; the
    // last check of this test looks there.
    const std::string path = project.path().string() + std::string(1, '\0') + "x";
    for (const char* command : {"get_book_metadata", "save_book_metadata"}) {
        SCOPED_TRACE(command);
        const std::string message = commands.error(
            command, {{"projectId", "p1"}, {"projectPath", path}, {"metadata", full_metadata()}});
        EXPECT_NE(message.find("projectPath"), std::string::npos) << message;
    }
    EXPECT_FALSE(fs::exists(project / ".manuscript"));
}

/// Limits the size of any file this process writes, so a write stops part-way as on a full disk.
class FileSizeLimit {
public:
    // The signal is ignored before the limit drops. By default SIGXFSZ ends the process when a
    // write passes the limit; once it is ignored, the write fails with an error that the code can
    // report. Both settings apply to the whole process, so keep the scope short.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        // Lowers the soft limit alone. The hard limit stays as it was, since a process without
        // privileges could not raise it again afterwards.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undoes the steps in reverse: the old limit returns first, so the old signal action is never
    // in force together with the lowered limit.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    // A copy would restore the settings a second time, perhaps while another limit is in force.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

TEST_F(BookMetadataCommands, AWriteThatFailsPartWayKeepsThePreviousFile) {
    commands.value("save_book_metadata", args(full_metadata()));
    const std::string before = testing::read_text(file());
    json longer = full_metadata();
    // 4096 letters make the new text far longer than the old one plus the 100 bytes allowed below,
    // so the write has to stop before its end.
    longer["description"] = std::string(4096, 'x');
    {
        // The limit leaves room for the previous size and 100 bytes more, so the write can start
        // and then fails midway. The braces end the limit before the files are compared.
        const FileSizeLimit limit(before.size() + 100);
        const std::string message = commands.error("save_book_metadata", args(longer));
        EXPECT_NE(message.find("File too large"), std::string::npos) << message;
    }
    // Equal text means the new record was not written over the old file in place.
    EXPECT_EQ(testing::read_text(file()), before);
    EXPECT_EQ(testing::folder_listing(project / ".manuscript"), "metadata.json")
        << "no temporary file is left";
}

} // namespace
} // namespace vorlith
