// SPDX-License-Identifier: MIT
#include "commands/manuscript/manuscript.hpp"

#include "core/bind.hpp"

namespace vorlith {

// Builds the table that ties each command name of the manuscript family to the function that
// serves it and to the argument keys it takes. The keys of a row stand in the order of the
// function's parameters, which differs between functions: `create_scene` takes the chapter before
// the project, and `create_labeled_revision` starts with the project path. Many neighbouring
// parameters are all string views, so a changed signature needs its row checked by hand.
// `read_image_as_data_url` names keys for its first two parameters only, not for the `AppHandle`
// pointer. `get_manuscript_files` and `get_manuscript_chapters` have no row and are reached from
// C++ alone.
std::span<const CommandRow> manuscript_command_rows() {
    // Built at first use, so no other static can see the table before it exists.
    static const CommandRow rows[] = {
        // chapters
        bind("get_chapters", get_chapters, key("projectId"), key("projectPath")),
        bind("create_chapter", create_chapter, key("projectId"), key("projectPath"), key("title"),
             key("parentId")),
        bind("create_chapter_with_content", create_chapter_with_content, key("projectId"), key("projectPath"),
             key("title"), key("content"), key("parentId")),
        bind("delete_chapter", delete_chapter, key("chapterId"), key("projectPath")),
        bind("reorder_chapters", reorder_chapters, key("projectId"), key("projectPath"), key("chapterIds")),
        bind("update_chapter_color", update_chapter_color, key("chapterId"), key("projectPath"),
             key("color")),
        bind("update_chapter_title", update_chapter_title, key("chapterId"), key("projectPath"),
             key("title")),
        // scenes
        bind("get_scenes", get_scenes, key("chapterId"), key("projectPath")),
        bind("create_scene", create_scene, key("chapterId"), key("projectId"), key("projectPath"),
             key("title")),
        bind("delete_scene", delete_scene, key("sceneId"), key("projectPath")),
        // saving texts and revisions
        bind("save_chapter_content", save_chapter_content, key("chapterId"), key("projectPath"),
             key("content")),
        bind("save_scene_content", save_scene_content, key("sceneId"), key("projectPath"), key("content")),
        bind("create_labeled_revision", create_labeled_revision, key("projectPath"), key("chapterId"),
             key("contentSnapshot"), key("changeDescription")),
        // chapter comments and project images
        bind("read_chapter_comments", read_chapter_comments, key("projectPath"), key("chapterId")),
        bind("save_chapter_comments", save_chapter_comments, key("projectPath"), key("chapterId"),
             key("commentsJson")),
        bind("read_image_as_data_url", read_image_as_data_url, key("filePath"), key("projectPath")),
        // project search and the manuscript readers
        bind("search_project", search_project, key("projectId"), key("projectPath"), key("query"),
             key("caseSensitive"), key("wholeWord")),
        bind("get_full_manuscript", get_full_manuscript, key("projectId"), key("projectPath")),
        bind("read_chapter_content", read_chapter_content, key("projectPath"), key("filePath")),
        bind("get_manuscript_texts", get_manuscript_texts, key("projectId"), key("projectPath")),
    };
    // The span only points at the array. Because `rows` is static, it outlives the call and each
    // caller gets a view of the same table; with a plain local array the span would dangle on
    // return.
    return rows;
}

} // namespace vorlith
