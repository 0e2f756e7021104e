// SPDX-License-Identifier: MIT
#include "models/version.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vorlith {
namespace {

/// A snapshot text whose one chapter carries `word_count` as written, on a line of its own.
std::string with_word_count(std::string_view word_count) {
    return "{\"chapters\":[\n{\"chapter_id\":\"c\",\"title\":\"t\",\"content\":\"\",\"word_count\":" +
           std::string(word_count) + ",\"order_index\":0}],\n\"project_metadata\":\"\"}";
}

// Positions count from 1 and point at the last character read. For 2147483648 the ten digits run
// from column 57 to 66, and the minus sign of -2147483649 makes it 67. A missing field is reported
// at the closing brace, column 15 of `{"chapters":[]}`, a repeated key at its closing quote, and a
// list or object of the wrong kind at its opening bracket.
TEST(ReadSnapshot, RefusesWhatIsNotTheRecordWithLineAndColumn) {
    const struct {
        const char* name;
        std::string text;
        // Compared in full, so the wording, the quoted value and the position are all part of the
        // contract.
        const char* message;
    } cases[] = {
        {"no project_metadata", R"({"chapters":[]})", "missing field `project_metadata` at line 1 column 15"},
        {"repeated key", R"({"chapters":[],"chapters":[],"project_metadata":""})",
         "duplicate field `chapters` at line 1 column 25"},
        {"null metadata", R"({"chapters":[],"project_metadata":null})",
         "invalid type: null, expected a string at line 1 column 38"},
        {"beyond i32", with_word_count("2147483648"),
         "invalid value: integer `2147483648`, expected i32 at line 2 column 66"},
        {"below i32", with_word_count("-2147483649"),
         "invalid value: integer `-2147483649`, expected i32 at line 2 column 67"},
        {"fraction", with_word_count("1.0"),
         "invalid type: floating point `1.0`, expected i32 at line 2 column 59"},
        {"exponent", with_word_count("1e2"),
         "invalid type: floating point `100.0`, expected i32 at line 2 column 59"},
        {"quoted number", with_word_count("\"5\""),
         "invalid type: string \"5\", expected i32 at line 2 column 59"},
        {"missing chapter field", R"({"chapters":[{"chapter_id":"c"}],"project_metadata":""})",
         "missing field `title` at line 1 column 31"},
        {"chapters not a list", R"({"chapters":{},"project_metadata":""})",
         "invalid type: map, expected a sequence at line 1 column 13"},
        {"chapter not an object", R"({"chapters":[7],"project_metadata":""})",
         "invalid type: integer `7`, expected struct ChapterSnapshot at line 1 column 14"},
        {"short array form", R"([[["c","t","body",3]],""])",
         "invalid length 4, expected struct ChapterSnapshot with 5 elements at line 1 column 20"},
        {"text after the value", R"({"chapters":[],"project_metadata":""} x)",
         "trailing characters at line 1 column 39"},
        {"text after a number", "5 6", "trailing characters at line 1 column 3"},
        {"a number at the top", " 5 \n",
         "invalid type: integer `5`, expected struct VersionSnapshot at line 1 column 2"},
        {"a string at the top", R"("{}")",
         "invalid type: string \"{}\", expected struct VersionSnapshot at line 1 column 4"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Result<VersionSnapshot> snapshot = read_snapshot(test.text);
        ASSERT_FALSE(snapshot);
        EXPECT_EQ(snapshot.error().message, test.message);
    }
}

TEST(ReadSnapshot, SyntaxFaultsEndWithWhereReadingStopped) {
    const struct {
        const char* text;
        const char* position;
    } cases[] = {{"", " at line 1 column 0"},
                 {"{\"chapters\":[", " at line 1 column 13"},
                 {"{\n\"a\" 1}", " at line 2 column 5"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        Result<VersionSnapshot> snapshot = read_snapshot(test.text);
        ASSERT_FALSE(snapshot);
        EXPECT_TRUE(snapshot.error().message.ends_with(test.position)) << snapshot.error().message;
        // The JSON library starts its exception texts with this tag, which must not show through
        // in the message.
        EXPECT_EQ(snapshot.error().message.find("json.exception"), std::string::npos);
    }
}

TEST(ReadSnapshot, SkipsUnknownKeysAndTakesTheArrayForm) {
    // The skipped `extra` value holds a `chapters` key of its own, which must not be taken for the
    // real list. The chapter's keys are also out of order, and order_index sits at the lower
    // 32-bit limit.
    Result<VersionSnapshot> extra = read_snapshot(
        R"( {"extra":{"deep":[1,{"chapters":5}]},"chapters":[{"order_index":-2147483648,"chapter_id":"c1",)"
        R"("title":"T","content":"# T\n","word_count":3,"note":null}],"project_metadata":"m"} )");
    ASSERT_TRUE(extra) << extra.error().message;
    // The size has to hold before chapters[0] is touched, so this check ends the test on failure.
    ASSERT_EQ(extra->chapters.size(), 1u);
    EXPECT_EQ(extra->chapters[0].chapter_id, "c1");
    EXPECT_EQ(extra->chapters[0].content, "# T\n");
    EXPECT_EQ(extra->chapters[0].word_count, 3);
    EXPECT_EQ(extra->chapters[0].order_index, -2147483648);
    EXPECT_EQ(extra->project_metadata, "m");

    // In the array form position replaces the key: the outer list is chapters then
    // project_metadata, and a chapter is chapter_id, title, content, word_count, order_index. The
    // word count is the upper 32-bit limit.
    Result<VersionSnapshot> array = read_snapshot(R"([[["c2","Two","body",2147483647,1]],""])");
    ASSERT_TRUE(array) << array.error().message;
    ASSERT_EQ(array->chapters.size(), 1u);
    EXPECT_EQ(array->chapters[0].title, "Two");
    EXPECT_EQ(array->chapters[0].word_count, 2147483647);
}

TEST(WriteSnapshot, CompactKeysInOrderEscapingOnlyWhatJsonNeeds) {
    // Mixes characters that need escaping (quote, backslash, control characters) with ones that
    // must pass through, the slash and the Cyrillic title. The second chapter leaves out content
    // and word_count to show that they are written as "" and 0, not skipped.
    const VersionSnapshot snapshot{.chapters = {{.chapter_id = "c1",
                                                 .title = "Say \"hi\" / \\o",
                                                 .content = "a\tb\nc\r\b\f\x1f",
                                                 .word_count = -5,
                                                 .order_index = 0},
                                                {.chapter_id = "c2", .title = "Глава 二", .order_index = 1}}};
    Result<std::string> text = write_snapshot(snapshot);
    ASSERT_TRUE(text) << text.error().message;
    EXPECT_EQ(*text,
              R"({"chapters":[{"chapter_id":"c1","title":"Say \"hi\" / \\o","content":"a\tb\nc\r\b\f\u001f",)"
              R"("word_count":-5,"order_index":0},{"chapter_id":"c2","title":"Глава 二","content":"",)"
              R"("word_count":0,"order_index":1}],"project_metadata":""})");
    // Reading the text back proves that the escapes restore the original bytes.
    Result<VersionSnapshot> read = read_snapshot(*text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->chapters[0].content, snapshot.chapters[0].content);
    EXPECT_EQ(*write_snapshot(VersionSnapshot{}), R"({"chapters":[],"project_metadata":""})");
}

// Checks the writer against the library's dump as a reference, so its escaping may not drift from
// what the library would produce for the same data.
TEST(WriteSnapshot, SameBytesAsTheJsonLibrarysCompactWriter) {
    std::string every_ascii;
    // Runs from 0x00 to 0x7f, so the string has a NUL in it; it is built byte by byte because a C
    // string would end there.
    for (int byte = 0; byte < 0x80; ++byte) {
        every_ascii.push_back(static_cast<char>(byte));
    }
    // The title holds UTF-8 sequences of two, three and four bytes, and the content has a
    // multi-byte character between two runs of ASCII. The numbers are the two 32-bit limits;
    // -2147483647 - 1 reaches the lower one without leaving int.
    const VersionSnapshot snapshot{.chapters = {{.chapter_id = every_ascii,
                                                 .title = "\u00e9\u2014\u2028\U0001F4DD",
                                                 .content = every_ascii + "\u20ac" + every_ascii,
                                                 .word_count = 2147483647,
                                                 .order_index = -2147483647 - 1},
                                                {.chapter_id = "", .title = "", .content = ""}},
                                   .project_metadata = "\x7f\\"};
    json chapters = json::array();
    for (const ChapterSnapshot& chapter : snapshot.chapters) {
        // Keys are added in the writer's order, as the comparison is on bytes and a different
        // order would fail it.
        chapters.push_back({{"chapter_id", chapter.chapter_id},
                            {"title", chapter.title},
                            {"content", chapter.content},
                            {"word_count", chapter.word_count},
                            {"order_index", chapter.order_index}});
    }
    const json tree = {{"chapters", chapters}, {"project_metadata", snapshot.project_metadata}};
    EXPECT_EQ(write_snapshot(snapshot).value(), tree.dump());
}

// The byte 0xff cannot occur in UTF-8. The failure has to arrive as a failed Result, not as an
// exception.
TEST(WriteSnapshot, TextThatIsNotUtf8FailsWithTheWritersMessage) {
    Result<std::string> text =
        write_snapshot(VersionSnapshot{.chapters = {{.chapter_id = "c", .title = "\xff"}}});
    ASSERT_FALSE(text);
    EXPECT_NE(text.error().message.find("UTF-8"), std::string::npos) << text.error().message;
}

// The total is a 32-bit sum that wraps: 2147483647 + 2 is 2147483649, and less 2^32 that is
// -2147483647. Negative counts are added as they stand, so 10 and -5 give 5. A snapshot that
// cannot be read gives zero for both totals instead of an error, even when its chapter is well
// formed and just project_metadata is missing.
TEST(SummariseVersion, CountsChaptersAndWrappingWordsOrZeroForAnUnreadableSnapshot) {
    const auto chapter = [](std::int32_t words) {
        return "{\"chapter_id\":\"c\",\"title\":\"t\",\"content\":\"\",\"word_count\":" +
               std::to_string(words) + ",\"order_index\":0}";
    };
    const struct {
        const char* name;
        std::string snapshot;
        std::int32_t chapters;
        std::int32_t words;
    } cases[] = {
        {"two chapters", "{\"chapters\":[" + chapter(10) + "," + chapter(-5) + "],\"project_metadata\":\"\"}",
         2, 5},
        {"wraps in 32 bits",
         "{\"chapters\":[" + chapter(2147483647) + "," + chapter(2) + "],\"project_metadata\":\"\"}", 2,
         -2147483647},
        {"empty list", R"({"chapters":[],"project_metadata":""})", 0, 0},
        {"no metadata", "{\"chapters\":[" + chapter(10) + "]}", 0, 0},
        {"not JSON", "garbage", 0, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const VersionSummary summary = summarise_version(Version{.id = "v",
                                                                 .project_id = "p",
                                                                 .version_number = 4,
                                                                 .description = "d",
                                                                 .author = "a",
                                                                 .created_at = "t",
                                                                 .snapshot_data = test.snapshot});
        EXPECT_EQ(summary.total_chapters, test.chapters);
        EXPECT_EQ(summary.total_words, test.words);
        // The summary repeats the version's own fields and ends with the two totals; snapshot_data
        // does not appear in it.
        EXPECT_EQ(json(summary).dump(), R"({"id":"v","project_id":"p","version_number":4,"description":"d",)"
                                        R"("author":"a","created_at":"t","total_chapters":)" +
                                            std::to_string(test.chapters) +
                                            ",\"total_words\":" + std::to_string(test.words) + "}");
    }
}

} // namespace
} // namespace vorlith
