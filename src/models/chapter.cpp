// SPDX-License-Identifier: MIT
#include "models/chapter.hpp"

#include "utils/unicode.hpp"

namespace vorlith {

// Turns chapters and scenes into JSON objects and applies the title rule they share. Both writers
// replace whatever the output held with a new object and then set each key, so nothing from an
// earlier value remains. The title check is separate from them: the writers emit titles as they
// are stored.
void to_json(json& out, const Chapter& chapter) {
    out = json::object();
    out["id"] = chapter.id;
    out["project_id"] = chapter.project_id;
    out["title"] = chapter.title;
    out["file_path"] = chapter.file_path;
    out["order_index"] = chapter.order_index;
    out["parent_id"] = text_or_null(chapter.parent_id);
    out["word_count"] = chapter.word_count;
    out["status"] = text_or_null(chapter.status);
    out["pov_character"] = text_or_null(chapter.pov_character);
    out["labels"] = text_or_null(chapter.labels);
    out["color"] = text_or_null(chapter.color);
    out["created_at"] = chapter.created_at;
    out["updated_at"] = chapter.updated_at;
}

void to_json(json& out, const Scene& scene) {
    out = json::object();
    out["id"] = scene.id;
    out["chapter_id"] = scene.chapter_id;
    out["project_id"] = scene.project_id;
    out["title"] = scene.title;
    out["order_index"] = scene.order_index;
    out["word_count"] = scene.word_count;
    out["file_path"] = scene.file_path;
    out["created_at"] = scene.created_at;
    out["updated_at"] = scene.updated_at;
}

Result<std::string> validate_title(std::string_view title) {
    // Trimming comes before the empty test, so a title of spaces alone fails, while "  Act One "
    // is returned as "Act One".
    std::string trimmed = trim_white_space(title);
    if (trimmed.empty()) {
        return fail(std::string(empty_title_message));
    }
    return trimmed;
}

} // namespace vorlith
