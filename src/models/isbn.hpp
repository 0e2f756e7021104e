// SPDX-License-Identifier: MIT
#pragma once

#include "core/json.hpp"
#include "core/result.hpp"
#include "models/record_reader.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

/// One entry of a project's ISBN registry: a number as typed, the edition it is for and its status.
struct ISBN {
    std::string id;
    std::string isbn;
    std::string format;
    std::string status;
    /// RFC 3339 time of the latest assignment; none when never assigned.
    std::optional<std::string> assigned_date;
    std::optional<std::string> notes;

    bool operator==(const ISBN&) const = default;
};

/// The entry's six keys in field order, null for an absent date or notes.
void to_json(json& out, const ISBN& entry);

/// Reads one entry: `isbn`, `format` and `status` strings, once each, `assigned_date` and `notes` a string,
/// null or absent, other keys ignored. `id` is a string that must be given when `id_required`; otherwise
/// it may be absent (and is then empty).
Result<ISBN> read_isbn(const record_reader::Value& value, bool id_required);

/// Reads a registry: one JSON array of entries, each with its `id`, followed by nothing but white space.
/// Fails with the strict record reader's fault and where it stopped.
Result<std::vector<ISBN>> parse_isbns(std::string_view text);

} // namespace vorlith
