// SPDX-License-Identifier: MIT
#include "commands/manuscript/manuscript.hpp"

namespace vorlith {

namespace {

Result<json> get_chapters_row(const Args& args, const CommandContext&) {
    return to_reply(get_chapters(args.text(0), args.text(1)));
}

Result<json> create_chapter_row(const Args& args, const CommandContext&) {
    return to_reply(create_chapter(args.text(0), args.text(1), args.text(2), args.optional_text(3)));
}

Result<json> create_chapter_with_content_row(const Args& args, const CommandContext&) {
    return to_reply(create_chapter_with_content(args.text(0), args.text(1), args.text(2), args.text(3),
                                                args.optional_text(4)));
}

Result<json> delete_chapter_row(const Args& args, const CommandContext&) {
    return to_reply(delete_chapter(args.text(0), args.text(1)));
}

Result<json> reorder_chapters_row(const Args& args, const CommandContext&) {
    return to_reply(reorder_chapters(args.text(0), args.text(1), args.text_list(2)));
}

Result<json> update_chapter_color_row(const Args& args, const CommandContext&) {
    return to_reply(update_chapter_color(args.text(0), args.text(1), args.optional_text(2)));
}

Result<json> update_chapter_title_row(const Args& args, const CommandContext&) {
    return to_reply(update_chapter_title(args.text(0), args.text(1), args.text(2)));
}

Result<json> get_scenes_row(const Args& args, const CommandContext&) {
    return to_reply(get_scenes(args.text(0), args.text(1)));
}

Result<json> create_scene_row(const Args& args, const CommandContext&) {
    return to_reply(create_scene(args.text(0), args.text(1), args.text(2), args.text(3)));
}

Result<json> delete_scene_row(const Args& args, const CommandContext&) {
    return to_reply(delete_scene(args.text(0), args.text(1)));
}

Result<json> save_chapter_content_row(const Args& args, const CommandContext&) {
    return to_reply(save_chapter_content(args.text(0), args.text(1), args.text(2)));
}

Result<json> save_scene_content_row(const Args& args, const CommandContext&) {
    return to_reply(save_scene_content(args.text(0), args.text(1), args.text(2)));
}

Result<json> create_labeled_revision_row(const Args& args, const CommandContext&) {
    return to_reply(create_labeled_revision(args.text(0), args.text(1), args.text(2), args.text(3)));
}

Result<json> read_chapter_content_row(const Args& args, const CommandContext&) {
    return to_reply(read_chapter_content(args.text(0), args.text(1)));
}

Result<json> get_full_manuscript_row(const Args& args, const CommandContext&) {
    return to_reply(get_full_manuscript(args.text(0), args.text(1)));
}

Result<json> get_manuscript_texts_row(const Args& args, const CommandContext&) {
    return to_reply(get_manuscript_texts(args.text(0), args.text(1)));
}

Result<json> search_project_row(const Args& args, const CommandContext&) {
    return to_reply(
        search_project(args.text(0), args.text(1), args.text(2), args.boolean(3), args.boolean(4)));
}

Result<json> read_chapter_comments_row(const Args& args, const CommandContext&) {
    return to_reply(read_chapter_comments(args.text(0), args.text(1)));
}

Result<json> save_chapter_comments_row(const Args& args, const CommandContext&) {
    return to_reply(save_chapter_comments(args.text(0), args.text(1), args.text(2)));
}

Result<json> read_image_as_data_url_row(const Args& args, const CommandContext& context) {
    return to_reply(read_image_as_data_url(args.text(0), args.optional_text(1), context.app));
}

constexpr ArgSpec project_id{"projectId", ArgType::Text};
constexpr ArgSpec project_path{"projectPath", ArgType::Text};
constexpr ArgSpec chapter_id{"chapterId", ArgType::Text};
constexpr ArgSpec scene_id{"sceneId", ArgType::Text};
constexpr ArgSpec title{"title", ArgType::Text};
constexpr ArgSpec content{"content", ArgType::Text};
constexpr ArgSpec parent_id{"parentId", ArgType::OptionalText};

const CommandRow rows[] = {
    {.name = "get_chapters", .args = {project_id, project_path}, .run = get_chapters_row},
    {.name = "create_chapter",
     .args = {project_id, project_path, title, parent_id},
     .run = create_chapter_row},
    {.name = "create_chapter_with_content",
     .args = {project_id, project_path, title, content, parent_id},
     .run = create_chapter_with_content_row},
    {.name = "delete_chapter", .args = {chapter_id, project_path}, .run = delete_chapter_row},
    {.name = "reorder_chapters",
     .args = {project_id, project_path, {"chapterIds", ArgType::TextList}},
     .run = reorder_chapters_row},
    {.name = "update_chapter_color",
     .args = {chapter_id, project_path, {"color", ArgType::OptionalText}},
     .run = update_chapter_color_row},
    {.name = "update_chapter_title",
     .args = {chapter_id, project_path, title},
     .run = update_chapter_title_row},
    {.name = "get_scenes", .args = {chapter_id, project_path}, .run = get_scenes_row},
    {.name = "create_scene", .args = {chapter_id, project_id, project_path, title}, .run = create_scene_row},
    {.name = "delete_scene", .args = {scene_id, project_path}, .run = delete_scene_row},
    {.name = "save_chapter_content",
     .args = {chapter_id, project_path, content},
     .run = save_chapter_content_row},
    {.name = "save_scene_content", .args = {scene_id, project_path, content}, .run = save_scene_content_row},
    {.name = "create_labeled_revision",
     .args =
         {project_path, chapter_id, {"contentSnapshot", ArgType::Text}, {"changeDescription", ArgType::Text}},
     .run = create_labeled_revision_row},
    {.name = "read_chapter_comments", .args = {project_path, chapter_id}, .run = read_chapter_comments_row},
    {.name = "save_chapter_comments",
     .args = {project_path, chapter_id, {"commentsJson", ArgType::Text}},
     .run = save_chapter_comments_row},
    {.name = "read_image_as_data_url",
     .args = {{"filePath", ArgType::Text}, {"projectPath", ArgType::OptionalText}},
     .context = {ContextItem::App},
     .run = read_image_as_data_url_row},
    {.name = "search_project",
     .args = {project_id,
              project_path,
              {"query", ArgType::Text},
              {"caseSensitive", ArgType::Boolean},
              {"wholeWord", ArgType::Boolean}},
     .run = search_project_row},
    {.name = "get_full_manuscript", .args = {project_id, project_path}, .run = get_full_manuscript_row},
    {.name = "read_chapter_content",
     .args = {project_path, {"filePath", ArgType::Text}},
     .run = read_chapter_content_row},
    {.name = "get_manuscript_texts", .args = {project_id, project_path}, .run = get_manuscript_texts_row},
};

} // namespace

std::span<const CommandRow> manuscript_command_rows() {
    return rows;
}

} // namespace vorlith
