// SPDX-License-Identifier: MIT
#pragma once

#include "core/command_table.hpp"
#include "core/result.hpp"
#include "manuscript_text/manuscript_text.hpp"
#include "models/chapter.hpp"

#include <cstdint>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlith {

class AppHandle;

/// The command rows of the manuscript family: chapters, scenes, saving and revisions, the
/// manuscript readers, project search, chapter comments and project images.
std::span<const CommandRow> manuscript_command_rows();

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

// Manuscript readers. None writes; each reads every row and file again.

/// One file of the manuscript with its chapter, scene (none for a chapter's own file) and title.
struct ManuscriptFile {
    std::string chapter_id;
    std::optional<std::string> scene_id;
    std::string title;
    std::string content;
};

/// One file's plain text for the front end; its JSON keys are camelCase: chapterId, sceneId, title, text.
struct ManuscriptText {
    std::string chapter_id;
    std::optional<std::string> scene_id;
    std::string title;
    std::string text;
};

/// Keys chapterId, sceneId (null for a chapter's own file), title, text.
void to_json(json& out, const ManuscriptText& text);

/// One file's text by its path relative to the project folder, unchanged. The path must stay inside the
/// project folder. Thread-safe.
Result<std::string> read_chapter_content(std::string_view project_path, std::string_view file_path);

/// The whole manuscript as one raw text: each chapter with its scenes (joined by a blank line), trimmed at
/// its end and followed by "\n\n---\n\n". Thread-safe.
Result<std::string> get_full_manuscript(std::string_view project_id, std::string_view project_path);

/// Every file of the manuscript in reading order: each chapter's own file, then its scenes'. Any file
/// that cannot be read fails the whole call. Thread-safe.
Result<std::vector<ManuscriptFile>> get_manuscript_files(std::string_view project_id,
                                                         std::string_view project_path);

/// `get_manuscript_files` with each file's text as plain text. Thread-safe.
Result<std::vector<ManuscriptText>> get_manuscript_texts(std::string_view project_id,
                                                         std::string_view project_path);

/// The manuscript as export chapters: each chapter's blocks under its title heading, its scenes' blocks
/// appended behind a scene break. Thread-safe.
Result<std::vector<ExportChapter>> get_manuscript_chapters(std::string_view project_id,
                                                           std::string_view project_path);

// Project search.

/// One hit of a project search; its JSON keys are camelCase.
struct SearchHit {
    std::string chapter_id;
    std::optional<std::string> scene_id;
    std::string title;
    std::uint64_t occurrence = 0; ///< number of the hit within its file, from 0
    std::string before;           ///< up to 40 characters of the block before the hit
    std::string matched;          ///< the hit as it stands in the text
    std::string after;            ///< up to 40 characters of the block after the hit
};

/// Keys chapterId, sceneId (null in a chapter's own file), title, occurrence, before, matched, after.
void to_json(json& out, const SearchHit& hit);

/// Every occurrence of `query` in the readable text of the manuscript's blocks (notes, scene breaks and
/// markup left out), at most 500; a blank query finds nothing without opening the project.
Result<std::vector<SearchHit>> search_project(std::string_view project_id, std::string_view project_path,
                                              std::string_view query, bool case_sensitive, bool whole_word);

// Chapter comments and project images.

/// The folder of the chapters' comment files, "{chapter_id}.json", relative to the project folder.
inline constexpr std::string_view comments_folder = ".manuscript/comments";

/// The comments JSON text stored for a chapter, unparsed; "[]" when there is none.
Result<std::string> read_chapter_comments(std::string_view project_path, std::string_view chapter_id);

/// Stores the comments JSON text of a chapter as given.
Result<void> save_chapter_comments(std::string_view project_path, std::string_view chapter_id,
                                   std::string_view comments_json);

/// A PNG, JPEG, GIF or WebP file from the project folder or the application's data folders as a
/// "data:{mime};base64,{bytes}" URL.
Result<std::string> read_image_as_data_url(std::string_view file_path,
                                           const std::optional<std::string>& project_path,
                                           const AppHandle* app);

} // namespace vorlith
