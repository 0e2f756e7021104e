// SPDX-License-Identifier: MIT
#include "models/book_metadata.hpp"

#include "core/json.hpp"

#include <fmt/format.h>

#include <limits>
#include <set>

namespace vorlith {

namespace {

/// The record's keys in field order, each with where its value goes.
struct Fields {
    std::vector<std::pair<std::string_view, std::string*>> texts;
    std::vector<std::pair<std::string_view, std::vector<std::string>*>> lists;
    std::int32_t* pages;
};

Fields fields_of(BookMetadata& record) {
    return Fields{.texts = {{"title", &record.title},
                            {"subtitle", &record.subtitle},
                            {"author", &record.author},
                            {"description", &record.description},
                            {"genre", &record.genre},
                            {"isbn13", &record.isbn13},
                            {"isbn10", &record.isbn10},
                            {"publisher", &record.publisher},
                            {"publication_date", &record.publication_date},
                            {"language", &record.language},
                            {"age_rating", &record.age_rating},
                            {"series", &record.series},
                            {"series_number", &record.series_number}},
                  .lists = {{"keywords", &record.keywords}, {"categories", &record.categories}},
                  .pages = &record.pages};
}

/// The value of `key`, or the refusal naming it when it is missing.
Result<const json*> member(const json& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end()) {
        return fail(fmt::format("missing field `{}`", key));
    }
    return &*found;
}

Result<void> read_text(const json& object, std::string_view key, std::string& out) {
    Result<const json*> value = member(object, key);
    if (!value) {
        return value.error();
    }
    if (!(*value)->is_string()) {
        return fail(fmt::format("`{}`: {}", key, invalid_type_reason(**value, "a string")));
    }
    out = (*value)->get<std::string>();
    return {};
}

Result<void> read_list(const json& object, std::string_view key, std::vector<std::string>& out) {
    Result<const json*> value = member(object, key);
    if (!value) {
        return value.error();
    }
    const json& list = **value;
    if (!list.is_array()) {
        return fail(fmt::format("`{}`: {}", key, invalid_type_reason(list, "a sequence")));
    }
    for (const json& item : list) {
        if (!item.is_string()) {
            return fail(fmt::format("`{}`: {}", key, invalid_type_reason(item, "a string")));
        }
        out.push_back(item.get<std::string>());
    }
    return {};
}

Result<void> read_pages(const json& object, std::int32_t& out) {
    Result<const json*> value = member(object, "pages");
    if (!value) {
        return value.error();
    }
    const json& pages = **value;
    constexpr auto low = std::numeric_limits<std::int32_t>::min();
    constexpr auto high = std::numeric_limits<std::int32_t>::max();
    const bool fits = pages.is_number_unsigned() ? pages.get<std::uint64_t>() <= std::uint64_t{high}
                      : pages.is_number_integer()
                          ? pages.get<std::int64_t>() >= low && pages.get<std::int64_t>() <= high
                          : false;
    if (!fits) {
        return fail(fmt::format("`pages`: {}", invalid_value_reason(pages, "an i32")));
    }
    out = pages.get<std::int32_t>();
    return {};
}

/// Parses `text` strictly, refusing a key that occurs twice in the record.
Result<json> parse_object(std::string_view text) {
    std::set<std::string> keys;
    std::string repeated;
    const json::parser_callback_t on_event = [&](int depth, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::key && depth == 1 &&
            !keys.insert(parsed.get<std::string>()).second && repeated.empty()) {
            repeated = parsed.get<std::string>();
        }
        return true;
    };
    json parsed;
    try {
        parsed = json::parse(text, on_event);
    } catch (const json::parse_error& error) {
        return fail(error.what());
    }
    if (!repeated.empty()) {
        return fail(fmt::format("duplicate field `{}`", repeated));
    }
    if (!parsed.is_object()) {
        return fail(invalid_type_reason(parsed, "struct BookMetadata"));
    }
    return parsed;
}

} // namespace

Result<BookMetadata> parse_book_metadata(std::string_view text) {
    Result<json> object = parse_object(text);
    if (!object) {
        return object.error();
    }
    BookMetadata record;
    const Fields fields = fields_of(record);
    for (const auto& [key, out] : fields.texts) {
        if (Result<void> read = read_text(*object, key, *out); !read) {
            return read.error();
        }
    }
    for (const auto& [key, out] : fields.lists) {
        if (Result<void> read = read_list(*object, key, *out); !read) {
            return read.error();
        }
    }
    if (Result<void> read = read_pages(*object, *fields.pages); !read) {
        return read.error();
    }
    return record;
}

} // namespace vorlith
