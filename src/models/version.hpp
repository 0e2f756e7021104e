// SPDX-License-Identifier: MIT
#pragma once

#include "core/json.hpp"
#include "core/result.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

/// One whole row of `versions`: a numbered copy of a project's manuscript, its snapshot as stored text.
struct Version {
    std::string id;
    std::string project_id;
    std::int32_t version_number = 0;
    std::string description;
    std::string author;
    std::string created_at;
    std::string snapshot_data;
};

/// A `versions` row without its snapshot text, with the snapshot's chapter and word counts.
struct VersionSummary {
    std::string id;
    std::string project_id;
    std::int32_t version_number = 0;
    std::string description;
    std::string author;
    std::string created_at;
    std::int32_t total_chapters = 0;
    std::int32_t total_words = 0;
};

/// A scene kept in a snapshot: its row's values and its file's whole text.
struct SceneSnapshot {
    std::string scene_id;
    std::string title;
    std::string content;
    std::int32_t word_count = 0;
    std::int32_t order_index = 0;
    std::optional<std::string> created_at;
    std::optional<std::string> updated_at;
};

/// A revision kept in a snapshot: its row's values.
struct RevisionSnapshot {
    std::string revision_id;
    std::string content_snapshot;
    std::string change_description;
    std::int32_t word_count = 0;
    std::optional<std::string> created_at;
    std::string author;
};

/// What a chapter row holds besides its title, text and place, and the scenes and revisions of a chapter
/// that a restore removed. Only the safety version of a restore writes it.
struct ChapterDetails {
    std::optional<std::string> parent_id;
    std::optional<std::string> status;
    std::optional<std::string> pov_character;
    std::optional<std::string> labels;
    std::optional<std::string> color;
    std::vector<SceneSnapshot> scenes;
    std::vector<RevisionSnapshot> revisions;
};

/// One chapter inside a snapshot: its row's values and its file's whole text when the copy was taken.
/// `details`, under the key "details" after the five others, is absent from the snapshots of
/// `create_version` and from those written before it existed.
struct ChapterSnapshot {
    std::string chapter_id;
    std::string title;
    std::string content;
    std::int32_t word_count = 0;
    std::int32_t order_index = 0;
    std::optional<ChapterDetails> details;
};

/// What `snapshot_data` holds: every chapter in ascending `order_index`, and a metadata text writers
/// leave empty.
struct VersionSnapshot {
    std::vector<ChapterSnapshot> chapters;
    std::string project_metadata;
};

/// The version's seven keys in field order.
void to_json(json& out, const Version& version);
/// The summary's eight keys in field order.
void to_json(json& out, const VersionSummary& summary);

/// The snapshot as compact JSON, keys in field order, non-ASCII text as its UTF-8 bytes. Fails only on a
/// text that is not UTF-8, with the writer's message.
Result<std::string> write_snapshot(const VersionSnapshot& snapshot);

/// Reads a snapshot strictly (see `record_reader`); failures name "struct VersionSnapshot" or
/// "struct ChapterSnapshot" and end with the line and column.
Result<VersionSnapshot> read_snapshot(std::string_view text);

/// The summary of a row's values: a snapshot that cannot be read counts no chapters and no words; the
/// words add up in 32 bits, wrapping.
VersionSummary summarise_version(Version version);

} // namespace vorlith
