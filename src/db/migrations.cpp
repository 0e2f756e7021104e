// SPDX-License-Identifier: MIT
#include "db/migrations.hpp"

#include "utils/time.hpp"

#include <optional>
#include <span>

namespace vorlith::db {

// Creates and upgrades the schema of a SQLite database. A run executes the base script and then a
// fixed list of stages in order, each a span of SQL statements that say what their failure does.
// No version number is kept: a column check or IF NOT EXISTS decides what is still to do, so a run
// on a current file changes nothing and one that broke off can be repeated. All stages use the
// caller's connection, and an atomic stage has a transaction of its own. An error ends the list,
// while the stages before it stay in place.
const std::string_view base_schema_sql = R"sql(
-- projects
CREATE TABLE IF NOT EXISTS projects (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    path TEXT NOT NULL UNIQUE,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    metadata TEXT
);

-- chapters
CREATE TABLE IF NOT EXISTS chapters (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    title TEXT NOT NULL,
    file_path TEXT NOT NULL,
    order_index INTEGER NOT NULL,
    parent_id TEXT,
    word_count INTEGER DEFAULT 0,
    status TEXT,
    pov_character TEXT,
    labels TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    FOREIGN KEY (parent_id) REFERENCES chapters(id) ON DELETE CASCADE
);

-- story_bible
CREATE TABLE IF NOT EXISTS story_bible (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL UNIQUE,
    characters TEXT,
    plot_summary TEXT,
    timeline TEXT,
    locations TEXT,
    themes TEXT,
    tone_style TEXT,
    full_content TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    last_analyzed_at TIMESTAMP,
    version INTEGER DEFAULT 1,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE
);

-- characters
CREATE TABLE IF NOT EXISTS characters (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    name TEXT NOT NULL,
    description TEXT,
    attributes TEXT,
    relationships TEXT,
    character_arc TEXT,
    first_appearance_chapter_id TEXT,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    FOREIGN KEY (first_appearance_chapter_id) REFERENCES chapters(id)
);

-- chats
CREATE TABLE IF NOT EXISTS chats (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    session_id TEXT NOT NULL,
    title TEXT NOT NULL,
    message_count INTEGER DEFAULT 0,
    total_tokens INTEGER DEFAULT 0,
    total_cost REAL DEFAULT 0.0,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    last_message_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE
);

-- chat_messages
CREATE TABLE IF NOT EXISTS chat_messages (
    id TEXT PRIMARY KEY,
    chat_id TEXT NOT NULL,
    project_id TEXT NOT NULL,
    chapter_id TEXT,
    role TEXT NOT NULL,
    content TEXT NOT NULL,
    context_scope TEXT,
    model TEXT,
    tokens_used INTEGER,
    cost REAL,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (chat_id) REFERENCES chats(id) ON DELETE CASCADE,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    FOREIGN KEY (chapter_id) REFERENCES chapters(id) ON DELETE SET NULL
);

-- snapshots
CREATE TABLE IF NOT EXISTS snapshots (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    chapter_id TEXT,
    description TEXT,
    content TEXT,
    word_count INTEGER,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    FOREIGN KEY (chapter_id) REFERENCES chapters(id) ON DELETE CASCADE
);

-- research_docs
CREATE TABLE IF NOT EXISTS research_docs (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    title TEXT NOT NULL,
    content TEXT,
    doc_type TEXT,
    file_path TEXT,
    tags TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE
);

-- settings
CREATE TABLE IF NOT EXISTS settings (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
);

-- user_preferences
CREATE TABLE IF NOT EXISTS user_preferences (
    id TEXT PRIMARY KEY,
    project_id TEXT,
    preference_key TEXT NOT NULL,
    preference_value TEXT NOT NULL,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    UNIQUE(project_id, preference_key)
);

-- versions
CREATE TABLE IF NOT EXISTS versions (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    version_number INTEGER NOT NULL,
    description TEXT NOT NULL,
    author TEXT NOT NULL,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    snapshot_data TEXT NOT NULL,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    UNIQUE(project_id, version_number)
);

-- revisions
CREATE TABLE IF NOT EXISTS revisions (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    chapter_id TEXT,
    content_snapshot TEXT NOT NULL,
    change_description TEXT NOT NULL,
    word_count INTEGER DEFAULT 0,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    author TEXT NOT NULL,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    FOREIGN KEY (chapter_id) REFERENCES chapters(id) ON DELETE CASCADE
);

CREATE INDEX IF NOT EXISTS idx_chapters_project_id ON chapters(project_id);
CREATE INDEX IF NOT EXISTS idx_chapters_order ON chapters(project_id, order_index);
CREATE INDEX IF NOT EXISTS idx_characters_project ON characters(project_id);
CREATE INDEX IF NOT EXISTS idx_user_preferences_project ON user_preferences(project_id);
CREATE INDEX IF NOT EXISTS idx_versions_project ON versions(project_id);
CREATE INDEX IF NOT EXISTS idx_versions_number ON versions(project_id, version_number DESC);
CREATE INDEX IF NOT EXISTS idx_revisions_project ON revisions(project_id, created_at DESC);
CREATE INDEX IF NOT EXISTS idx_revisions_chapter ON revisions(chapter_id, created_at DESC);
)sql";

namespace {

/// What a failed upgrade statement does to the rest of the list.
enum class OnFailure {
    // The error passes through run_stage and apply_migrations to the caller, and no later stage
    // runs. In an atomic stage the statements before it are rolled back too; in the others they
    // stay.
    Stop,      // end the list with the statement's error
    // Used where the data is complete without the statement: for the indexes, none of which is
    // unique, and for the message and token totals of the old chat threads. A failure costs slower
    // queries, or totals that keep their default of 0.
    Ignore,    // go on with the next statement
    // The caller sees no error, so the later stages still reach a file whose old chat messages
    // cannot be copied, for example because one names a project that is gone while foreign keys
    // are on. Only the two copying statements of `chat_threads_rebuild` use this. In a stage that
    // is not atomic there would be nothing to roll back: the statements already run would stay and
    // the rest would be skipped.
    UndoStage, // roll the whole (atomic) stage back and go on with the next stage
};

// One step of a stage. The lists below are constexpr arrays of this type, and their views point at
// string literals, so nothing here has to be kept alive or freed. The third value is written only
// for a statement that contains ?1.
struct Upgrade {
    std::string_view sql;
    OnFailure on_failure;
    /// The statement takes the upgrade's time, as RFC 3339 text, for ?1.
    bool takes_upgrade_time = false;
};

/// A column whose presence decides whether a stage runs.
struct ColumnCheck {
    // The table must exist by the time the stage is reached. A table that is not there has no
    // columns, so the check would report the column as missing and the stage's ALTER TABLE would
    // then fail. The base script or an earlier stage creates each table named in the stage list.
    std::string_view table;
    // The stage itself must leave this column in place, or it would run again at every upgrade.
    // The chat rebuild does so without adding a column: it builds a new chat_messages that has
    // chat_id.
    std::string_view column;
};

/// Consecutive upgrades, run only when `only_without` names a missing column (or always, when it is empty).
/// An atomic stage runs inside one immediate transaction, its column check included.
struct Stage {
    // Left empty for stages made of IF NOT EXISTS statements, which can be repeated at will. A
    // stage that adds a column needs the check, because SQLite has no IF NOT EXISTS for ADD COLUMN
    // and refuses a column that is already there.
    std::optional<ColumnCheck> only_without;
    // Refers to one of the constexpr arrays above the stage list, which live as long as the
    // program. A span over a temporary list would be left pointing at nothing.
    std::span<const Upgrade> upgrades;
    // Needed where a stage does more than add its column. If `story_bible_created_at` saved its
    // ALTER TABLE and the program ended before the UPDATE, the next run would find the column,
    // skip the stage and leave created_at NULL in the old rows. In one transaction both are saved
    // or neither is, so the presence of the column proves that the stage was completed.
    bool atomic = false;
};

// Rows already in the table get NULL in the new column. ADD COLUMN puts it last, while the base
// script has it before the time stamps, so the column order differs between upgraded and new
// files: queries on story_bible must name their columns and not count on their position.
constexpr Upgrade story_bible_content[] = {
    {"ALTER TABLE story_bible ADD COLUMN full_content TEXT", OnFailure::Stop},
};

// SQLite refuses a CURRENT_TIMESTAMP default on a table that holds rows, so the time stamps come without a
// default and are filled: `created_at` with the upgrade's time, `updated_at` with the row's `created_at`.
constexpr Upgrade story_bible_created_at[] = {
    {"ALTER TABLE story_bible ADD COLUMN created_at TIMESTAMP", OnFailure::Stop},
    {"UPDATE story_bible SET created_at = ?1", OnFailure::Stop, true},
};

// Has to come after the created_at stage, because the UPDATE reads that column. A row whose
// created_at is set gets the same value here; one where it is NULL, possible in a table that had
// the column before, gets the time of the upgrade. As the added columns have no default, an insert
// that leaves them out stores NULL in an upgraded file but the current time in a new one.
constexpr Upgrade story_bible_updated_at[] = {
    {"ALTER TABLE story_bible ADD COLUMN updated_at TIMESTAMP", OnFailure::Stop},
    {"UPDATE story_bible SET updated_at = COALESCE(created_at, ?1)", OnFailure::Stop, true},
};

// The base script does not have this table, so this stage creates it in new files as well as old
// ones. UNIQUE on project_id allows one blueprint per project, and deleting the project removes
// it.
constexpr Upgrade author_blueprint[] = {
    {R"sql(CREATE TABLE IF NOT EXISTS author_blueprint (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL UNIQUE,
    full_content TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE
))sql",
     OnFailure::Stop},
};

// Messages from before chat threads existed move into one "Previous Conversations" thread per project.
// The stage is atomic: if a copy fails, the old table is kept as it was and the next open tries again.
constexpr Upgrade chat_threads_rebuild[] = {
    {R"sql(CREATE TABLE IF NOT EXISTS chats (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    session_id TEXT NOT NULL,
    title TEXT NOT NULL,
    message_count INTEGER DEFAULT 0,
    total_tokens INTEGER DEFAULT 0,
    total_cost REAL DEFAULT 0.0,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    last_message_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE
))sql",
     OnFailure::Stop},
    {"ALTER TABLE chat_messages RENAME TO chat_messages_old", OnFailure::Stop},
    {R"sql(CREATE TABLE chat_messages (
    id TEXT PRIMARY KEY,
    chat_id TEXT NOT NULL,
    project_id TEXT NOT NULL,
    chapter_id TEXT,
    role TEXT NOT NULL,
    content TEXT NOT NULL,
    context_scope TEXT,
    model TEXT,
    tokens_used INTEGER,
    cost REAL,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (chat_id) REFERENCES chats(id) ON DELETE CASCADE,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    FOREIGN KEY (chapter_id) REFERENCES chapters(id) ON DELETE SET NULL
))sql",
     OnFailure::Stop},
    {R"sql(INSERT INTO chats (id, project_id, session_id, title, created_at, last_message_at)
SELECT 'chat-' || project_id || '-legacy', project_id, 'session-legacy-' || project_id,
       'Previous Conversations', MIN(created_at), MAX(created_at)
FROM chat_messages_old GROUP BY project_id)sql",
     OnFailure::UndoStage},
    {R"sql(INSERT INTO chat_messages (id, chat_id, project_id, chapter_id, role, content, context_scope,
                           tokens_used, created_at)
SELECT id, 'chat-' || project_id || '-legacy', project_id, chapter_id, role, content, context_scope,
       tokens_used, created_at
FROM chat_messages_old)sql",
     OnFailure::UndoStage},
    {R"sql(UPDATE chats SET
    message_count = (SELECT COUNT(*) FROM chat_messages WHERE chat_messages.chat_id = chats.id),
    total_tokens = (SELECT COALESCE(SUM(tokens_used), 0) FROM chat_messages
                    WHERE chat_messages.chat_id = chats.id)
WHERE id LIKE 'chat-%')sql",
     OnFailure::Ignore},
    {"DROP TABLE IF EXISTS chat_messages_old", OnFailure::Stop},
};

// Runs after the chat rebuild for two reasons. An old chat_messages has no chat_id to index, and
// indexes of a renamed table keep their names until that table is dropped, so an IF NOT EXISTS
// before the drop could find the name taken and create nothing. If the rebuild was undone, chat_id
// is still missing here: the index on it fails, is ignored, and the stage goes on to
// dev_edit_history. That table's own failure does stop the upgrade, and its indexes must follow
// it.
constexpr Upgrade chat_indexes_and_edit_history[] = {
    {"CREATE INDEX IF NOT EXISTS idx_chats_project ON chats(project_id)", OnFailure::Ignore},
    {"CREATE INDEX IF NOT EXISTS idx_chats_session ON chats(session_id)", OnFailure::Ignore},
    {"CREATE INDEX IF NOT EXISTS idx_chats_last_message ON chats(project_id, last_message_at)",
     OnFailure::Ignore},
    {"CREATE INDEX IF NOT EXISTS idx_chat_messages_chat ON chat_messages(chat_id, created_at)",
     OnFailure::Ignore},
    {"CREATE INDEX IF NOT EXISTS idx_chat_messages_project ON chat_messages(project_id)", OnFailure::Ignore},
    {R"sql(CREATE TABLE IF NOT EXISTS dev_edit_history (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    scope TEXT NOT NULL,
    chapter_id TEXT,
    content TEXT NOT NULL,
    tokens_used INTEGER,
    cost_usd REAL,
    model TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    FOREIGN KEY (chapter_id) REFERENCES chapters(id) ON DELETE CASCADE
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_dev_edit_history_project ON dev_edit_history(project_id, created_at "
     "DESC)",
     OnFailure::Ignore},
    {"CREATE INDEX IF NOT EXISTS idx_dev_edit_history_chapter ON dev_edit_history(chapter_id, created_at "
     "DESC)",
     OnFailure::Ignore},
};

// The base script creates chapters without this column, so the stage runs once on new files too.
// It has no default, and chapters that were there before read NULL until a color is stored.
constexpr Upgrade chapter_color[] = {
    {"ALTER TABLE chapters ADD COLUMN color TEXT", OnFailure::Stop},
};

// Creates planning_characters in its full form, with age and birthplace. Where an older table of
// that name exists, the CREATE does nothing and the two stages after this one add what is missing.
// A further column for either table would need the same pair of changes: the column here for new
// files, and a stage with a check, placed after this one, for the others.
constexpr Upgrade scenes_and_characters[] = {
    // Scenes
    {R"sql(CREATE TABLE IF NOT EXISTS scenes (
    id TEXT PRIMARY KEY,
    chapter_id TEXT NOT NULL,
    project_id TEXT NOT NULL,
    title TEXT NOT NULL,
    order_index INTEGER NOT NULL,
    word_count INTEGER DEFAULT 0,
    file_path TEXT NOT NULL,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (chapter_id) REFERENCES chapters(id) ON DELETE CASCADE,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_scenes_chapter ON scenes(chapter_id, order_index)", OnFailure::Ignore},
    {"CREATE INDEX IF NOT EXISTS idx_scenes_project ON scenes(project_id)", OnFailure::Ignore},

    // Story planning: world and structure
    {R"sql(CREATE TABLE IF NOT EXISTS planning_characters (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    name TEXT NOT NULL,
    role TEXT,
    description TEXT,
    physical_description TEXT,
    personality_traits TEXT,
    background TEXT,
    motivations TEXT,
    character_arc TEXT,
    first_appearance_chapter_id TEXT,
    relationships TEXT,
    notes TEXT,
    color TEXT,
    image_url TEXT,
    age TEXT,
    birthplace TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    FOREIGN KEY (first_appearance_chapter_id) REFERENCES chapters(id) ON DELETE SET NULL
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_planning_characters_project ON planning_characters(project_id)",
     OnFailure::Ignore},
};

// Older planning tables lack these two.
constexpr Upgrade character_age[] = {
    {"ALTER TABLE planning_characters ADD COLUMN age TEXT", OnFailure::Stop},
};

// Kept apart from the age column because a table may have one and lack the other. With age present
// and birthplace missing, the age stage is skipped and only this one runs; in a shared list the
// ALTER TABLE for age would fail on the duplicate and stop the upgrade before birthplace was
// added.
constexpr Upgrade character_birthplace[] = {
    {"ALTER TABLE planning_characters ADD COLUMN birthplace TEXT", OnFailure::Stop},
};

// Comes after the stage that creates scenes and planning_characters, which several of these tables
// refer to. SQLite does not check at CREATE TABLE that the parent exists; the error would show
// only at a later write. Rows that are part of something go with it (CASCADE: a timeline's events,
// a map's nodes, a fork's paths), while a mere mention is cleared (SET NULL). The character_ids
// columns are plain text with no foreign key, so the id of a deleted character stays in them.
// Existing tables are left alone, so a new column also needs a stage after this one.
constexpr Upgrade world_structure_querying[] = {
    {R"sql(CREATE TABLE IF NOT EXISTS locations (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    name TEXT NOT NULL,
    location_type TEXT,
    description TEXT,
    geography TEXT,
    culture TEXT,
    history TEXT,
    significance TEXT,
    parent_location_id TEXT,
    first_appearance_chapter_id TEXT,
    notes TEXT,
    color TEXT,
    image_url TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    FOREIGN KEY (parent_location_id) REFERENCES locations(id) ON DELETE SET NULL,
    FOREIGN KEY (first_appearance_chapter_id) REFERENCES chapters(id) ON DELETE SET NULL
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_locations_project ON locations(project_id)", OnFailure::Ignore},
    {"CREATE INDEX IF NOT EXISTS idx_locations_parent ON locations(parent_location_id)", OnFailure::Ignore},
    {R"sql(CREATE TABLE IF NOT EXISTS world_items (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    name TEXT NOT NULL,
    item_type TEXT,
    description TEXT,
    properties TEXT,
    history TEXT,
    significance TEXT,
    owner_character_id TEXT,
    location_id TEXT,
    first_appearance_chapter_id TEXT,
    notes TEXT,
    image_url TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    FOREIGN KEY (owner_character_id) REFERENCES planning_characters(id) ON DELETE SET NULL,
    FOREIGN KEY (location_id) REFERENCES locations(id) ON DELETE SET NULL,
    FOREIGN KEY (first_appearance_chapter_id) REFERENCES chapters(id) ON DELETE SET NULL
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_world_items_project ON world_items(project_id)", OnFailure::Ignore},
    {R"sql(CREATE TABLE IF NOT EXISTS timelines (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    name TEXT NOT NULL,
    description TEXT,
    timeline_type TEXT,
    color TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_timelines_project ON timelines(project_id)", OnFailure::Ignore},
    {R"sql(CREATE TABLE IF NOT EXISTS timeline_events (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    title TEXT NOT NULL,
    description TEXT,
    event_type TEXT,
    date_in_story TEXT,
    duration TEXT,
    timeline_id TEXT,
    chapter_id TEXT,
    scene_id TEXT,
    character_ids TEXT,
    location_id TEXT,
    color TEXT,
    order_index INTEGER NOT NULL,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    FOREIGN KEY (timeline_id) REFERENCES timelines(id) ON DELETE CASCADE,
    FOREIGN KEY (chapter_id) REFERENCES chapters(id) ON DELETE SET NULL,
    FOREIGN KEY (scene_id) REFERENCES scenes(id) ON DELETE SET NULL,
    FOREIGN KEY (location_id) REFERENCES locations(id) ON DELETE SET NULL
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_timeline_events_project ON timeline_events(project_id)",
     OnFailure::Ignore},
    {"CREATE INDEX IF NOT EXISTS idx_timeline_events_timeline ON timeline_events(timeline_id, order_index)",
     OnFailure::Ignore},
    {R"sql(CREATE TABLE IF NOT EXISTS acts (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    name TEXT NOT NULL,
    act_number INTEGER NOT NULL,
    description TEXT,
    start_chapter_id TEXT,
    end_chapter_id TEXT,
    target_word_count INTEGER,
    notes TEXT,
    color TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    FOREIGN KEY (start_chapter_id) REFERENCES chapters(id) ON DELETE SET NULL,
    FOREIGN KEY (end_chapter_id) REFERENCES chapters(id) ON DELETE SET NULL
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_acts_project ON acts(project_id, act_number)", OnFailure::Ignore},
    {R"sql(CREATE TABLE IF NOT EXISTS story_beats (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    title TEXT NOT NULL,
    description TEXT,
    beat_type TEXT,
    act_number INTEGER,
    chapter_id TEXT,
    scene_id TEXT,
    order_index INTEGER NOT NULL,
    percentage REAL,
    notes TEXT,
    completed INTEGER DEFAULT 0,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    FOREIGN KEY (chapter_id) REFERENCES chapters(id) ON DELETE SET NULL,
    FOREIGN KEY (scene_id) REFERENCES scenes(id) ON DELETE SET NULL
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_story_beats_project ON story_beats(project_id, order_index)",
     OnFailure::Ignore},
    {R"sql(CREATE TABLE IF NOT EXISTS scene_cards (
    id TEXT PRIMARY KEY,
    scene_id TEXT,
    project_id TEXT NOT NULL,
    chapter_id TEXT,
    title TEXT NOT NULL,
    summary TEXT,
    purpose TEXT,
    conflict TEXT,
    outcome TEXT,
    pov_character_id TEXT,
    character_ids TEXT,
    location_id TEXT,
    time_of_day TEXT,
    mood TEXT,
    notes TEXT,
    status TEXT,
    order_index INTEGER NOT NULL,
    color TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    FOREIGN KEY (scene_id) REFERENCES scenes(id) ON DELETE SET NULL,
    FOREIGN KEY (chapter_id) REFERENCES chapters(id) ON DELETE SET NULL,
    FOREIGN KEY (pov_character_id) REFERENCES planning_characters(id) ON DELETE SET NULL,
    FOREIGN KEY (location_id) REFERENCES locations(id) ON DELETE SET NULL
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_scene_cards_project ON scene_cards(project_id, order_index)",
     OnFailure::Ignore},
    {"CREATE INDEX IF NOT EXISTS idx_scene_cards_chapter ON scene_cards(chapter_id, order_index)",
     OnFailure::Ignore},

    // Mind maps and plot forks
    {R"sql(CREATE TABLE IF NOT EXISTS mind_maps (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    name TEXT NOT NULL,
    description TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_mind_maps_project ON mind_maps(project_id)", OnFailure::Ignore},
    {R"sql(CREATE TABLE IF NOT EXISTS mind_map_nodes (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    mind_map_id TEXT,
    title TEXT NOT NULL,
    content TEXT,
    node_type TEXT,
    x_position REAL NOT NULL,
    y_position REAL NOT NULL,
    width REAL,
    height REAL,
    color TEXT,
    parent_node_id TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    FOREIGN KEY (mind_map_id) REFERENCES mind_maps(id) ON DELETE CASCADE,
    FOREIGN KEY (parent_node_id) REFERENCES mind_map_nodes(id) ON DELETE SET NULL
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_mind_map_nodes_map ON mind_map_nodes(mind_map_id)", OnFailure::Ignore},
    {R"sql(CREATE TABLE IF NOT EXISTS mind_map_connections (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    mind_map_id TEXT,
    from_node_id TEXT NOT NULL,
    to_node_id TEXT NOT NULL,
    label TEXT,
    connection_type TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    FOREIGN KEY (mind_map_id) REFERENCES mind_maps(id) ON DELETE CASCADE,
    FOREIGN KEY (from_node_id) REFERENCES mind_map_nodes(id) ON DELETE CASCADE,
    FOREIGN KEY (to_node_id) REFERENCES mind_map_nodes(id) ON DELETE CASCADE
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_mind_map_connections_map ON mind_map_connections(mind_map_id)",
     OnFailure::Ignore},
    {R"sql(CREATE TABLE IF NOT EXISTS plot_forks (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    name TEXT NOT NULL,
    description TEXT,
    fork_point_chapter_id TEXT,
    fork_point_scene_id TEXT,
    decision_description TEXT,
    is_active INTEGER DEFAULT 0,
    parent_fork_id TEXT,
    color TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    FOREIGN KEY (fork_point_chapter_id) REFERENCES chapters(id) ON DELETE SET NULL,
    FOREIGN KEY (fork_point_scene_id) REFERENCES scenes(id) ON DELETE SET NULL,
    FOREIGN KEY (parent_fork_id) REFERENCES plot_forks(id) ON DELETE CASCADE
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_plot_forks_project ON plot_forks(project_id)", OnFailure::Ignore},
    {R"sql(CREATE TABLE IF NOT EXISTS plot_paths (
    id TEXT PRIMARY KEY,
    fork_id TEXT NOT NULL,
    project_id TEXT NOT NULL,
    name TEXT NOT NULL,
    description TEXT,
    consequences TEXT,
    leads_to_fork_id TEXT,
    outcome TEXT,
    notes TEXT,
    is_chosen INTEGER DEFAULT 0,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    FOREIGN KEY (fork_id) REFERENCES plot_forks(id) ON DELETE CASCADE,
    FOREIGN KEY (leads_to_fork_id) REFERENCES plot_forks(id) ON DELETE SET NULL
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_plot_paths_fork ON plot_paths(fork_id)", OnFailure::Ignore},

    // Agent querying
    {R"sql(CREATE TABLE IF NOT EXISTS query_letters (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    title TEXT NOT NULL,
    content TEXT NOT NULL,
    version INTEGER DEFAULT 1,
    variant_group_id TEXT,
    is_active INTEGER DEFAULT 1,
    hook TEXT,
    bio TEXT,
    comps TEXT,
    word_count INTEGER,
    genre TEXT,
    notes TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_query_letters_project ON query_letters(project_id)", OnFailure::Ignore},
    {R"sql(CREATE TABLE IF NOT EXISTS synopses (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    title TEXT NOT NULL,
    synopsis_type TEXT NOT NULL,
    content TEXT NOT NULL,
    word_count INTEGER NOT NULL,
    version INTEGER DEFAULT 1,
    is_active INTEGER DEFAULT 1,
    notes TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_synopses_project ON synopses(project_id, synopsis_type)",
     OnFailure::Ignore},
    {R"sql(CREATE TABLE IF NOT EXISTS pitches (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    pitch_type TEXT NOT NULL,
    content TEXT NOT NULL,
    character_count INTEGER NOT NULL,
    is_favorite INTEGER DEFAULT 0,
    notes TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_pitches_project ON pitches(project_id, pitch_type)", OnFailure::Ignore},
    {R"sql(CREATE TABLE IF NOT EXISTS comp_titles (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    title TEXT NOT NULL,
    author TEXT NOT NULL,
    publication_year INTEGER,
    genre TEXT,
    similarity_reason TEXT,
    market_performance TEXT,
    notes TEXT,
    is_primary INTEGER DEFAULT 0,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_comp_titles_project ON comp_titles(project_id)", OnFailure::Ignore},
    {R"sql(CREATE TABLE IF NOT EXISTS query_submissions (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    query_letter_id TEXT,
    agent_name TEXT NOT NULL,
    agency_name TEXT,
    agent_email TEXT NOT NULL,
    submission_date TEXT NOT NULL,
    status TEXT NOT NULL,
    response_date TEXT,
    response_type TEXT,
    response_notes TEXT,
    follow_up_date TEXT,
    materials_requested TEXT,
    priority TEXT,
    genre_match TEXT,
    notes TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    FOREIGN KEY (query_letter_id) REFERENCES query_letters(id) ON DELETE SET NULL
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_query_submissions_project ON query_submissions(project_id, "
     "submission_date DESC)",
     OnFailure::Ignore},
    {"CREATE INDEX IF NOT EXISTS idx_query_submissions_status ON query_submissions(status)",
     OnFailure::Ignore},
    {R"sql(CREATE TABLE IF NOT EXISTS agent_contacts (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    name TEXT NOT NULL,
    agency_name TEXT,
    email TEXT NOT NULL,
    website TEXT,
    genres_represented TEXT,
    submission_guidelines TEXT,
    manuscript_wishlist TEXT,
    response_time TEXT,
    accepts_queries INTEGER DEFAULT 1,
    query_method TEXT,
    notes TEXT,
    tags TEXT,
    rating INTEGER,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_agent_contacts_project ON agent_contacts(project_id)",
     OnFailure::Ignore},
    {R"sql(CREATE TABLE IF NOT EXISTS ab_test_variants (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    variant_group_id TEXT NOT NULL,
    variant_name TEXT NOT NULL,
    query_letter_id TEXT NOT NULL,
    submissions_count INTEGER DEFAULT 0,
    partial_requests INTEGER DEFAULT 0,
    full_requests INTEGER DEFAULT 0,
    rejections INTEGER DEFAULT 0,
    no_responses INTEGER DEFAULT 0,
    conversion_rate REAL,
    notes TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE,
    FOREIGN KEY (query_letter_id) REFERENCES query_letters(id) ON DELETE CASCADE
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_ab_test_variants_group ON ab_test_variants(variant_group_id)",
     OnFailure::Ignore},

    // Brainstorming sessions and story paths
    {R"sql(CREATE TABLE IF NOT EXISTS vibe_mode_sessions (
    id TEXT PRIMARY KEY,
    project_id TEXT NOT NULL,
    title TEXT NOT NULL,
    context TEXT,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_vibe_sessions_project ON vibe_mode_sessions(project_id)",
     OnFailure::Ignore},
    {R"sql(CREATE TABLE IF NOT EXISTS vibe_mode_messages (
    id TEXT PRIMARY KEY,
    session_id TEXT NOT NULL,
    role TEXT NOT NULL,
    content TEXT NOT NULL,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (session_id) REFERENCES vibe_mode_sessions(id) ON DELETE CASCADE
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_vibe_messages_session ON vibe_mode_messages(session_id, created_at)",
     OnFailure::Ignore},
    {R"sql(CREATE TABLE IF NOT EXISTS story_paths (
    id TEXT PRIMARY KEY,
    session_id TEXT NOT NULL,
    project_id TEXT NOT NULL,
    path_number INTEGER NOT NULL,
    title TEXT NOT NULL,
    summary TEXT NOT NULL,
    genre_elements TEXT,
    key_scenes TEXT,
    character_arcs TEXT,
    estimated_chapters INTEGER,
    is_locked INTEGER DEFAULT 0,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    FOREIGN KEY (session_id) REFERENCES vibe_mode_sessions(id) ON DELETE CASCADE,
    FOREIGN KEY (project_id) REFERENCES projects(id) ON DELETE CASCADE
))sql",
     OnFailure::Stop},
    {"CREATE INDEX IF NOT EXISTS idx_story_paths_session ON story_paths(session_id)", OnFailure::Ignore},
};

// The order is part of the upgrade: a stage may rely on the tables and columns of those before it.
// In a new file the base script has already made the three story_bible columns and chat_id, so
// those stages are skipped. The color column is added, and the age and birthplace stages find
// their columns in the table created just before. In a current file all seven column checks
// succeed and the four other stages meet only objects that exist. A new stage therefore needs
// either a column check or statements that can be repeated.
const Stage upgrade_stages[] = {
    {.only_without = ColumnCheck{"story_bible", "full_content"},
     .upgrades = story_bible_content,
     .atomic = true},
    {.only_without = ColumnCheck{"story_bible", "created_at"},
     .upgrades = story_bible_created_at,
     .atomic = true},
    {.only_without = ColumnCheck{"story_bible", "updated_at"},
     .upgrades = story_bible_updated_at,
     .atomic = true},
    {.upgrades = author_blueprint},
    {.only_without = ColumnCheck{"chat_messages", "chat_id"},
     .upgrades = chat_threads_rebuild,
     .atomic = true},
    {.upgrades = chat_indexes_and_edit_history},
    {.only_without = ColumnCheck{"chapters", "color"}, .upgrades = chapter_color},
    {.upgrades = scenes_and_characters},
    {.only_without = ColumnCheck{"planning_characters", "age"}, .upgrades = character_age, .atomic = true},
    {.only_without = ColumnCheck{"planning_characters", "birthplace"},
     .upgrades = character_birthplace,
     .atomic = true},
    {.upgrades = world_structure_querying},
};

/// True when the table has the column. A check that cannot run counts as a missing column.
bool has_column(Connection& connection, const ColumnCheck& check) {
    Result<std::int32_t> count =
        connection.query_row("SELECT COUNT(*) FROM pragma_table_info(?1) WHERE name = ?2",
                             {check.table, check.column}, [](Row& row) { return row.int32(0); });
    // A failed query gives false, the same as a count of 0. For a stage that adds a column this
    // means the ALTER TABLE is tried, and its own error reaches the caller if the column was there
    // after all; a true here would have skipped the stage without a word.
    return count && *count > 0;
}

/// Runs the statements in order: the error of the first that must stop the list, false when one asked for
/// its stage to be undone, true when the stage completed.
Result<bool> run_upgrades(Connection& connection, std::span<const Upgrade> upgrades) {
    // Each statement builds on those before it. The chat rebuild must rename the old table before
    // it creates the new one under the same name, fill chats before the messages whose foreign key
    // points there, and drop the old table last. Both copies form the thread's id from the
    // project's, so the messages of project p1 find chat-p1-legacy without a lookup.
    for (const Upgrade& upgrade : upgrades) {
        // The time is taken anew for each flagged statement, so two stages of one run can store
        // slightly different times. The flag must match the SQL: SQLite itself reads a ?1 that was
        // never bound as NULL, which would fill the time stamps with nothing. The value in the
        // result is not used, only whether there is one: an UPDATE that finds no rows is a
        // success.
        Result<std::size_t> done = upgrade.takes_upgrade_time
                                       ? connection.execute(upgrade.sql, {now_rfc3339()})
                                       : connection.execute(upgrade.sql);
        if (done) {
            continue;
        }
        switch (upgrade.on_failure) {
        case OnFailure::Stop:
            // Leaves the rest of the list unrun. The rollback is not done here, as this function
            // knows nothing of the transaction: it follows when run_stage returns with its
            // transaction uncommitted.
            return done.error();
        case OnFailure::UndoStage:
            // A result that holds false is a success to `!completed` in run_stage, which therefore
            // has to look at the value as well before it commits.
            return false;
        case OnFailure::Ignore:
            // Ends only the switch; the loop then takes the next statement. In the chat rebuild a
            // failed count of messages thus still leads to the drop of the old table, whose rows
            // were copied by then.
            break;
        }
    }
    // Also reached when ignored statements failed, so true means that nothing asked to stop or
    // undo, not that each statement worked.
    return true;
}

// Runs one stage: begin if it is atomic, check the column, run the statements, commit. Success
// covers three outcomes: the stage was done, was not needed, or was undone. The connection must
// have no transaction open when this is called, because SQLite refuses a BEGIN inside another and
// the atomic stages would fail.
Result<void> run_stage(Connection& connection, const Stage& stage) {
    // Declared outside the block that fills it, so that it lives until the function returns. Each
    // return below other than the commit then rolls an atomic stage back; for the other stages it
    // stays empty.
    std::optional<Transaction> transaction;
    // An immediate transaction takes the write lock before anything is known to be missing. A
    // current file still goes through six of them in a run, and each may have to wait for another
    // connection's write, as long as the busy time-out set on this connection allows.
    if (stage.atomic) {
        // Immediate: the check and the changes see one state, even with another process upgrading.
        Result<Transaction> begun = Transaction::begin(connection, TransactionKind::Immediate);
        // Nothing has been read or changed yet. Without the lock the stage is not tried at all,
        // and the error ends the upgrade.
        if (!begun) {
            return begun.error();
        }
        transaction.emplace(std::move(begun).value());
    }
    // Must stay below the begin. If the check came first, another process could add the column
    // between the check and the ALTER TABLE, which would then fail on a duplicate. When the column
    // is found, the return drops a transaction that wrote nothing, which only frees the lock.
    if (stage.only_without && has_column(connection, *stage.only_without)) {
        return {};
    }
    // Three outcomes come back: an error, false for a stage to undo, and true for one to keep.
    // They are told apart in that order below, since the value may be read only once an error is
    // ruled out.
    Result<bool> completed = run_upgrades(connection, stage.upgrades);
    if (!completed) {
        return completed.error();
    }
    // A stage with no transaction has nothing to commit: each of its statements was saved as it
    // ran. That is also why such a stage may be left half done by an error, and why its statements
    // are ones the next run can repeat.
    if (!*completed || !transaction) {
        // An undone stage is rolled back when `transaction` goes; the list goes on.
        return {};
    }
    // The point at which an atomic stage becomes lasting. A commit that fails is an error like any
    // other: it ends the list, and the column check lets the next run try the stage again.
    return transaction->commit();
}

} // namespace

// Runs the stages on a file that already has the base tables; without them the first ALTER TABLE
// would have no story_bible to change. There is no transaction around the whole list. If the stage
// for chapters.color fails, the chat rebuild before it stays committed, and the next run skips it
// because chat_id is there.
Result<void> apply_migrations(Connection& connection) {
    for (const Stage& stage : upgrade_stages) {
        // An undone stage comes back as a success and does not end the loop. The chat rebuild can
        // therefore be rolled back while the scene, planning and querying tables after it are
        // still created.
        if (Result<void> done = run_stage(connection, stage); !done) {
            return done;
        }
    }
    return {};
}

// Brings a file of any earlier state, an empty one included, to the current schema. It can be
// called again on the same file, though each call repeats the whole script and all the checks, so
// callers gain by remembering which files are done.
Result<void> run_migrations(Connection& connection) {
    // First, because the stages alter and refer to these tables. In an old file it adds only the
    // tables and indexes that are missing. The chats table is among them, so it exists before the
    // chat rebuild starts and remains when that stage is undone. An error here ends the run before
    // any stage.
    if (Result<void> base = connection.execute_batch(base_schema_sql); !base) {
        return base;
    }
    return apply_migrations(connection);
}

} // namespace vorlith::db
