// SPDX-License-Identifier: MIT
#include "models/book_metadata.hpp"

#include "models/record_reader.hpp"

#include <array>

namespace vorlith {

namespace {

using record_reader::Value;

// The record's keys in field order.
constexpr std::array<std::string_view, 16> metadata_fields = {
    "title",      "subtitle", "author",        "description",      "keywords", "genre",
    "isbn13",     "isbn10",   "publisher",     "publication_date", "language", "pages",
    "age_rating", "series",   "series_number", "categories"};

} // namespace

void to_json(json& out, const BookMetadata& record) {
    // No field is optional, so all keys are written even for an untouched record: empty texts as
    // "", empty lists as [] and `pages` as 0.
    out = json{{"title", record.title},
               {"subtitle", record.subtitle},
               {"author", record.author},
               {"description", record.description},
               {"keywords", record.keywords},
               {"genre", record.genre},
               {"isbn13", record.isbn13},
               {"isbn10", record.isbn10},
               {"publisher", record.publisher},
               {"publication_date", record.publication_date},
               {"language", record.language},
               {"pages", record.pages},
               {"age_rating", record.age_rating},
               {"series", record.series},
               {"series_number", record.series_number},
               {"categories", record.categories}};
}

Result<BookMetadata> parse_book_metadata(std::string_view text) {
    // Text that is not well-formed JSON fails here, before any field is looked at. `parsed` stays
    // alive through the call below, which reads from it by reference.
    Result<Value> parsed = record_reader::parse(text);
    if (!parsed) {
        return parsed.error();
    }
    return read_book_metadata(*parsed);
}

Result<BookMetadata> read_book_metadata(const Value& value) {
    // No optional flags are passed, so a missing key fails here; the reads below depend on that
    // when they dereference each pointer unchecked.
    Result<std::vector<const Value*>> fields =
        record_reader::record_fields(value, "struct BookMetadata", metadata_fields);
    if (!fields) {
        return fields.error();
    }
    BookMetadata record;
    // Each number is a position in `metadata_fields`. Positions 4, 11 and 15 are left out because
    // they hold the two lists and the page count, which are read separately below.
    const std::pair<std::size_t, std::string*> texts[] = {
        {0, &record.title},         {1, &record.subtitle},    {2, &record.author},
        {3, &record.description},   {5, &record.genre},       {6, &record.isbn13},
        {7, &record.isbn10},        {8, &record.publisher},   {9, &record.publication_date},
        {10, &record.language},     {12, &record.age_rating}, {13, &record.series},
        {14, &record.series_number}};
    // Texts are read before lists and `pages`, so a bad `series` (13) is reported ahead of a bad
    // `pages` (11) despite its later position.
    for (const auto& [index, out] : texts) {
        Result<std::string> read = record_reader::read_string(*(*fields)[index]);
        if (!read) {
            return read.error();
        }
        *out = std::move(read).value();
    }
    // The first element names `std::pair`, which fixes the list's element type and lets the second
    // be written in plain braces.
    for (const auto& [index, out] : {std::pair{4, &record.keywords}, {15, &record.categories}}) {
        Result<std::vector<std::string>> read = record_reader::read_string_list(*(*fields)[index]);
        if (!read) {
            return read.error();
        }
        *out = std::move(read).value();
    }
    Result<std::int32_t> pages = record_reader::read_i32(*(*fields)[11]);
    if (!pages) {
        return pages.error();
    }
    record.pages = *pages;
    return record;
}

} // namespace vorlith
