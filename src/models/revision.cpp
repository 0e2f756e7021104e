// SPDX-License-Identifier: MIT
#include "models/revision.hpp"

namespace vorlith {

// Builds the JSON objects of a revision and of its summary, each replacing whatever the output
// held and adding keys one by one in field order, with the optional chapter texts passed through
// text_or_null.
void to_json(json& out, const Revision& revision) {
    out = json::object();
    out["id"] = revision.id;
    out["project_id"] = revision.project_id;
    out["chapter_id"] = text_or_null(revision.chapter_id);
    out["content_snapshot"] = revision.content_snapshot;
    out["change_description"] = revision.change_description;
    out["word_count"] = revision.word_count;
    out["created_at"] = revision.created_at;
    out["author"] = revision.author;
}

void to_json(json& out, const RevisionSummary& summary) {
    out = json::object();
    out["id"] = summary.id;
    out["project_id"] = summary.project_id;
    // The key is written even without a chapter, so readers find the same eight keys in each
    // summary.
    out["chapter_id"] = text_or_null(summary.chapter_id);
    out["chapter_title"] = text_or_null(summary.chapter_title);
    out["change_description"] = summary.change_description;
    out["word_count"] = summary.word_count;
    out["created_at"] = summary.created_at;
    out["author"] = summary.author;
}

} // namespace vorlith
