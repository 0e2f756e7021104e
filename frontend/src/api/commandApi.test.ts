// SPDX-License-Identifier: MIT
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { useSessionStore } from "@/auth/session";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { startFakeService, type FakeService } from "../../tests/helpers/fakeService";
import { CommandApi } from "./commandApi";
import { DezariRAError } from "./errors";
import type { BookMetadata, EmailConfig, ISBN } from "./records";

const TOKEN = "session-token";
const SONNET = "claude-3-5-sonnet-20241022";
const P = { id: "p1", path: "/books/novel.manuscript" };
const SMTP: EmailConfig = {
  smtp_server: "smtp.example.com",
  smtp_port: 465,
  username: "ann",
  password: "pw",
  from_email: "ann@example.com",
  from_name: "Ann",
};

const bookMetadata: BookMetadata = {
  title: "T",
  subtitle: "",
  author: "",
  description: "",
  keywords: [],
  genre: "",
  isbn13: "",
  isbn10: "",
  publisher: "",
  publication_date: "",
  language: "English",
  pages: 0,
  age_rating: "",
  series: "",
  series_number: "",
  categories: [],
};

const newIsbn: ISBN = { isbn: "978", format: "paperback", status: "available", notes: "" };

/** One method call, the command it must send and the exact argument JSON (key order included). */
type Row = [name: string, call: () => Promise<unknown>, cmd: string, json: Record<string, unknown>];

const rows: Row[] = [
  [
    "createProject",
    () => CommandApi.createProject("Novel", P.path),
    "create_project",
    { name: "Novel", path: P.path },
  ],
  ["openProject", () => CommandApi.openProject(P.path), "open_project", { path: P.path }],
  [
    "getChapters",
    () => CommandApi.getChapters(P.id, P.path),
    "get_chapters",
    { projectId: P.id, projectPath: P.path },
  ],
  [
    "createChapter without parent leaves the key out",
    () => CommandApi.createChapter(P.id, P.path, "One"),
    "create_chapter",
    { projectId: P.id, projectPath: P.path, title: "One" },
  ],
  [
    "createChapter with a null parent sends null",
    () => CommandApi.createChapter(P.id, P.path, "One", null),
    "create_chapter",
    { projectId: P.id, projectPath: P.path, title: "One", parentId: null },
  ],
  [
    "createChapterWithContent",
    () => CommandApi.createChapterWithContent(P.id, P.path, "One", "Text", "c0"),
    "create_chapter_with_content",
    { projectId: P.id, projectPath: P.path, title: "One", content: "Text", parentId: "c0" },
  ],
  [
    "deleteChapter",
    () => CommandApi.deleteChapter("c1", P.path),
    "delete_chapter",
    { chapterId: "c1", projectPath: P.path },
  ],
  [
    "reorderChapters",
    () => CommandApi.reorderChapters(P.id, P.path, ["c2", "c1"]),
    "reorder_chapters",
    { projectId: P.id, projectPath: P.path, chapterIds: ["c2", "c1"] },
  ],
  [
    "updateChapterTitle",
    () => CommandApi.updateChapterTitle("c1", P.path, "Arrival"),
    "update_chapter_title",
    { chapterId: "c1", projectPath: P.path, title: "Arrival" },
  ],
  [
    "updateChapterColor",
    () => CommandApi.updateChapterColor("c1", P.path, null),
    "update_chapter_color",
    { chapterId: "c1", projectPath: P.path, color: null },
  ],
  [
    "getScenes",
    () => CommandApi.getScenes("c1", P.path),
    "get_scenes",
    { chapterId: "c1", projectPath: P.path },
  ],
  [
    "createScene",
    () => CommandApi.createScene("c1", P.id, P.path, "S"),
    "create_scene",
    { chapterId: "c1", projectId: P.id, projectPath: P.path, title: "S" },
  ],
  [
    "deleteScene",
    () => CommandApi.deleteScene("s1", P.path),
    "delete_scene",
    { sceneId: "s1", projectPath: P.path },
  ],
  [
    "readChapterContent",
    () => CommandApi.readChapterContent(P.path, "chapters/c1.md"),
    "read_chapter_content",
    { projectPath: P.path, filePath: "chapters/c1.md" },
  ],
  [
    "readImageAsDataUrl",
    () => CommandApi.readImageAsDataUrl(".manuscript/characters/character_c1.png", P.path),
    "read_image_as_data_url",
    { filePath: ".manuscript/characters/character_c1.png", projectPath: P.path },
  ],
  [
    "saveChapterContent",
    () => CommandApi.saveChapterContent("c1", P.path, "# One\n\n"),
    "save_chapter_content",
    { chapterId: "c1", projectPath: P.path, content: "# One\n\n" },
  ],
  [
    "saveSceneContent",
    () => CommandApi.saveSceneContent("s1", P.path, "x"),
    "save_scene_content",
    { sceneId: "s1", projectPath: P.path, content: "x" },
  ],
  [
    "readChapterComments",
    () => CommandApi.readChapterComments(P.path, "c1"),
    "read_chapter_comments",
    { projectPath: P.path, chapterId: "c1" },
  ],
  [
    "saveChapterComments",
    () => CommandApi.saveChapterComments(P.path, "c1", "[]"),
    "save_chapter_comments",
    { projectPath: P.path, chapterId: "c1", commentsJson: "[]" },
  ],
  [
    "createLabeledRevision",
    () => CommandApi.createLabeledRevision(P.path, "c1", "old", "Before Line Edit"),
    "create_labeled_revision",
    { projectPath: P.path, chapterId: "c1", contentSnapshot: "old", changeDescription: "Before Line Edit" },
  ],
  [
    "getFullManuscript",
    () => CommandApi.getFullManuscript(P.id, P.path),
    "get_full_manuscript",
    { projectId: P.id, projectPath: P.path },
  ],
  [
    "getManuscriptTexts",
    () => CommandApi.getManuscriptTexts(P.id, P.path),
    "get_manuscript_texts",
    { projectId: P.id, projectPath: P.path },
  ],
  [
    "searchProject reads the two switches from its options",
    () => CommandApi.searchProject(P.id, P.path, "ring", { caseSensitive: true, wholeWord: false }),
    "search_project",
    { projectId: P.id, projectPath: P.path, query: "ring", caseSensitive: true, wholeWord: false },
  ],
  [
    "getPreference with a null project",
    () => CommandApi.getPreference(null, P.path, "word_goal_daily"),
    "get_preference",
    { projectId: null, projectPath: P.path, key: "word_goal_daily" },
  ],
  [
    "setPreference",
    () => CommandApi.setPreference(P.id, P.path, "locale", "en-GB"),
    "set_preference",
    { projectId: P.id, projectPath: P.path, key: "locale", value: "en-GB" },
  ],
  [
    "getAllPreferences",
    () => CommandApi.getAllPreferences(P.id, P.path),
    "get_all_preferences",
    { projectId: P.id, projectPath: P.path },
  ],
  [
    "aiChat fills token, default model and the two switches",
    () => CommandApi.aiChat(P.id, P.path, "Hi", "chapter", "c1"),
    "ai_chat",
    {
      projectId: P.id,
      projectPath: P.path,
      message: "Hi",
      contextScope: "chapter",
      chapterId: "c1",
      apiKey: TOKEN,
      model: SONNET,
      includeStoryBible: false,
      includeAuthorBlueprint: false,
    },
  ],
  [
    "aiChat keeps the caller's model and thread",
    () => CommandApi.aiChat(P.id, P.path, "Hi", "manuscript", null, "gpt-4o", "t1", true, false),
    "ai_chat",
    {
      projectId: P.id,
      projectPath: P.path,
      message: "Hi",
      contextScope: "manuscript",
      chapterId: null,
      apiKey: TOKEN,
      model: "gpt-4o",
      chatId: "t1",
      includeStoryBible: true,
      includeAuthorBlueprint: false,
    },
  ],
  [
    "getChatHistory",
    () => CommandApi.getChatHistory(P.id, P.path, "t1"),
    "get_chat_history",
    { projectId: P.id, projectPath: P.path, chatId: "t1" },
  ],
  [
    "createChat",
    () => CommandApi.createChat(P.id, P.path, "sess", "Title"),
    "create_chat",
    { projectId: P.id, projectPath: P.path, sessionId: "sess", title: "Title" },
  ],
  [
    "getChatById",
    () => CommandApi.getChatById(P.path, "t1"),
    "get_chat_by_id",
    { projectPath: P.path, chatId: "t1" },
  ],
  [
    "getChatsBySession",
    () => CommandApi.getChatsBySession(P.path, "sess"),
    "get_chats_by_session",
    { projectPath: P.path, sessionId: "sess" },
  ],
  [
    "updateChatTitle",
    () => CommandApi.updateChatTitle(P.path, "t1", "New"),
    "update_chat_title",
    { projectPath: P.path, chatId: "t1", title: "New" },
  ],
  [
    "deleteChat",
    () => CommandApi.deleteChat(P.path, "t1"),
    "delete_chat",
    { projectPath: P.path, chatId: "t1" },
  ],
  [
    "deleteAllChatsForSession",
    () => CommandApi.deleteAllChatsForSession(P.path, "sess"),
    "delete_all_chats_for_session",
    { projectPath: P.path, sessionId: "sess" },
  ],
  [
    "generateStoryBible defaults to the book model",
    () => CommandApi.generateStoryBible(P.id, P.path),
    "generate_story_bible",
    { projectId: P.id, projectPath: P.path, apiKey: TOKEN, model: "vorlith-standard" },
  ],
  [
    "getStoryBible",
    () => CommandApi.getStoryBible(P.id, P.path),
    "get_story_bible",
    { projectId: P.id, projectPath: P.path },
  ],
  [
    "saveStoryBible",
    () => CommandApi.saveStoryBible(P.id, P.path, "SB"),
    "save_story_bible",
    { projectId: P.id, projectPath: P.path, content: "SB" },
  ],
  [
    "generateAuthorBlueprint with an empty model takes the default",
    () => CommandApi.generateAuthorBlueprint(P.id, P.path, ""),
    "generate_author_blueprint",
    { projectId: P.id, projectPath: P.path, apiKey: TOKEN, model: "vorlith-standard" },
  ],
  [
    "getAuthorBlueprint",
    () => CommandApi.getAuthorBlueprint(P.id, P.path),
    "get_author_blueprint",
    { projectId: P.id, projectPath: P.path },
  ],
  [
    "saveAuthorBlueprint",
    () => CommandApi.saveAuthorBlueprint(P.id, P.path, "AB"),
    "save_author_blueprint",
    { projectId: P.id, projectPath: P.path, content: "AB" },
  ],
  [
    "scaffoldChat sends the history as JSON text and the model unchanged",
    () => CommandApi.scaffoldChat(P.id, P.path, "Go", [{ role: "user", content: "a" }], "sys", "m1"),
    "scaffold_chat",
    {
      projectId: P.id,
      projectPath: P.path,
      message: "Go",
      conversationHistory: '[{"role":"user","content":"a"}]',
      systemPrompt: "sys",
      model: "m1",
      apiKey: TOKEN,
    },
  ],
  [
    "lineEdit sends absent options as null and jsonFormat true",
    () => CommandApi.lineEdit(P.id, P.path, "Text", true),
    "line_edit",
    {
      projectId: P.id,
      projectPath: P.path,
      text: "Text",
      includeAuthorBlueprint: true,
      apiKey: TOKEN,
      model: SONNET,
      contextParagraph: null,
      storyBible: null,
      userInstruction: null,
      jsonFormat: true,
    },
  ],
  [
    "lineEdit maps the options",
    () =>
      CommandApi.lineEdit(P.id, P.path, "Text", false, "m2", {
        contextParagraph: "ctx",
        storyBible: "sb",
        instruction: "tighter",
        jsonFormat: false,
      }),
    "line_edit",
    {
      projectId: P.id,
      projectPath: P.path,
      text: "Text",
      includeAuthorBlueprint: false,
      apiKey: TOKEN,
      model: "m2",
      contextParagraph: "ctx",
      storyBible: "sb",
      userInstruction: "tighter",
      jsonFormat: false,
    },
  ],
  [
    "copyEdit sends missing content as null",
    () => CommandApi.copyEdit(P.id, P.path, "c1"),
    "copy_edit",
    {
      projectId: P.id,
      projectPath: P.path,
      chapterId: "c1",
      chapterContent: null,
      apiKey: TOKEN,
      model: SONNET,
    },
  ],
  [
    "developmentalEdit",
    () => CommandApi.developmentalEdit(P.id, P.path, "manuscript", null),
    "developmental_edit",
    {
      projectId: P.id,
      projectPath: P.path,
      scope: "manuscript",
      chapterId: null,
      apiKey: TOKEN,
      model: SONNET,
    },
  ],
  [
    "devEditFollowUp",
    () => CommandApi.devEditFollowUp(P.id, P.path, "e1", "edit", [], "Why?"),
    "dev_edit_follow_up",
    {
      projectId: P.id,
      projectPath: P.path,
      editId: "e1",
      editContent: "edit",
      conversation: [],
      message: "Why?",
      apiKey: TOKEN,
      model: SONNET,
    },
  ],
  [
    "getDevEditHistory",
    () => CommandApi.getDevEditHistory(P.path),
    "get_dev_edit_history",
    { projectPath: P.path },
  ],
  [
    "getAutocompleteSuggestions sends the token as userToken",
    () => CommandApi.getAutocompleteSuggestions(P.id, P.path, "One", "ctx", "sys", "fast"),
    "get_autocomplete_suggestions",
    {
      projectId: P.id,
      projectPath: P.path,
      chapterTitle: "One",
      contextText: "ctx",
      systemPrompt: "sys",
      model: "fast",
      userToken: TOKEN,
    },
  ],
  [
    "getAISuggestion sends blank chapter content as null",
    () => CommandApi.getAISuggestion("c1", P.path, "sel", "Make it vivid", undefined, "   \n "),
    "get_ai_suggestion",
    {
      chapterId: "c1",
      projectPath: P.path,
      selection: "sel",
      prompt: "Make it vivid",
      apiKey: TOKEN,
      model: SONNET,
      chapterContent: null,
    },
  ],
  [
    "getAISuggestion keeps real chapter content",
    () => CommandApi.getAISuggestion("c1", P.path, "sel", "p", "m", " text "),
    "get_ai_suggestion",
    {
      chapterId: "c1",
      projectPath: P.path,
      selection: "sel",
      prompt: "p",
      apiKey: TOKEN,
      model: "m",
      chapterContent: " text ",
    },
  ],
  [
    "grammarCheck",
    () => CommandApi.grammarCheck(P.path, "Text", "en-US"),
    "grammar_check",
    { projectPath: P.path, text: "Text", locale: "en-US", apiKey: TOKEN, model: SONNET },
  ],
  [
    "veskerCheck",
    () => CommandApi.veskerCheck("Text", "en-GB", ["rule-a"]),
    "vesker_check",
    { text: "Text", locale: "en-GB", disabledRules: ["rule-a"] },
  ],
  [
    "aiGenerateQueryLetter sends empty bio and titles as null",
    () => CommandApi.aiGenerateQueryLetter(P.id, P.path, undefined, "Book", 90000, "Fantasy", "", []),
    "ai_generate_query_letter",
    {
      projectId: P.id,
      projectPath: P.path,
      apiKey: TOKEN,
      model: SONNET,
      bookTitle: "Book",
      wordCount: 90000,
      genre: "Fantasy",
      authorBio: null,
      compTitles: null,
    },
  ],
  [
    "aiGenerateQueryLetter sends the titles in order",
    () =>
      CommandApi.aiGenerateQueryLetter(P.id, P.path, "m", "Book", 90000, "Fantasy", "Bio", ["Zed", "Abe"]),
    "ai_generate_query_letter",
    {
      projectId: P.id,
      projectPath: P.path,
      apiKey: TOKEN,
      model: "m",
      bookTitle: "Book",
      wordCount: 90000,
      genre: "Fantasy",
      authorBio: "Bio",
      compTitles: ["Zed", "Abe"],
    },
  ],
  [
    "aiGenerateSynopsis",
    () => CommandApi.aiGenerateSynopsis(P.id, P.path, "m", "short"),
    "ai_generate_synopsis",
    { projectId: P.id, projectPath: P.path, apiKey: TOKEN, model: "m", synopsisType: "short" },
  ],
  [
    "aiGeneratePitch",
    () => CommandApi.aiGeneratePitch(P.id, P.path, undefined, "elevator"),
    "ai_generate_pitch",
    { projectId: P.id, projectPath: P.path, apiKey: TOKEN, model: SONNET, pitchType: "elevator" },
  ],
  [
    "aiFindCompTitles sends absent themes as null",
    () => CommandApi.aiFindCompTitles(P.id, P.path, undefined, "Fantasy"),
    "ai_find_comp_titles",
    { projectId: P.id, projectPath: P.path, apiKey: TOKEN, model: SONNET, genre: "Fantasy", themes: null },
  ],
  [
    "aiFindCompTitles keeps an empty theme list",
    () => CommandApi.aiFindCompTitles(P.id, P.path, "m", "Fantasy", []),
    "ai_find_comp_titles",
    { projectId: P.id, projectPath: P.path, apiKey: TOKEN, model: "m", genre: "Fantasy", themes: [] },
  ],
  [
    "aiAnalyzeQueryResponse",
    () => CommandApi.aiAnalyzeQueryResponse("No thanks"),
    "ai_analyze_query_response",
    { responseText: "No thanks", apiKey: TOKEN, model: SONNET },
  ],
  [
    "createVersion",
    () => CommandApi.createVersion(P.id, P.path, "Draft 2", "Writer"),
    "create_version",
    { projectId: P.id, projectPath: P.path, description: "Draft 2", author: "Writer" },
  ],
  [
    "getVersions",
    () => CommandApi.getVersions(P.id, P.path),
    "get_versions",
    { projectId: P.id, projectPath: P.path },
  ],
  [
    "getVersionById",
    () => CommandApi.getVersionById("v1", P.path),
    "get_version_by_id",
    { versionId: "v1", projectPath: P.path },
  ],
  [
    "restoreVersion",
    () => CommandApi.restoreVersion("v1", P.id, P.path),
    "restore_version",
    { versionId: "v1", projectId: P.id, projectPath: P.path },
  ],
  [
    "deleteVersion",
    () => CommandApi.deleteVersion("v1", P.path),
    "delete_version",
    { versionId: "v1", projectPath: P.path },
  ],
  [
    "getLatestVersion",
    () => CommandApi.getLatestVersion(P.id, P.path),
    "get_latest_version",
    { projectId: P.id, projectPath: P.path },
  ],
  [
    "getRevisions",
    () => CommandApi.getRevisions(P.id, P.path, "c1", 20),
    "get_revisions",
    { projectId: P.id, projectPath: P.path, chapterId: "c1", limit: 20 },
  ],
  [
    "getRevisionContent",
    () => CommandApi.getRevisionContent("r1", P.path),
    "get_revision_content",
    { revisionId: "r1", projectPath: P.path },
  ],
  [
    "restoreRevision",
    () => CommandApi.restoreRevision("r1", P.path),
    "restore_revision",
    { revisionId: "r1", projectPath: P.path },
  ],
  [
    "backupProject sends an empty folder as null",
    () => CommandApi.backupProject(P.path, "Novel", "", 10),
    "backup_project",
    { projectPath: P.path, projectName: "Novel", destDir: null, keep: 10 },
  ],
  [
    "getDefaultBackupDir",
    () => CommandApi.getDefaultBackupDir("Novel"),
    "get_default_backup_dir",
    { projectName: "Novel" },
  ],
  ...(
    [
      ["exportMarkdown", "export_markdown"],
      ["exportText", "export_text"],
      ["exportPDF", "export_pdf"],
      ["exportRTF", "export_rtf"],
      ["exportEPUB", "export_epub"],
      ["exportKoboEPUB", "export_kobo_epub"],
      ["exportKDPPaperback", "export_kdp_paperback"],
      ["exportKDPHardcover", "export_kdp_hardcover"],
      ["exportPrintPDF", "export_print_pdf"],
    ] as const
  ).map(([method, cmd]): Row => [
    method,
    () => CommandApi[method](P.id, P.path, "Novel"),
    cmd,
    { projectId: P.id, projectPath: P.path, projectName: "Novel" },
  ]),
  [
    "exportDOCX without a preset sends preset and authorName null",
    () => CommandApi.exportDOCX(P.id, P.path, "Novel"),
    "export_docx",
    { projectId: P.id, projectPath: P.path, projectName: "Novel", preset: null, authorName: null },
  ],
  [
    "exportDOCX with a preset",
    () => CommandApi.exportDOCX(P.id, P.path, "Novel", "manuscript"),
    "export_docx",
    { projectId: P.id, projectPath: P.path, projectName: "Novel", preset: "manuscript", authorName: null },
  ],
  [
    "extractDocumentText",
    () => CommandApi.extractDocumentText("/tmp/a.docx"),
    "extract_document_text",
    { filePath: "/tmp/a.docx" },
  ],
  [
    "getBookMetadata",
    () => CommandApi.getBookMetadata(P.id, P.path),
    "get_book_metadata",
    { projectId: P.id, projectPath: P.path },
  ],
  [
    "saveBookMetadata",
    () => CommandApi.saveBookMetadata(P.id, P.path, bookMetadata),
    "save_book_metadata",
    { projectId: P.id, projectPath: P.path, metadata: bookMetadata },
  ],
  [
    "getISBNs",
    () => CommandApi.getISBNs(P.id, P.path),
    "get_isbns",
    { projectId: P.id, projectPath: P.path },
  ],
  [
    "addISBN",
    () => CommandApi.addISBN(P.id, P.path, newIsbn),
    "add_isbn",
    { projectId: P.id, projectPath: P.path, isbn: newIsbn },
  ],
  [
    "deleteISBN",
    () => CommandApi.deleteISBN("i1", P.path),
    "delete_isbn",
    { isbnId: "i1", projectPath: P.path },
  ],
  [
    "assignISBN",
    () => CommandApi.assignISBN("i1", P.path, P.id),
    "assign_isbn",
    { isbnId: "i1", projectPath: P.path, projectId: P.id },
  ],
  [
    "generateCoverImage without a model sends null",
    () => CommandApi.generateCoverImage(P.id, P.path, "A ship", "ebook"),
    "generate_cover_image",
    { projectId: P.id, projectPath: P.path, prompt: "A ship", format: "ebook", apiKey: TOKEN, model: null },
  ],
  [
    "saveCoverImage",
    () => CommandApi.saveCoverImage(P.id, P.path, "https://img", "ebook", { title: "T", author: "A" }),
    "save_cover_image",
    {
      projectId: P.id,
      projectPath: P.path,
      imageUrl: "https://img",
      format: "ebook",
      metadata: { title: "T", author: "A" },
    },
  ],
  [
    "generateCharacterPortrait",
    () => CommandApi.generateCharacterPortrait("Ada", "tall"),
    "generate_character_portrait",
    { characterName: "Ada", description: "tall", apiKey: TOKEN },
  ],
  [
    "saveCharacterPortrait",
    () => CommandApi.saveCharacterPortrait("ch1", P.path, "https://img"),
    "save_character_portrait",
    { characterId: "ch1", projectPath: P.path, imageUrl: "https://img" },
  ],
  [
    "saveEntityImage",
    () => CommandApi.saveEntityImage("l1", "locations", P.path, "https://img"),
    "save_entity_image",
    { entityId: "l1", entityType: "locations", projectPath: P.path, imageUrl: "https://img" },
  ],
  [
    "sendQueryEmail",
    () => CommandApi.sendQueryEmail("a@b.c", "Agent", "Query", "Body", [], SMTP),
    "send_query_email",
    {
      toEmail: "a@b.c",
      toName: "Agent",
      subject: "Query",
      body: "Body",
      attachments: [],
      smtpConfig: SMTP,
    },
  ],
  [
    "openEmailClient",
    () => CommandApi.openEmailClient("a@b.c", "S", "B"),
    "open_email_client",
    { toEmail: "a@b.c", subject: "S", body: "B" },
  ],
  ["getEmailConfig", () => CommandApi.getEmailConfig(P.path), "get_email_config", { projectPath: P.path }],
  [
    "saveEmailConfig",
    () => CommandApi.saveEmailConfig(P.path, SMTP),
    "save_email_config",
    { projectPath: P.path, config: SMTP },
  ],
  ["audioStartRecording", () => CommandApi.audioStartRecording(), "audio_start_recording", {}],
  ["audioStopRecording", () => CommandApi.audioStopRecording(), "audio_stop_recording", {}],
  ["audioGetLevel", () => CommandApi.audioGetLevel(), "audio_get_level", {}],
];

let bridge: FakeBridge;

beforeEach(() => {
  bridge = installFakeBridge(() => null);
  useSessionStore.setState({ token: TOKEN, user: null, loading: false });
});

afterEach(() => {
  bridge.uninstall();
  useSessionStore.setState({ token: null });
});

describe("CommandApi sends each command with its keys in order", () => {
  it.each(rows)("%s", async (_name, call, cmd, json) => {
    await call();
    expect(bridge.calls).toHaveLength(1);
    expect(bridge.calls[0]?.cmd).toBe(cmd);
    expect(bridge.calls[0]?.json).toBe(JSON.stringify(json));
  });

  it("covers every method but the service call", () => {
    const tested = new Set(rows.map(([name]) => name.split(" ")[0]));
    const methods = Object.keys(CommandApi).filter((name) => name !== "getModels");
    expect(methods.filter((name) => !tested.has(name))).toEqual([]);
  });
});

describe("failures", () => {
  it("an AI method while signed out fails with NOT_LOGGED_IN and sends nothing", async () => {
    useSessionStore.setState({ token: null });
    const failure = CommandApi.aiChat(P.id, P.path, "Hi", "chapter", "c1");
    await expect(failure).rejects.toBeInstanceOf(DezariRAError);
    await expect(failure).rejects.toMatchObject({
      code: "NOT_LOGGED_IN",
      message: "Please sign in to use AI features.",
    });
    expect(bridge.calls).toEqual([]);
  });

  it("an AI method turns the native text into an AI error", async () => {
    bridge.uninstall();
    bridge = installFakeBridge(() => {
      throw new Error("VORLITH_ERR::429::RATE_LIMITED::Too many requests");
    });
    await expect(CommandApi.grammarCheck(P.path, "t", "en-US")).rejects.toMatchObject({
      code: "RATE_LIMITED",
      status: 429,
      message: "Too many requests",
    });
  });

  it("other methods reject with the native text unchanged", async () => {
    bridge.uninstall();
    bridge = installFakeBridge(() => {
      throw new Error(
        "invalid args `projectPath` for command `get_chapters`: command get_chapters missing required key projectPath",
      );
    });
    await expect(CommandApi.getChapters(P.id, undefined as unknown as string)).rejects.toThrow(
      "invalid args `projectPath` for command `get_chapters`: command get_chapters missing required key projectPath",
    );
    expect(bridge.calls[0]?.json).toBe(JSON.stringify({ projectId: P.id }));
  });

  it("a rejection that is a bare text becomes an Error with that message", async () => {
    bridge.uninstall();
    bridge = installFakeBridge(() => Promise.reject("Command foo not found"));
    await expect(CommandApi.openProject("/x")).rejects.toThrow(new Error("Command foo not found"));
  });
});

describe("getModels", () => {
  let service: FakeService;

  beforeAll(async () => {
    service = await startFakeService((request) =>
      request.url.includes("type=broken")
        ? { status: 500, body: { error: "down" } }
        : { status: 200, body: { models: [{ id: "m1" }] } },
    );
  });

  afterAll(() => service.close());

  beforeEach(() => {
    vi.stubEnv("VITE_SERVICE_URL", service.url);
    service.requests.length = 0;
  });

  it("asks the service with the bearer token and the type", async () => {
    await expect(CommandApi.getModels("text")).resolves.toEqual([{ id: "m1" }]);
    expect(service.requests).toHaveLength(1);
    expect(service.requests[0]?.method).toBe("GET");
    expect(service.requests[0]?.url).toBe("/api/ai/models?type=text");
    expect(service.requests[0]?.headers.authorization).toBe(`Bearer ${TOKEN}`);
  });

  it("resolves to an empty list without a request while signed out", async () => {
    useSessionStore.setState({ token: null });
    await expect(CommandApi.getModels()).resolves.toEqual([]);
    expect(service.requests).toEqual([]);
  });

  it("resolves to an empty list and warns when the answer fails", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    await expect(CommandApi.getModels("broken")).resolves.toEqual([]);
    expect(warn).toHaveBeenCalledWith("Failed to fetch models:", expect.anything());
  });
});
