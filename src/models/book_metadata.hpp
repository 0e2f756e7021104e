// SPDX-License-Identifier: MIT
#pragma once

#include "core/json.hpp"
#include "core/result.hpp"
#include "models/record_reader.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

/// A project's book record, kept as the user typed it: no field is validated, trimmed or defaulted.
struct BookMetadata {
    std::string title;
    std::string subtitle;
    std::string author;
    std::string description;
    std::vector<std::string> keywords;
    std::string genre;
    std::string isbn13;
    std::string isbn10;
    std::string publisher;
    std::string publication_date;
    std::string language;
    std::int32_t pages = 0;
    std::string age_rating;
    std::string series;
    std::string series_number;
    std::vector<std::string> categories;

    bool operator==(const BookMetadata&) const = default;
};

/// The record's sixteen keys in field order.
void to_json(json& out, const BookMetadata& record);

/// Reads the record from a parsed value under the rules of `parse_book_metadata`.
Result<BookMetadata> read_book_metadata(const record_reader::Value& value);

/// Reads one JSON object holding all sixteen keys once each (or an array of the sixteen values in field
/// order), each of its type (`pages` a JSON integer within 32 bits), followed by nothing but white space;
/// other keys are ignored. Fails with the strict record reader's fault and where it stopped.
Result<BookMetadata> parse_book_metadata(std::string_view text);

} // namespace vorlith
