// SPDX-License-Identifier: MIT
// What each native command the interface calls answers, as the interface reads it. The argument types come
// from the bridge; `call` joins the two, so a method states neither by hand.

import { invoke, type CommandArgs, type CommandName } from "@/bridge";

import type {
  ABTestVariant,
  Act,
  AgentContact,
  BackupResult,
  BookMetadata,
  Chapter,
  Character,
  Chat,
  ChatMessage,
  ChatResponse,
  ChatWithMessages,
  CompTitle,
  CompTitleSuggestion,
  DevEditRecord,
  EmailConfig,
  GrammarSuggestion,
  ISBN,
  Location,
  ManuscriptText,
  MindMap,
  MindMapNode,
  PlotFork,
  Pitch,
  PlotPath,
  Project,
  QueryAnalytics,
  QueryLetter,
  QuerySubmission,
  RecentProject,
  ResponseAnalysis,
  Revision,
  RevisionSummary,
  Scene,
  SceneCard,
  SearchHit,
  StoryBeat,
  Synopsis,
  Timeline,
  TimelineEvent,
  UserPreference,
  Version,
  VersionSummary,
  VeskerLint,
  WorldItem,
} from "./records";

/** The commands that write a whole manuscript and answer the written file's path. */
export type ExportCommand =
  | "export_markdown"
  | "export_text"
  | "export_pdf"
  | "export_rtf"
  | "export_epub"
  | "export_kobo_epub"
  | "export_kdp_paperback"
  | "export_kdp_hardcover"
  | "export_print_pdf";

/** The answer of each command; `null` for commands that answer nothing, `unknown` where no record is typed. */
export interface CommandReplies extends Record<ExportCommand, string> {
  // Projects, chapters, scenes and texts
  create_project: Project;
  open_project: Project;
  get_chapters: Chapter[];
  create_chapter: Chapter;
  create_chapter_with_content: Chapter;
  delete_chapter: null;
  reorder_chapters: null;
  update_chapter_color: null;
  update_chapter_title: null;
  get_scenes: Scene[];
  create_scene: Scene;
  delete_scene: null;
  read_chapter_content: string;
  save_chapter_content: null;
  save_scene_content: null;
  read_chapter_comments: string;
  save_chapter_comments: null;
  create_labeled_revision: null;
  get_full_manuscript: string;
  get_manuscript_texts: ManuscriptText[];
  search_project: SearchHit[];
  read_image_as_data_url: string;

  // Recent projects
  get_recent_projects: RecentProject[];
  add_recent_project: null;
  remove_recent_project: null;
  clear_recent_projects: null;

  // Preferences
  get_preference: string | null;
  set_preference: null;
  get_all_preferences: UserPreference[];

  // AI chat, story bible and author blueprint
  ai_chat: ChatResponse;
  get_chat_history: ChatMessage[];
  create_chat: Chat;
  get_chat_by_id: ChatWithMessages;
  get_chats_by_session: Chat[];
  update_chat_title: null;
  delete_chat: null;
  delete_all_chats_for_session: number;
  generate_story_bible: string;
  get_story_bible: string | null;
  save_story_bible: null;
  generate_author_blueprint: string;
  get_author_blueprint: string | null;
  save_author_blueprint: null;
  scaffold_chat: ChatResponse;

  // AI editing and assistance
  line_edit: ChatResponse;
  copy_edit: ChatResponse;
  developmental_edit: ChatResponse;
  dev_edit_follow_up: ChatResponse;
  get_dev_edit_history: DevEditRecord[];
  get_autocomplete_suggestions: unknown;
  get_ai_suggestion: string;
  grammar_check: GrammarSuggestion[];
  vesker_check: VeskerLint[];

  // Querying assistance
  ai_generate_query_letter: string;
  ai_generate_synopsis: string;
  ai_generate_pitch: string;
  ai_find_comp_titles: CompTitleSuggestion[];
  ai_analyze_query_response: ResponseAnalysis;

  // Versions, revisions and backups
  create_version: Version;
  get_versions: VersionSummary[];
  get_version_by_id: Version;
  restore_version: string[];
  delete_version: null;
  get_latest_version: VersionSummary | null;
  get_revisions: RevisionSummary[];
  get_revision_content: Revision;
  restore_revision: null;
  backup_project: BackupResult;
  get_default_backup_dir: string;

  // Export, publishing and import
  export_docx: string;
  extract_document_text: string;
  get_book_metadata: BookMetadata | null;
  save_book_metadata: null;
  get_isbns: ISBN[];
  add_isbn: null;
  delete_isbn: null;
  assign_isbn: null;
  generate_cover_image: string;
  save_cover_image: string;
  generate_character_portrait: unknown;
  save_character_portrait: string;
  save_entity_image: string;

  // Story planning: world and structure
  get_characters: Character[];
  create_character: Character;
  update_character: null;
  delete_character: null;
  get_locations: Location[];
  create_location: Location;
  update_location: null;
  delete_location: null;
  get_world_items: WorldItem[];
  create_world_item: WorldItem;
  update_world_item: null;
  delete_world_item: null;
  get_timelines: Timeline[];
  create_timeline: Timeline;
  delete_timeline: null;
  get_timeline_events: TimelineEvent[];
  create_timeline_event: TimelineEvent;
  delete_timeline_event: null;
  get_acts: Act[];
  create_act: Act;
  delete_act: null;
  get_story_beats: StoryBeat[];
  create_story_beat: StoryBeat;
  delete_story_beat: null;
  get_scene_cards: SceneCard[];
  create_scene_card: SceneCard;
  update_scene_card: null;
  update_scene_card_order: null;
  delete_scene_card: null;

  // Story planning: mind maps and plot forks
  get_mind_maps: MindMap[];
  create_mind_map: MindMap;
  delete_mind_map: null;
  get_mind_map_nodes: MindMapNode[];
  create_mind_map_node: MindMapNode;
  update_mind_map_node_position: null;
  delete_mind_map_node: null;
  get_plot_forks: PlotFork[];
  create_plot_fork: PlotFork;
  delete_plot_fork: null;
  get_plot_paths: PlotPath[];
  create_plot_path: PlotPath;
  delete_plot_path: null;

  // Querying records
  get_query_letters: QueryLetter[];
  create_query_letter: QueryLetter;
  update_query_letter: null;
  delete_query_letter: null;
  get_synopses: Synopsis[];
  create_synopsis: Synopsis;
  update_synopsis: null;
  delete_synopsis: null;
  get_pitches: Pitch[];
  create_pitch: Pitch;
  update_pitch: null;
  delete_pitch: null;
  get_comp_titles: CompTitle[];
  create_comp_title: CompTitle;
  update_comp_title: null;
  delete_comp_title: null;
  get_query_submissions: QuerySubmission[];
  create_query_submission: QuerySubmission;
  update_query_submission: null;
  delete_query_submission: null;
  calculate_query_analytics: QueryAnalytics;
  get_agent_contacts: AgentContact[];
  get_ab_test_variants: ABTestVariant[];
  create_ab_test_variant: ABTestVariant;

  // Audio capture
  audio_start_recording: null;
  /** The recording as Base64 text of a WAV file. */
  audio_stop_recording: string;
  /** The current input level; null when the capture gave no finite figure. */
  audio_get_level: number | null;

  // E-mail
  send_query_email: null;
  open_email_client: null;
  get_email_config: EmailConfig | null;
  save_email_config: null;
}

/** A command the interface calls and knows the answer of. */
export type RepliedCommand = CommandName & keyof CommandReplies;

/** Calls a native command with its typed arguments and resolves with its typed answer. */
export function call<N extends RepliedCommand>(name: N, args: CommandArgs<N>): Promise<CommandReplies[N]> {
  return invoke(name, args) as Promise<CommandReplies[N]>;
}
