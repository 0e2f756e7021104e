// SPDX-License-Identifier: MIT
#include "utils/json_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vorlith {
namespace {

// Holds JsonWriter to the output of the project's serialize function: the same content goes
// through both, and the texts have to be identical. This helper writes one string through a fresh
// writer for the two string tests. The last test builds a nested document through the begin, key,
// value and end calls and compares it with an equal json value.
std::string written_string(std::string_view text) {
    JsonWriter writer;
    writer.value(text);
    return writer.take();
}

TEST(JsonWriter, EveryByteIsWrittenAsTheSerializerWritesIt) {
    // Each byte alone, and inside a run long enough to be read eight bytes at a time, at every offset.
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        // From 0x80 upward a single byte is not valid UTF-8, so this loop covers replacement as
        // well as escapes and plain characters.
        const std::string alone(1, static_cast<char>(byte));
        EXPECT_EQ(written_string(alone), serialize(json(alone)));
        // The text is 18 bytes long with the byte inserted. Offsets 0 to 7 put it at each place of
        // the first eight bytes, and offset 8 puts it at the start of the next eight.
        for (std::size_t offset = 0; offset < 9; ++offset) {
            std::string text = "abcdefghijklmnopq";
            text.insert(offset, alone);
            EXPECT_EQ(written_string(text), serialize(json(text))) << "at " << offset;
        }
    }
}

TEST(JsonWriter, Utf8IsKeptAndInvalidSequencesAreReplacedAsTheSerializerDoes) {
    // The malformed rows matter for how many replacement characters come out and where reading
    // resumes. The expected text is taken from the serializer, so the table does not spell it out.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"two, three and four bytes", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 and more plain text"},
        {"last code point", "\xF4\x8F\xBF\xBF"},
        {"quotes, escapes and letters mixed", "\xE2\x80\x9CSay \"hi\"\n\ton \\ the\x01 way\xE2\x80\x9D"},
        {"lone continuation byte", "plain text then \x80 and more"},
        {"cut short at the end", "plain text then \xE2\x82"},
        {"cut short in the middle", "\xF0\x9F\x98 then plain text"},
        {"overlong", "\xC0\xAF plain text"},
        {"surrogate", "plain \xED\xA0\x80 text"},
        {"past U+10FFFF", "\xF4\x90\x80\x80"},
        {"never a lead byte", "\xF5\xFF\xFE"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(written_string(row.text), serialize(json(row.text)));
    }
}

TEST(JsonWriter, ObjectsArraysAndNumbersReadAsTheSerializerWritesThem) {
    JsonWriter writer;
    writer.begin_object();
    writer.key("numbers");
    writer.begin_array();
    // JSON has no number for NaN or infinity. Both stand in the expected list too, so the
    // serializer decides what the writer has to produce for them.
    for (const double number : {0.0, -0.0, 1.0, 0.1, 0.0021, 1e-7, 1e15, 1e300, std::nan(""),
                                std::numeric_limits<double>::infinity()}) {
        writer.value(number);
    }
    // The smallest 64-bit value has no positive counterpart in its type, so a writer that negated
    // it first would overflow.
    writer.value(std::numeric_limits<std::int64_t>::min());
    writer.value(std::int32_t{-42});
    writer.end_array();
    writer.key("empty object");
    writer.begin_object();
    writer.end_object();
    writer.key("empty list");
    writer.begin_array();
    writer.end_array();
    writer.key("a \"quoted\"\nkey");
    // An empty optional is written as null after its key, so the key is not dropped.
    writer.value(std::optional<std::string_view>());
    writer.key("present");
    writer.value(std::optional<std::int32_t>(7));
    writer.key("lists");
    writer.begin_array();
    writer.begin_object();
    writer.key("text");
    writer.value("first");
    writer.end_object();
    writer.begin_array();
    writer.end_array();
    writer.value(nullptr);
    writer.end_array();
    writer.end_object();

    // The comparison is between texts, so the order of keys counts. They are assigned here in the
    // order in which the writer received them, and a new key has to be added at the same place in
    // both.
    json expected = json::object();
    expected["numbers"] = {0.0,  -0.0, 1.0,   0.1,          0.0021,
                           1e-7, 1e15, 1e300, std::nan(""), std::numeric_limits<double>::infinity()};
    expected["numbers"].push_back(std::numeric_limits<std::int64_t>::min());
    expected["numbers"].push_back(-42);
    expected["empty object"] = json::object();
    expected["empty list"] = json::array();
    expected["a \"quoted\"\nkey"] = nullptr;
    expected["present"] = 7;
    expected["lists"] = {json{{"text", "first"}}, json::array(), nullptr};
    EXPECT_EQ(writer.take(), serialize(expected));
}

} // namespace
} // namespace vorlith
