// SPDX-License-Identifier: MIT
// Every native command the interface sends, with its argument keys in the order they go on the wire.
// `invoke` orders each call's keys by this list; the contract test compares it with the native table.

import type { NativeCommandArgs, NativeCommandName } from "./commands.gen";

/** Keys shared by the export commands that write a whole manuscript. */
const exportKeys = ["projectId", "projectPath", "projectName"] as const;
/** Keys of the planning list loads. */
const projectKeys = ["projectId", "projectPath"] as const;

export const commandKeys = {
  // Projects, chapters, scenes and texts
  create_project: ["name", "path"],
  open_project: ["path"],
  get_chapters: ["projectId", "projectPath"],
  create_chapter: ["projectId", "projectPath", "title", "parentId"],
  create_chapter_with_content: ["projectId", "projectPath", "title", "content", "parentId"],
  delete_chapter: ["chapterId", "projectPath"],
  reorder_chapters: ["projectId", "projectPath", "chapterIds"],
  update_chapter_color: ["chapterId", "projectPath", "color"],
  update_chapter_title: ["chapterId", "projectPath", "title"],
  get_scenes: ["chapterId", "projectPath"],
  create_scene: ["chapterId", "projectId", "projectPath", "title"],
  delete_scene: ["sceneId", "projectPath"],
  read_chapter_content: ["projectPath", "filePath"],
  save_chapter_content: ["chapterId", "projectPath", "content"],
  save_scene_content: ["sceneId", "projectPath", "content"],
  read_chapter_comments: ["projectPath", "chapterId"],
  save_chapter_comments: ["projectPath", "chapterId", "commentsJson"],
  create_labeled_revision: ["projectPath", "chapterId", "contentSnapshot", "changeDescription"],
  get_full_manuscript: ["projectId", "projectPath"],
  get_manuscript_texts: ["projectId", "projectPath"],
  search_project: ["projectId", "projectPath", "query", "caseSensitive", "wholeWord"],
  read_image_as_data_url: ["filePath", "projectPath"],
  save_entity_image: ["entityId", "entityType", "projectPath", "imageUrl"],

  // Recent projects
  add_recent_project: ["userId", "name", "path"],
  get_recent_projects: ["userId"],
  remove_recent_project: ["userId", "path"],
  clear_recent_projects: ["userId"],

  // Preferences
  get_preference: ["projectId", "projectPath", "key"],
  set_preference: ["projectId", "projectPath", "key", "value"],
  get_all_preferences: ["projectId", "projectPath"],

  // AI chat, story bible and author blueprint
  ai_chat: [
    "projectId",
    "projectPath",
    "message",
    "contextScope",
    "chapterId",
    "apiKey",
    "model",
    "chatId",
    "includeStoryBible",
    "includeAuthorBlueprint",
  ],
  get_chat_history: ["projectId", "projectPath", "chatId"],
  create_chat: ["projectId", "projectPath", "sessionId", "title"],
  get_chat_by_id: ["projectPath", "chatId"],
  get_chats_by_session: ["projectPath", "sessionId"],
  update_chat_title: ["projectPath", "chatId", "title"],
  delete_chat: ["projectPath", "chatId"],
  delete_all_chats_for_session: ["projectPath", "sessionId"],
  generate_story_bible: ["projectId", "projectPath", "apiKey", "model"],
  get_story_bible: ["projectId", "projectPath"],
  save_story_bible: ["projectId", "projectPath", "content"],
  generate_author_blueprint: ["projectId", "projectPath", "apiKey", "model"],
  get_author_blueprint: ["projectId", "projectPath"],
  save_author_blueprint: ["projectId", "projectPath", "content"],
  scaffold_chat: [
    "projectId",
    "projectPath",
    "message",
    "conversationHistory",
    "systemPrompt",
    "model",
    "apiKey",
  ],

  // AI editing and assistance
  line_edit: [
    "projectId",
    "projectPath",
    "text",
    "includeAuthorBlueprint",
    "apiKey",
    "model",
    "contextParagraph",
    "storyBible",
    "userInstruction",
    "jsonFormat",
  ],
  copy_edit: ["projectId", "projectPath", "chapterId", "chapterContent", "apiKey", "model"],
  developmental_edit: ["projectId", "projectPath", "scope", "chapterId", "apiKey", "model"],
  dev_edit_follow_up: [
    "projectId",
    "projectPath",
    "editId",
    "editContent",
    "conversation",
    "message",
    "apiKey",
    "model",
  ],
  get_dev_edit_history: ["projectPath"],
  get_autocomplete_suggestions: [
    "projectId",
    "projectPath",
    "chapterTitle",
    "contextText",
    "systemPrompt",
    "model",
    "userToken",
  ],
  get_ai_suggestion: ["chapterId", "projectPath", "selection", "prompt", "apiKey", "model", "chapterContent"],
  grammar_check: ["projectPath", "text", "locale", "apiKey", "model"],
  vesker_check: ["text", "locale", "disabledRules"],

  // Querying assistance
  ai_generate_query_letter: [
    "projectId",
    "projectPath",
    "apiKey",
    "model",
    "bookTitle",
    "wordCount",
    "genre",
    "authorBio",
    "compTitles",
  ],
  ai_generate_synopsis: ["projectId", "projectPath", "apiKey", "model", "synopsisType"],
  ai_generate_pitch: ["projectId", "projectPath", "apiKey", "model", "pitchType"],
  ai_find_comp_titles: ["projectId", "projectPath", "apiKey", "model", "genre", "themes"],
  ai_analyze_query_response: ["responseText", "apiKey", "model"],

  // Versions, revisions and backups
  create_version: ["projectId", "projectPath", "description", "author"],
  get_versions: ["projectId", "projectPath"],
  get_version_by_id: ["versionId", "projectPath"],
  restore_version: ["versionId", "projectId", "projectPath"],
  delete_version: ["versionId", "projectPath"],
  get_latest_version: ["projectId", "projectPath"],
  get_revisions: ["projectId", "projectPath", "chapterId", "limit"],
  get_revision_content: ["revisionId", "projectPath"],
  restore_revision: ["revisionId", "projectPath"],
  backup_project: ["projectPath", "projectName", "destDir", "keep"],
  get_default_backup_dir: ["projectName"],

  // Export, publishing and import
  export_markdown: exportKeys,
  export_text: exportKeys,
  export_pdf: exportKeys,
  export_rtf: exportKeys,
  export_epub: exportKeys,
  export_kobo_epub: exportKeys,
  export_kdp_paperback: exportKeys,
  export_kdp_hardcover: exportKeys,
  export_print_pdf: exportKeys,
  export_docx: ["projectId", "projectPath", "projectName", "preset", "authorName"],
  extract_document_text: ["filePath"],
  get_book_metadata: ["projectId", "projectPath"],
  save_book_metadata: ["projectId", "projectPath", "metadata"],
  get_isbns: ["projectId", "projectPath"],
  add_isbn: ["projectId", "projectPath", "isbn"],
  delete_isbn: ["isbnId", "projectPath"],
  assign_isbn: ["isbnId", "projectPath", "projectId"],
  generate_cover_image: ["projectId", "projectPath", "prompt", "format", "apiKey", "model"],
  save_cover_image: ["projectId", "projectPath", "imageUrl", "format", "metadata"],
  generate_character_portrait: ["characterName", "description", "apiKey"],
  save_character_portrait: ["characterId", "projectPath", "imageUrl"],

  // Story planning: world and structure
  get_characters: projectKeys,
  create_character: ["projectId", "projectPath", "name", "role", "description"],
  update_character: [
    "characterId",
    "projectPath",
    "name",
    "role",
    "description",
    "physicalDescription",
    "personalityTraits",
    "background",
    "motivations",
    "characterArc",
    "firstAppearanceChapterId",
    "relationships",
    "notes",
    "color",
    "imageUrl",
    "age",
    "birthplace",
  ],
  delete_character: ["characterId", "projectPath"],
  get_locations: projectKeys,
  create_location: ["projectId", "projectPath", "name", "locationType", "description"],
  update_location: [
    "locationId",
    "projectPath",
    "name",
    "locationType",
    "description",
    "geography",
    "culture",
    "history",
    "significance",
    "parentLocationId",
    "firstAppearanceChapterId",
    "notes",
    "color",
    "imageUrl",
  ],
  delete_location: ["locationId", "projectPath"],
  get_world_items: projectKeys,
  create_world_item: ["projectId", "projectPath", "name", "itemType", "description"],
  update_world_item: [
    "itemId",
    "projectPath",
    "name",
    "itemType",
    "description",
    "properties",
    "history",
    "significance",
    "ownerCharacterId",
    "locationId",
    "firstAppearanceChapterId",
    "notes",
    "imageUrl",
  ],
  delete_world_item: ["itemId", "projectPath"],
  get_timelines: projectKeys,
  create_timeline: ["projectId", "projectPath", "name", "description", "timelineType"],
  delete_timeline: ["timelineId", "projectPath"],
  get_timeline_events: ["timelineId", "projectPath"],
  create_timeline_event: ["projectId", "projectPath", "timelineId", "title", "description", "orderIndex"],
  delete_timeline_event: ["eventId", "projectPath"],
  get_acts: projectKeys,
  create_act: ["projectId", "projectPath", "name", "actNumber", "description"],
  delete_act: ["actId", "projectPath"],
  get_story_beats: projectKeys,
  create_story_beat: ["projectId", "projectPath", "title", "beatType", "orderIndex"],
  delete_story_beat: ["beatId", "projectPath"],
  get_scene_cards: projectKeys,
  create_scene_card: ["projectId", "projectPath", "title", "orderIndex", "chapterId"],
  update_scene_card: [
    "cardId",
    "projectPath",
    "title",
    "summary",
    "purpose",
    "conflict",
    "outcome",
    "mood",
    "timeOfDay",
    "notes",
    "status",
    "color",
  ],
  update_scene_card_order: ["cardId", "projectPath", "newOrderIndex"],
  delete_scene_card: ["cardId", "projectPath"],

  // Story planning: mind maps and plot forks
  get_mind_maps: projectKeys,
  create_mind_map: ["projectId", "projectPath", "name", "description"],
  delete_mind_map: ["mapId", "projectPath"],
  get_mind_map_nodes: ["mindMapId", "projectPath"],
  create_mind_map_node: ["projectId", "projectPath", "mindMapId", "title", "xPosition", "yPosition"],
  update_mind_map_node_position: ["nodeId", "projectPath", "xPosition", "yPosition"],
  delete_mind_map_node: ["nodeId", "projectPath"],
  get_plot_forks: projectKeys,
  create_plot_fork: ["projectId", "projectPath", "name", "description"],
  delete_plot_fork: ["forkId", "projectPath"],
  get_plot_paths: ["forkId", "projectPath"],
  create_plot_path: ["forkId", "projectId", "projectPath", "name", "description"],
  delete_plot_path: ["pathId", "projectPath"],

  // E-mail
  send_query_email: ["toEmail", "toName", "subject", "body", "attachments", "smtpConfig"],
  open_email_client: ["toEmail", "subject", "body"],
  get_email_config: ["projectPath"],
  save_email_config: ["projectPath", "config"],

  // Audio, close protocol and crash reports
  audio_start_recording: [],
  audio_stop_recording: [],
  audio_get_level: [],
  force_close_window: [],
  report_crash: ["payload", "authToken"],
} as const satisfies Record<string, readonly string[]>;

/** A native command the interface sends. */
export type CommandName = keyof typeof commandKeys;

/**
 * The argument object of one command: the native row's typed keys where the native table has the command,
 * else its declared keys, each optional (undefined keys are left out).
 */
export type CommandArgs<N extends CommandName> = N extends NativeCommandName
  ? NativeCommandArgs[N]
  : { [K in (typeof commandKeys)[N][number]]?: unknown };

/** Rebuilds an argument object in the command's key order, leaving out undefined values. */
export function orderArguments<N extends CommandName>(
  name: N,
  args: CommandArgs<N> | undefined,
): Record<string, unknown> {
  const ordered: Record<string, unknown> = {};
  const values = (args ?? {}) as Record<string, unknown>;
  for (const key of commandKeys[name]) {
    if (values[key] !== undefined) {
      ordered[key] = values[key];
    }
  }
  return ordered;
}
