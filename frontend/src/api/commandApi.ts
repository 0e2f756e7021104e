// SPDX-License-Identifier: MIT
// One method per wrapped native command. AI methods add the session token and a default model and fail
// only with `DezariRAError`; every other method passes the native answer and failure text on unchanged.

import type { CommandArgs } from "@/bridge";

import { call, type ExportCommand, type RepliedCommand } from "./commandReplies";
import type {
  BookMetadata,
  CoverMetadata,
  EmailAttachment,
  EmailConfig,
  FollowUpMessage,
  ISBN,
} from "./records";
import { requireSignIn, runAiCommand } from "./errors";
import { serviceClient } from "./serviceClient";
import { sessionToken } from "./sessionSource";

/** Default model of the AI text methods. */
export const DEFAULT_AI_MODEL = "claude-3-5-sonnet-20241022";
/** Default model of the story bible and author blueprint generators. */
export const DEFAULT_BOOK_MODEL = "vorlith-standard";

/** The AI rule: a token or NOT_LOGGED_IN before anything is sent; failures converted and announced. */
async function callAi<N extends RepliedCommand>(name: N, buildArgs: (token: string) => CommandArgs<N>) {
  const token = sessionToken();
  if (!token) {
    requireSignIn();
  }
  const args = buildArgs(token);
  return runAiCommand(() => call(name, args));
}

function modelOr(model: string | undefined | null, fallback: string): string {
  return model ? model : fallback;
}

function nonEmptyOrNull(value: string | undefined | null): string | null {
  return value ? value : null;
}

function nonEmptyListOrNull(values: readonly string[] | undefined | null): string[] | null {
  return values && values.length > 0 ? [...values] : null;
}

/** Options of `searchProject`. */
export interface SearchOptions {
  caseSensitive: boolean;
  wholeWord: boolean;
}

/** Options of `lineEdit`. */
export interface LineEditOptions {
  contextParagraph?: string | null;
  storyBible?: string | null;
  instruction?: string | null;
  jsonFormat?: boolean;
}

/** Export methods that take (projectId, projectPath, projectName) and answer the written file's path. */
function exporter(name: ExportCommand) {
  return (projectId: string, projectPath: string, projectName: string) =>
    call(name, { projectId, projectPath, projectName });
}

export const CommandApi = {
  // Projects, chapters, scenes and texts
  createProject: (name: string, path: string) => call("create_project", { name, path }),
  openProject: (path: string) => call("open_project", { path }),
  getChapters: (projectId: string, projectPath: string) => call("get_chapters", { projectId, projectPath }),
  createChapter: (projectId: string, projectPath: string, title: string, parentId?: string | null) =>
    call("create_chapter", { projectId, projectPath, title, parentId }),
  createChapterWithContent: (
    projectId: string,
    projectPath: string,
    title: string,
    content: string,
    parentId?: string | null,
  ) => call("create_chapter_with_content", { projectId, projectPath, title, content, parentId }),
  deleteChapter: (chapterId: string, projectPath: string) =>
    call("delete_chapter", { chapterId, projectPath }),
  reorderChapters: (projectId: string, projectPath: string, chapterIds: string[]) =>
    call("reorder_chapters", { projectId, projectPath, chapterIds }),
  updateChapterTitle: (chapterId: string, projectPath: string, title: string) =>
    call("update_chapter_title", { chapterId, projectPath, title }),
  updateChapterColor: (chapterId: string, projectPath: string, color: string | null) =>
    call("update_chapter_color", { chapterId, projectPath, color }),
  getScenes: (chapterId: string, projectPath: string) => call("get_scenes", { chapterId, projectPath }),
  createScene: (chapterId: string, projectId: string, projectPath: string, title: string) =>
    call("create_scene", { chapterId, projectId, projectPath, title }),
  deleteScene: (sceneId: string, projectPath: string) => call("delete_scene", { sceneId, projectPath }),
  readChapterContent: (projectPath: string, filePath: string) =>
    call("read_chapter_content", { projectPath, filePath }),
  readImageAsDataUrl: (filePath: string, projectPath: string) =>
    call("read_image_as_data_url", { filePath, projectPath }),
  saveChapterContent: (chapterId: string, projectPath: string, content: string) =>
    call("save_chapter_content", { chapterId, projectPath, content }),
  saveSceneContent: (sceneId: string, projectPath: string, content: string) =>
    call("save_scene_content", { sceneId, projectPath, content }),
  readChapterComments: (projectPath: string, chapterId: string) =>
    call("read_chapter_comments", { projectPath, chapterId }),
  saveChapterComments: (projectPath: string, chapterId: string, commentsJson: string) =>
    call("save_chapter_comments", { projectPath, chapterId, commentsJson }),
  createLabeledRevision: (
    projectPath: string,
    chapterId: string,
    contentSnapshot: string,
    changeDescription: string,
  ) => call("create_labeled_revision", { projectPath, chapterId, contentSnapshot, changeDescription }),
  getFullManuscript: (projectId: string, projectPath: string) =>
    call("get_full_manuscript", { projectId, projectPath }),
  getManuscriptTexts: (projectId: string, projectPath: string) =>
    call("get_manuscript_texts", { projectId, projectPath }),
  searchProject: (projectId: string, projectPath: string, query: string, options: SearchOptions) =>
    call("search_project", {
      projectId,
      projectPath,
      query,
      caseSensitive: options.caseSensitive,
      wholeWord: options.wholeWord,
    }),

  // Preferences
  getPreference: (projectId: string | null, projectPath: string, key: string) =>
    call("get_preference", { projectId, projectPath, key }),
  setPreference: (projectId: string | null, projectPath: string, key: string, value: string) =>
    call("set_preference", { projectId, projectPath, key, value }),
  getAllPreferences: (projectId: string | null, projectPath: string) =>
    call("get_all_preferences", { projectId, projectPath }),

  // AI chat, story bible and author blueprint
  aiChat: (
    projectId: string,
    projectPath: string,
    message: string,
    contextScope: string,
    chapterId?: string | null,
    model?: string,
    chatId?: string | null,
    includeStoryBible?: boolean,
    includeAuthorBlueprint?: boolean,
  ) =>
    callAi("ai_chat", (apiKey) => ({
      projectId,
      projectPath,
      message,
      contextScope,
      chapterId,
      apiKey,
      model: modelOr(model, DEFAULT_AI_MODEL),
      chatId,
      includeStoryBible: includeStoryBible ?? false,
      includeAuthorBlueprint: includeAuthorBlueprint ?? false,
    })),
  getChatHistory: (projectId: string, projectPath: string, chatId?: string | null) =>
    call("get_chat_history", { projectId, projectPath, chatId }),
  createChat: (projectId: string, projectPath: string, sessionId: string, title?: string | null) =>
    call("create_chat", { projectId, projectPath, sessionId, title }),
  getChatById: (projectPath: string, chatId: string) => call("get_chat_by_id", { projectPath, chatId }),
  getChatsBySession: (projectPath: string, sessionId: string) =>
    call("get_chats_by_session", { projectPath, sessionId }),
  updateChatTitle: (projectPath: string, chatId: string, title: string) =>
    call("update_chat_title", { projectPath, chatId, title }),
  deleteChat: (projectPath: string, chatId: string) => call("delete_chat", { projectPath, chatId }),
  deleteAllChatsForSession: (projectPath: string, sessionId: string) =>
    call("delete_all_chats_for_session", { projectPath, sessionId }),
  generateStoryBible: (projectId: string, projectPath: string, model?: string) =>
    callAi("generate_story_bible", (apiKey) => ({
      projectId,
      projectPath,
      apiKey,
      model: modelOr(model, DEFAULT_BOOK_MODEL),
    })),
  getStoryBible: (projectId: string, projectPath: string) =>
    call("get_story_bible", { projectId, projectPath }),
  saveStoryBible: (projectId: string, projectPath: string, content: string) =>
    call("save_story_bible", { projectId, projectPath, content }),
  generateAuthorBlueprint: (projectId: string, projectPath: string, model?: string) =>
    callAi("generate_author_blueprint", (apiKey) => ({
      projectId,
      projectPath,
      apiKey,
      model: modelOr(model, DEFAULT_BOOK_MODEL),
    })),
  getAuthorBlueprint: (projectId: string, projectPath: string) =>
    call("get_author_blueprint", { projectId, projectPath }),
  saveAuthorBlueprint: (projectId: string, projectPath: string, content: string) =>
    call("save_author_blueprint", { projectId, projectPath, content }),
  scaffoldChat: (
    projectId: string,
    projectPath: string,
    message: string,
    conversationHistory: unknown[],
    systemPrompt: string,
    model: string,
  ) =>
    callAi("scaffold_chat", (apiKey) => ({
      projectId,
      projectPath,
      message,
      conversationHistory: JSON.stringify(conversationHistory),
      systemPrompt,
      model,
      apiKey,
    })),

  // AI editing and assistance
  lineEdit: (
    projectId: string,
    projectPath: string,
    text: string,
    includeAuthorBlueprint: boolean,
    model?: string,
    options: LineEditOptions = {},
  ) =>
    callAi("line_edit", (apiKey) => ({
      projectId,
      projectPath,
      text,
      includeAuthorBlueprint,
      apiKey,
      model: modelOr(model, DEFAULT_AI_MODEL),
      contextParagraph: options.contextParagraph ?? null,
      storyBible: options.storyBible ?? null,
      userInstruction: options.instruction ?? null,
      jsonFormat: options.jsonFormat ?? true,
    })),
  copyEdit: (
    projectId: string,
    projectPath: string,
    chapterId: string,
    chapterContent?: string | null,
    model?: string,
  ) =>
    callAi("copy_edit", (apiKey) => ({
      projectId,
      projectPath,
      chapterId,
      chapterContent: chapterContent ?? null,
      apiKey,
      model: modelOr(model, DEFAULT_AI_MODEL),
    })),
  developmentalEdit: (
    projectId: string,
    projectPath: string,
    scope: string,
    chapterId?: string | null,
    model?: string,
  ) =>
    callAi("developmental_edit", (apiKey) => ({
      projectId,
      projectPath,
      scope,
      chapterId,
      apiKey,
      model: modelOr(model, DEFAULT_AI_MODEL),
    })),
  devEditFollowUp: (
    projectId: string,
    projectPath: string,
    editId: string,
    editContent: string,
    conversation: FollowUpMessage[],
    message: string,
    model?: string,
  ) =>
    callAi("dev_edit_follow_up", (apiKey) => ({
      projectId,
      projectPath,
      editId,
      editContent,
      conversation,
      message,
      apiKey,
      model: modelOr(model, DEFAULT_AI_MODEL),
    })),
  getDevEditHistory: (projectPath: string) => call("get_dev_edit_history", { projectPath }),
  getAutocompleteSuggestions: (
    projectId: string,
    projectPath: string,
    chapterTitle: string,
    contextText: string,
    systemPrompt: string,
    model: string,
  ) =>
    callAi("get_autocomplete_suggestions", (userToken) => ({
      projectId,
      projectPath,
      chapterTitle,
      contextText,
      systemPrompt,
      model,
      userToken,
    })),
  getAISuggestion: (
    chapterId: string,
    projectPath: string,
    selection: string,
    prompt: string,
    model?: string,
    chapterContent?: string | null,
  ) =>
    callAi("get_ai_suggestion", (apiKey) => ({
      chapterId,
      projectPath,
      selection,
      prompt,
      apiKey,
      model: modelOr(model, DEFAULT_AI_MODEL),
      chapterContent: chapterContent && chapterContent.trim() !== "" ? chapterContent : null,
    })),
  grammarCheck: (projectPath: string, text: string, locale: string, model?: string) =>
    callAi("grammar_check", (apiKey) => ({
      projectPath,
      text,
      locale,
      apiKey,
      model: modelOr(model, DEFAULT_AI_MODEL),
    })),
  veskerCheck: (text: string, locale: string, disabledRules: string[]) =>
    call("vesker_check", { text, locale, disabledRules }),

  // Querying assistance
  aiGenerateQueryLetter: (
    projectId: string,
    projectPath: string,
    model: string | undefined,
    bookTitle: string,
    wordCount: number,
    genre: string,
    authorBio?: string | null,
    compTitles?: readonly string[] | null,
  ) =>
    callAi("ai_generate_query_letter", (apiKey) => ({
      projectId,
      projectPath,
      apiKey,
      model: modelOr(model, DEFAULT_AI_MODEL),
      bookTitle,
      wordCount,
      genre,
      authorBio: nonEmptyOrNull(authorBio),
      compTitles: nonEmptyListOrNull(compTitles),
    })),
  aiGenerateSynopsis: (
    projectId: string,
    projectPath: string,
    model: string | undefined,
    synopsisType: string,
  ) =>
    callAi("ai_generate_synopsis", (apiKey) => ({
      projectId,
      projectPath,
      apiKey,
      model: modelOr(model, DEFAULT_AI_MODEL),
      synopsisType,
    })),
  aiGeneratePitch: (projectId: string, projectPath: string, model: string | undefined, pitchType: string) =>
    callAi("ai_generate_pitch", (apiKey) => ({
      projectId,
      projectPath,
      apiKey,
      model: modelOr(model, DEFAULT_AI_MODEL),
      pitchType,
    })),
  aiFindCompTitles: (
    projectId: string,
    projectPath: string,
    model: string | undefined,
    genre: string,
    themes?: readonly string[] | null,
  ) =>
    callAi("ai_find_comp_titles", (apiKey) => ({
      projectId,
      projectPath,
      apiKey,
      model: modelOr(model, DEFAULT_AI_MODEL),
      genre,
      themes: themes ? [...themes] : null,
    })),
  aiAnalyzeQueryResponse: (responseText: string, model?: string) =>
    callAi("ai_analyze_query_response", (apiKey) => ({
      responseText,
      apiKey,
      model: modelOr(model, DEFAULT_AI_MODEL),
    })),

  // Versions, revisions and backups
  createVersion: (projectId: string, projectPath: string, description: string, author: string) =>
    call("create_version", { projectId, projectPath, description, author }),
  getVersions: (projectId: string, projectPath: string) => call("get_versions", { projectId, projectPath }),
  getVersionById: (versionId: string, projectPath: string) =>
    call("get_version_by_id", { versionId, projectPath }),
  restoreVersion: (versionId: string, projectId: string, projectPath: string) =>
    call("restore_version", { versionId, projectId, projectPath }),
  deleteVersion: (versionId: string, projectPath: string) =>
    call("delete_version", { versionId, projectPath }),
  getLatestVersion: (projectId: string, projectPath: string) =>
    call("get_latest_version", { projectId, projectPath }),
  getRevisions: (projectId: string, projectPath: string, chapterId: string | null, limit?: number) =>
    call("get_revisions", { projectId, projectPath, chapterId, limit }),
  getRevisionContent: (revisionId: string, projectPath: string) =>
    call("get_revision_content", { revisionId, projectPath }),
  restoreRevision: (revisionId: string, projectPath: string) =>
    call("restore_revision", { revisionId, projectPath }),
  backupProject: (projectPath: string, projectName: string, destDir?: string | null, keep?: number) =>
    call("backup_project", { projectPath, projectName, destDir: nonEmptyOrNull(destDir), keep }),
  getDefaultBackupDir: (projectName: string) => call("get_default_backup_dir", { projectName }),

  // Export, publishing and import
  exportMarkdown: exporter("export_markdown"),
  exportText: exporter("export_text"),
  exportPDF: exporter("export_pdf"),
  exportRTF: exporter("export_rtf"),
  exportEPUB: exporter("export_epub"),
  exportKoboEPUB: exporter("export_kobo_epub"),
  exportKDPPaperback: exporter("export_kdp_paperback"),
  exportKDPHardcover: exporter("export_kdp_hardcover"),
  exportPrintPDF: exporter("export_print_pdf"),
  exportDOCX: (projectId: string, projectPath: string, projectName: string, preset?: string | null) =>
    call("export_docx", {
      projectId,
      projectPath,
      projectName,
      preset: preset ?? null,
      authorName: null,
    }),
  extractDocumentText: (filePath: string) => call("extract_document_text", { filePath }),
  getBookMetadata: (projectId: string, projectPath: string) =>
    call("get_book_metadata", { projectId, projectPath }),
  saveBookMetadata: (projectId: string, projectPath: string, metadata: BookMetadata) =>
    call("save_book_metadata", { projectId, projectPath, metadata }),
  getISBNs: (projectId: string, projectPath: string) => call("get_isbns", { projectId, projectPath }),
  addISBN: (projectId: string, projectPath: string, isbn: ISBN) =>
    call("add_isbn", { projectId, projectPath, isbn }),
  deleteISBN: (isbnId: string, projectPath: string) => call("delete_isbn", { isbnId, projectPath }),
  assignISBN: (isbnId: string, projectPath: string, projectId: string) =>
    call("assign_isbn", { isbnId, projectPath, projectId }),
  generateCoverImage: (
    projectId: string,
    projectPath: string,
    prompt: string,
    format: string,
    model?: string,
  ) =>
    callAi("generate_cover_image", (apiKey) => ({
      projectId,
      projectPath,
      prompt,
      format,
      apiKey,
      model: model ? model : null,
    })),
  saveCoverImage: (
    projectId: string,
    projectPath: string,
    imageUrl: string,
    format: string,
    metadata: CoverMetadata,
  ) => call("save_cover_image", { projectId, projectPath, imageUrl, format, metadata }),
  generateCharacterPortrait: (characterName: string, description: string) =>
    callAi("generate_character_portrait", (apiKey) => ({ characterName, description, apiKey })),
  saveCharacterPortrait: (characterId: string, projectPath: string, imageUrl: string) =>
    call("save_character_portrait", { characterId, projectPath, imageUrl }),
  saveEntityImage: (entityId: string, entityType: string, projectPath: string, imageUrl: string) =>
    call("save_entity_image", { entityId, entityType, projectPath, imageUrl }),

  // E-mail
  sendQueryEmail: (
    toEmail: string,
    toName: string,
    subject: string,
    body: string,
    attachments: EmailAttachment[],
    smtpConfig: EmailConfig,
  ) => call("send_query_email", { toEmail, toName, subject, body, attachments, smtpConfig }),
  openEmailClient: (toEmail: string, subject: string, body: string) =>
    call("open_email_client", { toEmail, subject, body }),
  getEmailConfig: (projectPath: string) => call("get_email_config", { projectPath }),
  audioStartRecording: () => call("audio_start_recording", {}),
  audioStopRecording: () => call("audio_stop_recording", {}),
  audioGetLevel: () => call("audio_get_level", {}),
  saveEmailConfig: (projectPath: string, config: EmailConfig) =>
    call("save_email_config", { projectPath, config }),

  // The maker's service
  getModels: async (type?: string): Promise<unknown[]> => {
    const token = sessionToken();
    if (!token) {
      return [];
    }
    try {
      const answer = await serviceClient.get<{ models?: unknown[] }>("/api/ai/models", {
        params: type ? { type } : undefined,
        headers: { Authorization: `Bearer ${token}` },
      });
      return Array.isArray(answer.data?.models) ? answer.data.models : [];
    } catch (failure) {
      console.warn("Failed to fetch models:", failure);
      return [];
    }
  },
};
