// SPDX-License-Identifier: MIT
#pragma once

#include "core/json.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace vorlith {

/// One whole row of `revisions`: an earlier text of a chapter (a scene's text is filed under its chapter).
struct Revision {
    std::string id;
    std::string project_id;
    std::optional<std::string> chapter_id;
    std::string content_snapshot;
    std::string change_description;
    std::int32_t word_count = 0;
    std::string created_at;
    std::string author;
};

/// A revision without its text, with the title of its chapter (none when the chapter row is gone).
struct RevisionSummary {
    std::string id;
    std::string project_id;
    std::optional<std::string> chapter_id;
    std::optional<std::string> chapter_title;
    std::string change_description;
    std::int32_t word_count = 0;
    std::string created_at;
    std::string author;
};

/// The revision's eight keys in field order, null for an absent chapter.
void to_json(json& out, const Revision& revision);
/// The summary's eight keys in field order, null for an absent chapter or title.
void to_json(json& out, const RevisionSummary& summary);

} // namespace vorlith
