// SPDX-License-Identifier: MIT
#include "models/isbn.hpp"

#include <array>

namespace vorlith {

namespace {

using record_reader::Value;

// The entry's keys in field order.
constexpr std::array<std::string_view, 6> isbn_fields = {"id",     "isbn",          "format",
                                                         "status", "assigned_date", "notes"};

} // namespace

void to_json(json& out, const ISBN& entry) {
    // The four texts are written as they are, so an entry read without an id carries "" here,
    // while an absent date or note becomes null.
    out = json{{"id", entry.id},
               {"isbn", entry.isbn},
               {"format", entry.format},
               {"status", entry.status},
               {"assigned_date", text_or_null(entry.assigned_date)},
               {"notes", text_or_null(entry.notes)}};
}

Result<ISBN> read_isbn(const Value& value, bool id_required) {
    // Built on each call because the first flag depends on the caller: with `id_required` false,
    // an entry may come without its `id`. The date and notes may be missing either way.
    const std::array<bool, 6> optional = {!id_required, false, false, false, true, true};
    Result<std::vector<const Value*>> fields =
        record_reader::record_fields(value, "struct ISBN", isbn_fields, optional);
    if (!fields) {
        return fields.error();
    }
    ISBN entry;
    const std::pair<std::size_t, std::string*> texts[] = {
        {0, &entry.id}, {1, &entry.isbn}, {2, &entry.format}, {3, &entry.status}};
    for (const auto& [index, out] : texts) {
        // Only `id` can be null here, and only when it is not required; `entry.id` then stays
        // empty. An `id` that is present must still read as a string.
        if ((*fields)[index] == nullptr) {
            continue;
        }
        Result<std::string> read = record_reader::read_string(*(*fields)[index]);
        if (!read) {
            return read.error();
        }
        *out = std::move(read).value();
    }
    // These go through the optional reader, which takes the pointer as it is, so no null test is
    // needed before the call.
    for (const auto& [index, out] : {std::pair{4, &entry.assigned_date}, {5, &entry.notes}}) {
        Result<std::optional<std::string>> read = record_reader::read_optional_string((*fields)[index]);
        if (!read) {
            return read.error();
        }
        *out = std::move(read).value();
    }
    return entry;
}

Result<std::vector<ISBN>> parse_isbns(std::string_view text) {
    Result<Value> parsed = record_reader::parse(text);
    if (!parsed) {
        return parsed.error();
    }
    // Entries parsed from text must carry their `id`, hence the fixed true.
    return record_reader::read_list<ISBN>(*parsed, [](const Value& item) { return read_isbn(item, true); });
}

} // namespace vorlith
