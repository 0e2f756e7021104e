// SPDX-License-Identifier: MIT
// Records as they cross the bridge, keys exactly as on the wire: the stored records (projects, chapters,
// scenes, versions, revisions, recent projects, preferences, planning and querying records) and AI answers in snake_case, search hits, manuscript texts,
// offline grammar lints and crash reports in camelCase.

export interface Project {
  id: string;
  name: string;
  path: string;
  created_at: string;
  updated_at: string;
  metadata?: string | null;
}

export interface Chapter {
  id: string;
  project_id: string;
  title: string;
  file_path: string;
  order_index: number;
  parent_id: string | null;
  word_count: number;
  status: string | null;
  pov_character: string | null;
  labels: string | null;
  color: string | null;
  created_at: string;
  updated_at: string;
}

export interface Scene {
  id: string;
  chapter_id: string;
  project_id: string;
  title: string;
  order_index: number;
  word_count: number;
  file_path: string;
  created_at: string;
  updated_at: string;
}

/** A numbered copy of the whole manuscript; `snapshot_data` is its chapters as JSON text. */
export interface Version {
  id: string;
  project_id: string;
  version_number: number;
  description: string;
  author: string;
  created_at: string;
  snapshot_data: string;
}

/** A version without its snapshot, with the snapshot's chapter and word counts. */
export interface VersionSummary {
  id: string;
  project_id: string;
  version_number: number;
  description: string;
  author: string;
  created_at: string;
  total_chapters: number;
  total_words: number;
}

/** An earlier text of a chapter. */
export interface Revision {
  id: string;
  project_id: string;
  chapter_id: string | null;
  content_snapshot: string;
  change_description: string;
  word_count: number;
  created_at: string;
  author: string;
}

/** A revision without its text, with its chapter's title (null when the chapter is gone). */
export interface RevisionSummary {
  id: string;
  project_id: string;
  chapter_id: string | null;
  chapter_title: string | null;
  change_description: string;
  word_count: number;
  created_at: string;
  author: string;
}

/** What one backup wrote: the archive's path, its size in bytes (0 when unreadable), older archives deleted. */
export interface BackupResult {
  path: string;
  bytes: number;
  removed: number;
}

export interface RecentProject {
  name: string;
  path: string;
  last_opened: string;
}

export interface UserPreference {
  id: string;
  project_id: string | null;
  preference_key: string;
  preference_value: string;
  created_at: string;
  updated_at: string;
}

/** One hit of `search_project`. */
export interface SearchHit {
  chapterId: string;
  sceneId: string | null;
  title: string;
  occurrence: number;
  before: string;
  after: string;
  matched: string;
}

/** The plain text of one chapter or scene file. */
export interface ManuscriptText {
  chapterId: string;
  sceneId: string | null;
  title: string;
  text: string;
}

/** One finding of the offline grammar check (`vesker_check`); offsets in UTF-16 units, end exclusive. */
export interface VeskerLint {
  start: number;
  end: number;
  text: string;
  message: string;
  suggestions: string[];
  ruleId: string;
  kind: string;
}

/** One finding of the service's grammar check (`grammar_check`); offsets as the service counts them. */
export interface GrammarSuggestion {
  suggestion_type: string;
  original: string;
  suggestion: string;
  explanation: string;
  start: number;
  end: number;
}

/** One comparable title the service suggests (`ai_find_comp_titles`). */
export interface CompTitleSuggestion {
  title: string;
  author: string;
  year: number;
  reason: string;
}

/** The service's analysis of an agent's reply (`ai_analyze_query_response`); the score is out of 10. */
export interface ResponseAnalysis {
  response_type: string;
  tone: string;
  feedback_summary: string | null;
  actionable_items: string[] | null;
  sentiment_score: number;
  is_personalized: boolean;
  suggests_revise_and_resubmit: boolean;
}

/** One message of a chat thread; `role` is "user" or "assistant". */
export interface ChatMessage {
  id: string;
  chat_id: string;
  project_id: string;
  chapter_id?: string | null;
  role: string;
  content: string;
  context_scope: string | null;
  model: string | null;
  tokens_used: number | null;
  cost: number | null;
  created_at: string;
}

/** A chat thread with its running totals. */
export interface Chat {
  id: string;
  project_id: string;
  session_id: string;
  title: string;
  message_count: number;
  total_tokens: number;
  total_cost: number;
  created_at: string;
  updated_at: string;
  last_message_at: string;
}

/** A chat thread with its messages, oldest first. */
export interface ChatWithMessages extends Chat {
  messages: ChatMessage[];
}

/** The answer of the AI text commands. */
export interface ChatResponse {
  message: string;
  tokens_used: number;
  cost_usd: number;
  model: string;
  chat_id: string;
}

/** One stored or fresh developmental edit; `chapter_id` and `chapter_title` belong to the chapter scope. */
export interface DevEditRecord {
  id: string;
  scope: "chapter" | "manuscript";
  chapter_id?: string | null;
  chapter_title?: string | null;
  content: string;
  tokens_used: number;
  cost_usd: number;
  model: string;
  /** ISO date-time. */
  timestamp: string;
}

/** One turn of the discussion about a developmental edit. */
export interface FollowUpMessage {
  role: "user" | "assistant";
  content: string;
  /** ISO date-time. */
  timestamp: string;
}

/** A crash report as the interface sends it; absent values are left out. */
export interface CrashReportPayload {
  source: string;
  message: string;
  stack?: string;
  appVersion?: string;
  platform?: string;
  locale?: string;
  logs?: string;
  context?: Record<string, unknown>;
}

/** What a stored cover's description records of the book; `subtitle` absent or null for none. */
export interface CoverMetadata {
  title: string;
  author: string;
  subtitle?: string | null;
}

/** A project's book record: every key always present, texts empty rather than absent. */
export interface BookMetadata {
  title: string;
  subtitle: string;
  author: string;
  description: string;
  keywords: string[];
  genre: string;
  isbn13: string;
  isbn10: string;
  publisher: string;
  publication_date: string;
  language: string;
  pages: number;
  age_rating: string;
  series: string;
  series_number: string;
  categories: string[];
}

/** One ISBN registry entry; a new entry is sent without `id`, which the native side gives it. */
export interface ISBN {
  id?: string;
  isbn: string;
  format: string;
  status: string;
  assigned_date?: string | null;
  notes?: string | null;
}

/** A character of the planning records; `personality_traits` is stored as text (the interface writes a JSON list). */
export interface Character {
  id: string;
  project_id: string;
  name: string;
  role: string | null;
  description: string | null;
  physical_description: string | null;
  personality_traits: string | null;
  background: string | null;
  motivations: string | null;
  character_arc: string | null;
  first_appearance_chapter_id: string | null;
  relationships: string | null;
  notes: string | null;
  color: string | null;
  image_url: string | null;
  age: string | null;
  birthplace: string | null;
  created_at: string;
  updated_at: string;
}

export interface Location {
  id: string;
  project_id: string;
  name: string;
  location_type: string | null;
  description: string | null;
  geography: string | null;
  culture: string | null;
  history: string | null;
  significance: string | null;
  parent_location_id: string | null;
  first_appearance_chapter_id: string | null;
  notes: string | null;
  color: string | null;
  image_url: string | null;
  created_at: string;
  updated_at: string;
}

/** An object, faction or other thing of the story's world; world items have no colour. */
export interface WorldItem {
  id: string;
  project_id: string;
  name: string;
  item_type: string | null;
  description: string | null;
  properties: string | null;
  history: string | null;
  significance: string | null;
  owner_character_id: string | null;
  location_id: string | null;
  first_appearance_chapter_id: string | null;
  notes: string | null;
  image_url: string | null;
  created_at: string;
  updated_at: string;
}

export interface Timeline {
  id: string;
  project_id: string;
  name: string;
  description: string | null;
  timeline_type: string | null;
  color: string | null;
  created_at: string;
  updated_at: string;
}

export interface TimelineEvent {
  id: string;
  project_id: string;
  title: string;
  description: string | null;
  event_type: string | null;
  date_in_story: string | null;
  duration: string | null;
  timeline_id: string | null;
  chapter_id: string | null;
  scene_id: string | null;
  character_ids: string | null;
  location_id: string | null;
  color: string | null;
  order_index: number;
  created_at: string;
  updated_at: string;
}

export interface Act {
  id: string;
  project_id: string;
  name: string;
  act_number: number;
  description: string | null;
  start_chapter_id: string | null;
  end_chapter_id: string | null;
  target_word_count: number | null;
  notes: string | null;
  color: string | null;
  created_at: string;
  updated_at: string;
}

export interface StoryBeat {
  id: string;
  project_id: string;
  title: string;
  description: string | null;
  beat_type: string | null;
  act_number: number | null;
  chapter_id: string | null;
  scene_id: string | null;
  order_index: number;
  percentage: number | null;
  notes: string | null;
  completed: boolean;
  created_at: string;
  updated_at: string;
}

export interface SceneCard {
  id: string;
  scene_id: string | null;
  project_id: string;
  chapter_id: string | null;
  title: string;
  summary: string | null;
  purpose: string | null;
  conflict: string | null;
  outcome: string | null;
  pov_character_id: string | null;
  character_ids: string | null;
  location_id: string | null;
  time_of_day: string | null;
  mood: string | null;
  notes: string | null;
  status: string | null;
  order_index: number;
  color: string | null;
  created_at: string;
  updated_at: string;
}

export interface MindMap {
  id: string;
  project_id: string;
  name: string;
  description: string | null;
  created_at: string;
  updated_at: string;
}

export interface MindMapNode {
  id: string;
  project_id: string;
  mind_map_id: string | null;
  title: string;
  content: string | null;
  node_type: string | null;
  x_position: number;
  y_position: number;
  width: number | null;
  height: number | null;
  color: string | null;
  parent_node_id: string | null;
  created_at: string;
  updated_at: string;
}

export interface PlotFork {
  id: string;
  project_id: string;
  name: string;
  description: string | null;
  fork_point_chapter_id: string | null;
  fork_point_scene_id: string | null;
  decision_description: string | null;
  is_active: boolean;
  parent_fork_id: string | null;
  color: string | null;
  created_at: string;
  updated_at: string;
}

export interface PlotPath {
  id: string;
  fork_id: string;
  project_id: string;
  name: string;
  description: string | null;
  consequences: string | null;
  leads_to_fork_id: string | null;
  outcome: string | null;
  notes: string | null;
  is_chosen: boolean;
  created_at: string;
  updated_at: string;
}

/** A query letter; `word_count` is the command's count of `content`. */
export interface QueryLetter {
  id: string;
  project_id: string;
  title: string;
  content: string;
  version: number;
  variant_group_id: string | null;
  is_active: boolean;
  hook: string | null;
  bio: string | null;
  comps: string | null;
  word_count: number | null;
  genre: string | null;
  notes: string | null;
  created_at: string;
  updated_at: string;
}

export interface Synopsis {
  id: string;
  project_id: string;
  title: string;
  synopsis_type: string;
  content: string;
  word_count: number;
  version: number;
  is_active: boolean;
  notes: string | null;
  created_at: string;
  updated_at: string;
}

/** A pitch; `character_count` counts code points, as the native side does. */
export interface Pitch {
  id: string;
  project_id: string;
  pitch_type: string;
  content: string;
  character_count: number;
  is_favorite: boolean;
  notes: string | null;
  created_at: string;
  updated_at: string;
}

/** A comparable title ("comp"). */
export interface CompTitle {
  id: string;
  project_id: string;
  title: string;
  author: string;
  publication_year: number | null;
  genre: string | null;
  similarity_reason: string | null;
  market_performance: string | null;
  notes: string | null;
  is_primary: boolean;
  created_at: string;
  updated_at: string;
}

/** One query sent to an agent; `submission_date` is the "yyyy-mm-dd" text the interface sent. */
export interface QuerySubmission {
  id: string;
  project_id: string;
  query_letter_id: string | null;
  agent_name: string;
  agency_name: string | null;
  agent_email: string;
  submission_date: string;
  status: string;
  response_date: string | null;
  response_type: string | null;
  response_notes: string | null;
  follow_up_date: string | null;
  materials_requested: string | null;
  priority: string | null;
  genre_match: string | null;
  notes: string | null;
  created_at: string;
  updated_at: string;
}

/** An entry of the agent address book. */
export interface AgentContact {
  id: string;
  project_id: string;
  name: string;
  agency_name: string | null;
  email: string;
  website: string | null;
  genres_represented: string | null;
  submission_guidelines: string | null;
  manuscript_wishlist: string | null;
  response_time: string | null;
  accepts_queries: boolean;
  query_method: string | null;
  notes: string | null;
  tags: string | null;
  rating: number | null;
  created_at: string;
  updated_at: string;
}

/** One letter tried in an A/B test group; `conversion_rate` is a percentage. */
export interface ABTestVariant {
  id: string;
  project_id: string;
  variant_group_id: string;
  variant_name: string;
  query_letter_id: string;
  submissions_count: number;
  partial_requests: number;
  full_requests: number;
  rejections: number;
  no_responses: number;
  conversion_rate: number | null;
  notes: string | null;
  created_at: string;
  updated_at: string;
}

/** Response figures of a project's submissions, computed on request; `request_rate` is a percentage. */
export interface QueryAnalytics {
  id: string;
  project_id: string;
  total_submissions: number;
  pending_responses: number;
  partial_requests: number;
  full_requests: number;
  rejections_form: number;
  rejections_personalized: number;
  offers: number;
  no_responses: number;
  average_response_time_days: number | null;
  request_rate: number | null;
  best_performing_variant_id: string | null;
  calculated_at: string;
}

/** One file attached to a query e-mail sent over SMTP. */
export interface EmailAttachment {
  filename: string;
  file_path: string;
  content_type: string;
}

/** The writer's SMTP settings; the password travels with the record but is stored apart from it. */
export interface EmailConfig {
  smtp_server: string;
  smtp_port: number;
  username: string;
  password: string;
  from_email: string;
  from_name: string;
}

/** What an AI failure carries besides its code and message. */
export interface AiErrorDetails {
  status?: number;
  raw?: string;
  backendCode?: string;
  retryAfterSeconds?: number;
}
