// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.hpp"
#include "models/record_reader.hpp"

#include <optional>
#include <string>

namespace vorlith {

/// What the cover designer prints on a cover, as the writer typed it.
struct CoverMetadata {
    std::string title;
    std::string author;
    std::optional<std::string> subtitle;

    bool operator==(const CoverMetadata&) const = default;
};

/// Reads the record from an object holding `title` and `author` once each and `subtitle` at most once
/// (absent or null: none), or an array of the three; other keys are ignored. Fails with the strict record
/// reader's fault naming the field.
Result<CoverMetadata> read_cover_metadata(const record_reader::Value& value);

} // namespace vorlith
