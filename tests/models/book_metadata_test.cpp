// SPDX-License-Identifier: MIT
#include "models/book_metadata.hpp"

#include "core/json.hpp"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

/// A complete record in the file's key order, every field set.
json full_record() {
    // The values differ from field to field, so two swapped fields cannot go unnoticed. Padding, a
    // trailing newline, an empty keyword and a negative page count are there to show that nothing
    // gets trimmed, dropped or range-checked beyond its type. Inner lists such as {"k", ""} become
    // arrays, while the outer list of name and value pairs becomes an object.
    return {{"title", "T"},          {"subtitle", " s "},
            {"author", "A"},         {"description", "d\n"},
            {"keywords", {"k", ""}}, {"genre", "g"},
            {"isbn13", "978"},       {"isbn10", "0"},
            {"publisher", "p"},      {"publication_date", "2026-11-24"},
            {"language", "English"}, {"pages", -1},
            {"age_rating", "a"},     {"series", "S"},
            {"series_number", "2"},  {"categories", {"FIC"}}};
}

TEST(ParseBookMetadata, KeepsEveryFieldAsGiven) {
    json record = full_record();
    // A nested value, so skipping an unknown key has to pass over a whole object and not just one
    // token.
    record["unknown"] = {{"nested", true}};
    // Indented output and trailing white space must read the same as the compact form.
    const Result<BookMetadata> parsed = parse_book_metadata(record.dump(2) + "\n  ");
    ASSERT_TRUE(parsed) << parsed.error().message;
    // Compares whole structs, so one altered field is enough to fail.
    EXPECT_EQ(*parsed, (BookMetadata{.title = "T",
                                     .subtitle = " s ",
                                     .author = "A",
                                     .description = "d\n",
                                     .keywords = {"k", ""},
                                     .genre = "g",
                                     .isbn13 = "978",
                                     .isbn10 = "0",
                                     .publisher = "p",
                                     .publication_date = "2026-11-24",
                                     .language = "English",
                                     .pages = -1,
                                     .age_rating = "a",
                                     .series = "S",
                                     .series_number = "2",
                                     .categories = {"FIC"}}));
}

TEST(ParseBookMetadata, RefusesWhatBreaksTheReadingRules) {
    // Starts from a fresh complete record on each call, so the named key is the sole difference
    // and no earlier case leaks in.
    const auto with = [](std::string_view key, const json& value) {
        json record = full_record();
        record[std::string(key)] = value;
        return record.dump();
    };
    json without_categories = full_record();
    without_categories.erase("categories");
    // Edited as text because a json number would not keep the spelling: 1e3 stored as a double is
    // dumped as 1000.0. The search relies on the compact dump and on pages being -1 in
    // full_record; without a match, replace would throw.
    std::string exponent = full_record().dump();
    const std::string_view minus_one = "\"pages\":-1";
    exponent.replace(exponent.find(minus_one), minus_one.size(), "\"pages\":1e3");
    std::string repeated = full_record().dump();
    // A json object holds a key once, so the second author is inserted into the text, just before
    // the closing brace.
    repeated.insert(repeated.size() - 1, ",\"author\":\"B\"");
    const struct {
        const char* name;
        std::string text;
        // A part of the message to look for, not the whole of it.
        std::string_view fault;
    } cases[] = {
        {"empty", "", "unexpected end of input"},
        {"not JSON", "{", "unexpected end of input"},
        {"null", "null", "expected struct BookMetadata"},
        {"a string", "\"x\"", "expected struct BookMetadata"},
        {"a second object after", full_record().dump() + "{}", "trailing characters"},
        {"missing key", without_categories.dump(), "missing field `categories`"},
        {"repeated key", repeated, "duplicate field `author`"},
        {"null text", with("title", nullptr), "invalid type: null, expected a string"},
        {"list of numbers", with("keywords", {1}), "invalid type: integer `1`, expected a string"},
        {"pages too large", with("pages", 3000000000U), "invalid value: integer `3000000000`, expected i32"},
        {"pages below range", with("pages", -2147483649LL), "expected i32"},
        {"pages a fraction", with("pages", 12.5), "floating point `12.5`, expected i32"},
        {"pages quoted", with("pages", "12"), "string \"12\", expected i32"},
        {"pages in exponent form", exponent, "expected i32"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Result<BookMetadata> parsed = parse_book_metadata(row.text);
        // Must stop the test here, since error() is read next and needs a failed result.
        ASSERT_FALSE(parsed);
        EXPECT_NE(parsed.error().message.find(row.fault), std::string::npos) << parsed.error().message;
    }
    // The two ends of the 32-bit range are accepted, which together with the refused -2147483649
    // above pins the lower limit exactly.
    EXPECT_TRUE(parse_book_metadata(with("pages", 2147483647)));
    EXPECT_TRUE(parse_book_metadata(with("pages", -2147483648LL)));
}

} // namespace
} // namespace vorlith
