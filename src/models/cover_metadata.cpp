// SPDX-License-Identifier: MIT
#include "models/cover_metadata.hpp"

#include <array>

namespace vorlith {

namespace {

// The record's keys in field order.
constexpr std::array<std::string_view, 3> cover_fields = {"title", "author", "subtitle"};
// Parallel to `cover_fields`: only `subtitle`, at position 2, may be missing.
constexpr std::array<bool, 3> cover_optional = {false, false, true};

} // namespace

Result<CoverMetadata> read_cover_metadata(const record_reader::Value& value) {
    Result<std::vector<const record_reader::Value*>> fields =
        record_reader::record_fields(value, "struct CoverMetadata", cover_fields, cover_optional);
    if (!fields) {
        return fields.error();
    }
    CoverMetadata record;
    // Title and author are required, so their pointers are dereferenced without a null test; the
    // first one that cannot be read ends the call.
    for (const auto& [index, out] : {std::pair{0, &record.title}, {1, &record.author}}) {
        Result<std::string> read = record_reader::read_string(*(*fields)[index]);
        if (!read) {
            return read.error();
        }
        *out = std::move(read).value();
    }
    // The pointer itself is passed on, since an absent `subtitle` has no value to dereference; the
    // record then holds no subtitle.
    Result<std::optional<std::string>> subtitle = record_reader::read_optional_string((*fields)[2]);
    if (!subtitle) {
        return subtitle.error();
    }
    record.subtitle = std::move(subtitle).value();
    return record;
}

} // namespace vorlith
