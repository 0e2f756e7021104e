// SPDX-License-Identifier: MIT
#pragma once

#include "core/json.hpp"
#include "core/result.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlith {

/// One chapter: a row of `chapters` and the Markdown file at `file_path` (relative to the project folder).
/// Its JSON object always carries all thirteen keys in declaration order, null for an absent optional.
struct Chapter {
    std::string id;
    std::string project_id;
    std::string title;
    std::string file_path;
    std::int32_t order_index = 0;
    std::optional<std::string> parent_id;
    std::int32_t word_count = 0;
    std::optional<std::string> status;
    std::optional<std::string> pov_character;
    std::optional<std::string> labels;
    std::optional<std::string> color;
    std::string created_at;
    std::string updated_at;
};

/// One scene of a chapter: a row of `scenes` and its Markdown file under "chapters/scenes".
struct Scene {
    std::string id;
    std::string chapter_id;
    std::string project_id;
    std::string title;
    std::int32_t order_index = 0;
    std::int32_t word_count = 0;
    std::string file_path;
    std::string created_at;
    std::string updated_at;
};

/// The JSON object of a chapter (keys in field order, null for absent optional values).
void to_json(json& out, const Chapter& chapter);

/// The JSON object of a scene (keys in field order).
void to_json(json& out, const Scene& scene);

/// "Title cannot be empty": the one failure of `validate_title`.
inline constexpr std::string_view empty_title_message = "Title cannot be empty";

/// The title rule of chapters and scenes: the title with Unicode white space trimmed from both ends, or
/// "Title cannot be empty" when nothing is left. No length limit.
Result<std::string> validate_title(std::string_view title);

} // namespace vorlith
