// SPDX-License-Identifier: MIT
#pragma once

#include "command_table.hpp"
#include "models/chapter.hpp"
#include "result.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

/// The command rows of the manuscript files family: chapters, scenes, saving and revisions.
std::span<const CommandRow> file_command_rows();

// Chapters. Each call opens the project database of `project_path` for itself.

/// The project's chapters in ascending `order_index`, nested ones included.
Result<std::vector<Chapter>> get_chapters(std::string_view project_id, std::string_view project_path);

/// Writes "chapters/{id}.md" holding the title heading, then inserts the row at the end of the project.
Result<Chapter> create_chapter(std::string_view project_id, std::string_view project_path,
                               std::string_view title, const std::optional<std::string>& parent_id);

/// As `create_chapter`, with `content` written after the heading; `word_count` counts the whitespace
/// tokens of `content` alone.
Result<Chapter> create_chapter_with_content(std::string_view project_id, std::string_view project_path,
                                            std::string_view title, std::string_view content,
                                            const std::optional<std::string>& parent_id);

/// Removes the chapter's scene files and its own file, then its scene rows and its row.
Result<void> delete_chapter(std::string_view chapter_id, std::string_view project_path);

/// Gives each listed chapter its position in the list, after checking that all belong to the project.
Result<void> reorder_chapters(std::string_view project_id, std::string_view project_path,
                              const std::vector<std::string>& chapter_ids);

/// Stores the colour as given (none clears it).
Result<void> update_chapter_color(std::string_view chapter_id, std::string_view project_path,
                                  const std::optional<std::string>& color);

/// Stores the trimmed title; the chapter file keeps its heading.
Result<void> update_chapter_title(std::string_view chapter_id, std::string_view project_path,
                                  std::string_view title);

// Scenes.

/// The chapter's scenes in ascending `order_index`.
Result<std::vector<Scene>> get_scenes(std::string_view chapter_id, std::string_view project_path);

/// Writes "chapters/scenes/{id}.md" holding the title heading, then inserts the row after the chapter's
/// last scene.
Result<Scene> create_scene(std::string_view chapter_id, std::string_view project_id,
                           std::string_view project_path, std::string_view title);

/// Removes the scene's file, then its row.
Result<void> delete_scene(std::string_view scene_id, std::string_view project_path);

// Saving texts and revisions.

/// The number of revisions a chapter keeps, its scenes' and labelled ones included.
inline constexpr int revisions_kept_per_chapter = 100;

/// Replaces the chapter's file with `content`, first keeping the old text as a revision when it had body
/// words and differs, then stores the new word count.
Result<void> save_chapter_content(std::string_view chapter_id, std::string_view project_path,
                                  std::string_view content);

/// As `save_chapter_content` for a scene; its revision is filed under the scene's chapter.
Result<void> save_scene_content(std::string_view scene_id, std::string_view project_path,
                                std::string_view content);

/// Stores `content_snapshot` as a revision of the chapter under the caller's description.
Result<void> create_labeled_revision(std::string_view project_path, std::string_view chapter_id,
                                     std::string_view content_snapshot, std::string_view change_description);

} // namespace vorlith
