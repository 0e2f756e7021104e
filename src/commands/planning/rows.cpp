// SPDX-License-Identifier: MIT
// The planning record kinds and their commands, as declarations the record engine runs.
#include "commands/planning/planning.hpp"
#include "commands/planning/story_path_proposals.hpp"
#include "core/bind.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace vorlith {

namespace planning {

namespace {

// Declares the tables, columns and command arguments of the planning records as constant data, and
// turns them into the rows the command table serves. For each kind, a Field array gives the record
// layout, a RecordKind ties it to a table, and Binding arrays map command arguments to columns;
// `declared` joins these with a shape, an order and fixed values. planning_command_rows() passes
// that array through command_row() once and appends the story path generator, which is no single
// statement. find_command() gives other code the same declarations by name. The objects refer to
// each other by span and pointer, which stay valid because they all have static storage.
constexpr Binding path = project_path_binding;

using enum FieldKind;

// characters

constexpr Field character_fields[] = {
    {"id", Text},
    {"project_id", Text},
    {"name", Text},
    {"role", OptionalText},
    {"description", OptionalText},
    {"physical_description", OptionalText},
    {"personality_traits", OptionalText},
    {"background", OptionalText},
    {"motivations", OptionalText},
    {"character_arc", OptionalText},
    {"first_appearance_chapter_id", OptionalText},
    {"relationships", OptionalText},
    {"notes", OptionalText},
    {"color", OptionalText},
    {"image_url", OptionalText},
    {"age", OptionalText},
    {"birthplace", OptionalText},
    {"created_at", Text},
    {"updated_at", Text},
};
// The table name carries a prefix that `locations` or `acts` do not have, so a table name cannot
// be derived from the name of its kind.
constexpr RecordKind characters{"planning_characters", character_fields};

// The owner column comes from the first binding that names a column. `path` names none, so its
// place after projectId does not disturb that.
constexpr Binding list_characters[] = {text("projectId", "project_id"), path};
// A call supplies four columns: project_id, name, role and description. The others, such as
// `background` or `age`, can be filled by update_character afterwards.
constexpr Binding create_character[] = {text("projectId", "project_id"), path, text("name", "name"),
                                        optional("role", "role"), optional("description", "description")};
// Only `name` survives being left out; each `optional` column is overwritten with NULL. A call
// with just characterId and role "mentor" keeps the name, sets the role and clears the
// description, the notes, the colour and the rest, so a caller has to send back the whole record
// it wants to keep.
constexpr Binding update_character[] = {
    text("characterId", "id"),
    path,
    kept("name", "name"),
    optional("role", "role"),
    optional("description", "description"),
    optional("physicalDescription", "physical_description"),
    optional("personalityTraits", "personality_traits"),
    optional("background", "background"),
    optional("motivations", "motivations"),
    optional("characterArc", "character_arc"),
    optional("firstAppearanceChapterId", "first_appearance_chapter_id"),
    optional("relationships", "relationships"),
    optional("notes", "notes"),
    optional("color", "color"),
    optional("imageUrl", "image_url"),
    optional("age", "age"),
    optional("birthplace", "birthplace"),
};
// The binding to `id` picks the row; characterId is only the key under which the call passes it.
constexpr Binding delete_character[] = {text("characterId", "id"), path};

// locations

constexpr Field location_fields[] = {
    {"id", Text},
    {"project_id", Text},
    {"name", Text},
    {"location_type", OptionalText},
    {"description", OptionalText},
    {"geography", OptionalText},
    {"culture", OptionalText},
    {"history", OptionalText},
    {"significance", OptionalText},
    {"parent_location_id", OptionalText},
    {"first_appearance_chapter_id", OptionalText},
    {"notes", OptionalText},
    {"color", OptionalText},
    {"image_url", OptionalText},
    {"created_at", Text},
    {"updated_at", Text},
};
constexpr RecordKind locations{"locations", location_fields};

constexpr Binding list_locations[] = {text("projectId", "project_id"), path};
constexpr Binding create_location[] = {text("projectId", "project_id"), path, text("name", "name"),
                                       optional("locationType", "location_type"),
                                       optional("description", "description")};
// Leaving out parentLocationId writes NULL like any other `optional` here. Renaming a nested
// location with only locationId and name would therefore also detach it from its parent.
constexpr Binding update_location[] = {
    text("locationId", "id"),
    path,
    kept("name", "name"),
    optional("locationType", "location_type"),
    optional("description", "description"),
    optional("geography", "geography"),
    optional("culture", "culture"),
    optional("history", "history"),
    optional("significance", "significance"),
    optional("parentLocationId", "parent_location_id"),
    optional("firstAppearanceChapterId", "first_appearance_chapter_id"),
    optional("notes", "notes"),
    optional("color", "color"),
    optional("imageUrl", "image_url"),
};
constexpr Binding delete_location[] = {text("locationId", "id"), path};

// world items

constexpr Field world_item_fields[] = {
    {"id", Text},
    {"project_id", Text},
    {"name", Text},
    {"item_type", OptionalText},
    {"description", OptionalText},
    {"properties", OptionalText},
    {"history", OptionalText},
    {"significance", OptionalText},
    {"owner_character_id", OptionalText},
    {"location_id", OptionalText},
    {"first_appearance_chapter_id", OptionalText},
    {"notes", OptionalText},
    {"image_url", OptionalText},
    {"created_at", Text},
    {"updated_at", Text},
};
// This kind has no `color` column, unlike characters and locations, and so its update binds none.
// A binding may only name a column its table has, since the name goes into the SQL text.
constexpr RecordKind world_items{"world_items", world_item_fields};

constexpr Binding list_world_items[] = {text("projectId", "project_id"), path};
constexpr Binding create_world_item[] = {text("projectId", "project_id"), path, text("name", "name"),
                                         optional("itemType", "item_type"),
                                         optional("description", "description")};
// Owner and place are cleared independently. To move an item to another location and leave it with
// its owner, a call has to send both locationId and ownerCharacterId.
constexpr Binding update_world_item[] = {
    text("itemId", "id"),
    path,
    kept("name", "name"),
    optional("itemType", "item_type"),
    optional("description", "description"),
    optional("properties", "properties"),
    optional("history", "history"),
    optional("significance", "significance"),
    optional("ownerCharacterId", "owner_character_id"),
    optional("locationId", "location_id"),
    optional("firstAppearanceChapterId", "first_appearance_chapter_id"),
    optional("notes", "notes"),
    optional("imageUrl", "image_url"),
};
constexpr Binding delete_world_item[] = {text("itemId", "id"), path};

// timelines and their events

constexpr Field timeline_fields[] = {
    {"id", Text},
    {"project_id", Text},
    {"name", Text},
    {"description", OptionalText},
    {"timeline_type", OptionalText},
    {"color", OptionalText},
    {"created_at", Text},
    {"updated_at", Text},
};
// `color` is read back with each record, but no timeline command here takes it as an argument.
// There is no update either, so name, description and type stay as the create wrote them.
constexpr RecordKind timelines{"timelines", timeline_fields};

// Sorted by `created_at` ascending, so the oldest timeline comes first, while characters,
// locations and world items sort by name.
constexpr Binding list_timelines[] = {text("projectId", "project_id"), path};
constexpr Binding create_timeline[] = {text("projectId", "project_id"), path, text("name", "name"),
                                       optional("description", "description"),
                                       optional("timelineType", "timeline_type")};
constexpr Binding delete_timeline[] = {text("timelineId", "id"), path};

// `date_in_story` and `duration` are free text and play no part in sorting; the sequence of events
// comes from `order_index`, which has to be an integer in every row because its kind is not
// optional.
constexpr Field timeline_event_fields[] = {
    {"id", Text},
    {"project_id", Text},
    {"title", Text},
    {"description", OptionalText},
    {"event_type", OptionalText},
    {"date_in_story", OptionalText},
    {"duration", OptionalText},
    {"timeline_id", OptionalText},
    {"chapter_id", OptionalText},
    {"scene_id", OptionalText},
    {"character_ids", OptionalText},
    {"location_id", OptionalText},
    {"color", OptionalText},
    {"order_index", Int32},
    {"created_at", Text},
    {"updated_at", Text},
};
constexpr RecordKind timeline_events{"timeline_events", timeline_event_fields};

// The owner here is the timeline, not the project, so events of two timelines in one project are
// fetched by two calls.
constexpr Binding list_timeline_events[] = {text("timelineId", "timeline_id"), path};
// Both the project and the timeline are stored on the event. timelineId is required although the
// column may read as null, because get_timeline_events finds events through it alone.
constexpr Binding create_timeline_event[] = {
    text("projectId", "project_id"),        path,
    text("timelineId", "timeline_id"),      text("title", "title"),
    optional("description", "description"), int32("orderIndex", "order_index")};
constexpr Binding delete_timeline_event[] = {text("eventId", "id"), path};

// acts

constexpr Field act_fields[] = {
    {"id", Text},
    {"project_id", Text},
    {"name", Text},
    {"act_number", Int32},
    {"description", OptionalText},
    {"start_chapter_id", OptionalText},
    {"end_chapter_id", OptionalText},
    {"target_word_count", OptionalInt32},
    {"notes", OptionalText},
    {"color", OptionalText},
    {"created_at", Text},
    {"updated_at", Text},
};
// get_acts returns the chapter range, the target word count, the notes and the colour, yet no act
// command here binds them; a create supplies only project, name, number and description.
constexpr RecordKind acts{"acts", act_fields};

constexpr Binding list_acts[] = {text("projectId", "project_id"), path};
// The caller chooses the act number; nothing in the declaration derives the next free one. Acts
// are listed by this number, so two acts with the same number have no declared order between them.
constexpr Binding create_act[] = {text("projectId", "project_id"), path, text("name", "name"),
                                  int32("actNumber", "act_number"), optional("description", "description")};
constexpr Binding delete_act[] = {text("actId", "id"), path};

// story beats

constexpr Field story_beat_fields[] = {
    {"id", Text},
    {"project_id", Text},
    {"title", Text},
    {"description", OptionalText},
    {"beat_type", OptionalText},
    {"act_number", OptionalInt32},
    {"chapter_id", OptionalText},
    {"scene_id", OptionalText},
    {"order_index", Int32},
    {"percentage", OptionalReal},
    {"notes", OptionalText},
    {"completed", Boolean},
    {"created_at", Text},
    {"updated_at", Text},
};
// `percentage` is an ordinary stored column of the beat, to be told apart from
// Command::percentage, which works out a value on an update and which no command here uses.
// `act_number` may be null here, while in `acts` it may not.
constexpr RecordKind story_beats{"story_beats", story_beat_fields};

constexpr Binding list_story_beats[] = {text("projectId", "project_id"), path};
// beatType may be missing and is then NULL, but orderIndex is required because the list is sorted
// by it and the column is read as a plain Int32.
constexpr Binding create_story_beat[] = {text("projectId", "project_id"), path, text("title", "title"),
                                         optional("beatType", "beat_type"),
                                         int32("orderIndex", "order_index")};
// `completed` is read as a Boolean that has no null form, so a new beat needs an explicit 0, which
// comes back as false. The integer literal selects the int32 member of the variant, the one a
// boolean column expects.
constexpr FixedValue new_story_beat[] = {{"completed", 0}};
constexpr Binding delete_story_beat[] = {text("beatId", "id"), path};

// scene cards

constexpr Field scene_card_fields[] = {
    {"id", Text},
    {"scene_id", OptionalText},
    {"project_id", Text},
    {"chapter_id", OptionalText},
    {"title", Text},
    {"summary", OptionalText},
    {"purpose", OptionalText},
    {"conflict", OptionalText},
    {"outcome", OptionalText},
    {"pov_character_id", OptionalText},
    {"character_ids", OptionalText},
    {"location_id", OptionalText},
    {"time_of_day", OptionalText},
    {"mood", OptionalText},
    {"notes", OptionalText},
    {"status", OptionalText},
    {"order_index", Int32},
    {"color", OptionalText},
    {"created_at", Text},
    {"updated_at", Text},
};
// `scene_id` and `chapter_id` may both be null: a card can be planned before its scene or chapter
// exists. `project_id` comes after `scene_id` here, and the JSON record follows this order, not
// that of other kinds.
constexpr RecordKind scene_cards{"scene_cards", scene_card_fields};

constexpr Binding list_scene_cards[] = {text("projectId", "project_id"), path};
// Without chapterId the card is stored with a NULL chapter. update_scene_card does not bind
// chapter_id, so the chapter given here is not changed by that command.
constexpr Binding create_scene_card[] = {text("projectId", "project_id"), path, text("title", "title"),
                                         int32("orderIndex", "order_index"),
                                         optional("chapterId", "chapter_id")};
// Gives a new card a status although the create takes no such argument. The value does not protect
// itself later: update_scene_card binds status as `optional`, so an update that leaves it out
// replaces "planned" with NULL.
constexpr FixedValue new_scene_card[] = {{"status", "planned"}};
// The colour follows the other fields, so that a colour chosen on the corkboard is kept.
constexpr Binding update_scene_card[] = {
    text("cardId", "id"),
    path,
    kept("title", "title"),
    optional("summary", "summary"),
    optional("purpose", "purpose"),
    optional("conflict", "conflict"),
    optional("outcome", "outcome"),
    optional("mood", "mood"),
    optional("timeOfDay", "time_of_day"),
    optional("notes", "notes"),
    optional("status", "status"),
    optional("color", "color"),
};
// A separate update, so that dragging a card does not go through update_scene_card, whose absent
// arguments would clear the summary, mood and notes. It changes the one card only: moving a card
// from 4 to 1 leaves the card already at 1 where it is, and the caller has to renumber that one
// itself.
constexpr Binding move_scene_card[] = {text("cardId", "id"), path, int32("newOrderIndex", "order_index")};
constexpr Binding delete_scene_card[] = {text("cardId", "id"), path};

// mind maps and their nodes; connections have no commands and leave only with the cascades

constexpr Field mind_map_fields[] = {
    {"id", Text},         {"project_id", Text}, {"name", Text}, {"description", OptionalText},
    {"created_at", Text}, {"updated_at", Text},
};
constexpr RecordKind mind_maps{"mind_maps", mind_map_fields};

// Sorted by `created_at` descending, so the newest map comes first, the reverse of timelines and
// plot forks.
constexpr Binding list_mind_maps[] = {text("projectId", "project_id"), path};
constexpr Binding create_mind_map[] = {text("projectId", "project_id"), path, text("name", "name"),
                                       optional("description", "description")};
constexpr Binding delete_mind_map[] = {text("mapId", "id"), path};

// The position is required and read as Real, while width and height may be null. The map itself is
// optional in the record, though a create demands it.
constexpr Field mind_map_node_fields[] = {
    {"id", Text},
    {"project_id", Text},
    {"mind_map_id", OptionalText},
    {"title", Text},
    {"content", OptionalText},
    {"node_type", OptionalText},
    {"x_position", Real},
    {"y_position", Real},
    {"width", OptionalReal},
    {"height", OptionalReal},
    {"color", OptionalText},
    {"parent_node_id", OptionalText},
    {"created_at", Text},
    {"updated_at", Text},
};
constexpr RecordKind mind_map_nodes{"mind_map_nodes", mind_map_node_fields};

// Nodes are fetched by map. The command declares no order, so rows come as the database returns
// them and callers should not rely on their sequence.
constexpr Binding list_mind_map_nodes[] = {text("mindMapId", "mind_map_id"), path};
// Position is part of the create because both coordinates are non-null columns; the size is not an
// argument and comes from new_mind_map_node.
constexpr Binding create_mind_map_node[] = {
    text("projectId", "project_id"),  path,
    text("mindMapId", "mind_map_id"), text("title", "title"),
    real("xPosition", "x_position"),  real("yPosition", "y_position")};
// The decimal point matters: 200.0 selects the double member of the variant, while a plain 200
// would select the int32 one for a column read as a float.
constexpr FixedValue new_mind_map_node[] = {{"width", 200.0}, {"height", 100.0}};
// Both coordinates are required, so a purely horizontal move still has to send the unchanged
// yPosition. Title, content and size are not bound and keep their values.
constexpr Binding move_mind_map_node[] = {text("nodeId", "id"), path, real("xPosition", "x_position"),
                                          real("yPosition", "y_position")};
constexpr Binding delete_mind_map_node[] = {text("nodeId", "id"), path};

// plot forks and their paths

constexpr Field plot_fork_fields[] = {
    {"id", Text},
    {"project_id", Text},
    {"name", Text},
    {"description", OptionalText},
    {"fork_point_chapter_id", OptionalText},
    {"fork_point_scene_id", OptionalText},
    {"decision_description", OptionalText},
    {"is_active", Boolean},
    {"parent_fork_id", OptionalText},
    {"color", OptionalText},
    {"created_at", Text},
    {"updated_at", Text},
};
constexpr RecordKind plot_forks{"plot_forks", plot_fork_fields};

constexpr Binding list_plot_forks[] = {text("projectId", "project_id"), path};
constexpr Binding create_plot_fork[] = {text("projectId", "project_id"), path, text("name", "name"),
                                        optional("description", "description")};
// A fork starts inactive, and the flag must be written because `is_active` has no null form. No
// command here sets it to 1.
constexpr FixedValue new_plot_fork[] = {{"is_active", 0}};
constexpr Binding delete_plot_fork[] = {text("forkId", "id"), path};

constexpr Field plot_path_fields[] = {
    {"id", Text},
    {"fork_id", Text},
    {"project_id", Text},
    {"name", Text},
    {"description", OptionalText},
    {"consequences", OptionalText},
    {"leads_to_fork_id", OptionalText},
    {"outcome", OptionalText},
    {"notes", OptionalText},
    {"is_chosen", Boolean},
    {"created_at", Text},
    {"updated_at", Text},
};
constexpr RecordKind plot_paths{"plot_paths", plot_path_fields};

// Paths belong to a fork, so forkId is the owner. As with mind map nodes, no order is declared for
// them.
constexpr Binding list_plot_paths[] = {text("forkId", "fork_id"), path};
// This create reads forkId before projectId, unlike the other creates of child records that start
// with the project. Arguments are decoded in this order, so it is part of the command's behaviour
// and not just layout.
constexpr Binding create_plot_path[] = {text("forkId", "fork_id"), text("projectId", "project_id"), path,
                                        text("name", "name"), optional("description", "description")};
// As with a new fork, the flag starts at 0 and reads as false; plot paths have no update command
// here that would choose one.
constexpr FixedValue new_plot_path[] = {{"is_chosen", 0}};
constexpr Binding delete_plot_path[] = {text("pathId", "id"), path};

// brainstorming sessions and their messages

constexpr Field vibe_session_fields[] = {
    {"id", Text},         {"project_id", Text}, {"title", Text}, {"context", OptionalText},
    {"created_at", Text}, {"updated_at", Text},
};
constexpr RecordKind vibe_sessions{"vibe_mode_sessions", vibe_session_fields};

// Sessions are listed by `updated_at`, latest first. Since adding a message moves that stamp, an
// old session that gets a new message rises to the top of the list.
constexpr Binding list_vibe_sessions[] = {text("projectId", "project_id"), path};
constexpr Binding create_vibe_session[] = {text("projectId", "project_id"), path, text("title", "title"),
                                           optional("context", "context")};

// Has no `updated_at`: messages are added and listed, and no command here changes one.
constexpr Field vibe_message_fields[] = {
    {"id", Text}, {"session_id", Text}, {"role", Text}, {"content", Text}, {"created_at", Text},
};
constexpr RecordKind vibe_messages{"vibe_mode_messages", vibe_message_fields};

// Sorted by `created_at` ascending, so a session reads from its first message to its latest.
constexpr Binding list_vibe_messages[] = {text("sessionId", "session_id"), path};
// The message's session_id does two jobs: it is stored on the message, and stamp_session uses it
// to find the session to touch. For a message in session "s1", the row "s1" of vibe_mode_sessions
// gets the message's own stamp in the same transaction, so neither change is stored without the
// other.
constexpr Binding add_vibe_message[] = {text("sessionId", "session_id"), path, text("role", "role"),
                                        text("content", "content")};
/// A new message is its session's latest activity.
constexpr ThenAlso stamp_session{"vibe_mode_sessions", "session_id"};

// story paths; the three notes are JSON texts kept as they come

constexpr Field story_path_fields[] = {
    {"id", Text},
    {"session_id", Text},
    {"project_id", Text},
    {"path_number", Int32},
    {"title", Text},
    {"summary", Text},
    {"genre_elements", OptionalText},
    {"key_scenes", OptionalText},
    {"character_arcs", OptionalText},
    {"estimated_chapters", OptionalInt32},
    {"is_locked", Boolean},
    {"created_at", Text},
    {"updated_at", Text},
};
// `path_number` and `is_locked` are not optional and need a value in each insert. The number comes
// from the caller, the flag from new_story_path.
constexpr RecordKind story_paths{"story_paths", story_path_fields};

constexpr Binding list_story_paths[] = {text("sessionId", "session_id"), path};
// Used in two ways: as a command of its own, and by the story path generator, which looks it up by
// name and fills its bindings by key. A new binding here needs an entry under the same key in the
// map of save_arguments(), or the lookup there throws. The command must also stay without a
// following statement, because create_each() accepts only such creates.
constexpr Binding save_story_path[] = {
    text("sessionId", "session_id"),
    text("projectId", "project_id"),
    path,
    int32("pathNumber", "path_number"),
    text("title", "title"),
    text("summary", "summary"),
    optional("genreElements", "genre_elements"),
    optional("keyScenes", "key_scenes"),
    optional("characterArcs", "character_arcs"),
    optional_int32("estimatedChapters", "estimated_chapters"),
};
// Each saved path starts unlocked, whether it comes from a direct call or from the generator,
// since both run the same declaration.
constexpr FixedValue new_story_path[] = {{"is_locked", 0}};
// Binds nothing that is written: the id finds the row, and the value comes from locked_story_path.
// The call therefore cannot choose the state.
constexpr Binding lock_story_path[] = {text("pathId", "id"), path};
// Locking goes one way: no command here writes 0 to an existing path, and locking a locked path
// again leaves it locked.
constexpr FixedValue locked_story_path[] = {{"is_locked", 1}};
constexpr Binding delete_story_path[] = {text("pathId", "id"), path};

// Members follow the order of Command, so a create with fixed values needs `{}` in the place of
// the order. A bare text such as "name" fills Order::column through brace elision and leaves the
// list ascending; anything written after it would go to `descending` first, which is why
// descending lists use inner braces, as in {"created_at", true}. No list declares `then_by`, so
// rows that tie on the order column have no declared sequence.
constexpr Command declared[] = {
    {"get_characters", Shape::List, &characters, list_characters, "name"},
    {"create_character", Shape::Create, &characters, create_character},
    {"update_character", Shape::Update, &characters, update_character},
    {"delete_character", Shape::Delete, &characters, delete_character},

    {"get_locations", Shape::List, &locations, list_locations, "name"},
    {"create_location", Shape::Create, &locations, create_location},
    {"update_location", Shape::Update, &locations, update_location},
    {"delete_location", Shape::Delete, &locations, delete_location},

    {"get_world_items", Shape::List, &world_items, list_world_items, "name"},
    {"create_world_item", Shape::Create, &world_items, create_world_item},
    {"update_world_item", Shape::Update, &world_items, update_world_item},
    {"delete_world_item", Shape::Delete, &world_items, delete_world_item},

    {"get_timelines", Shape::List, &timelines, list_timelines, "created_at"},
    {"create_timeline", Shape::Create, &timelines, create_timeline},
    {"delete_timeline", Shape::Delete, &timelines, delete_timeline},
    {"get_timeline_events", Shape::List, &timeline_events, list_timeline_events, "order_index"},
    {"create_timeline_event", Shape::Create, &timeline_events, create_timeline_event},
    {"delete_timeline_event", Shape::Delete, &timeline_events, delete_timeline_event},

    {"get_acts", Shape::List, &acts, list_acts, "act_number"},
    {"create_act", Shape::Create, &acts, create_act},
    {"delete_act", Shape::Delete, &acts, delete_act},

    {"get_story_beats", Shape::List, &story_beats, list_story_beats, "order_index"},
    {"create_story_beat", Shape::Create, &story_beats, create_story_beat, {}, new_story_beat},
    {"delete_story_beat", Shape::Delete, &story_beats, delete_story_beat},

    {"get_scene_cards", Shape::List, &scene_cards, list_scene_cards, "order_index"},
    {"create_scene_card", Shape::Create, &scene_cards, create_scene_card, {}, new_scene_card},
    {"update_scene_card", Shape::Update, &scene_cards, update_scene_card},
    {"update_scene_card_order", Shape::Update, &scene_cards, move_scene_card},
    {"delete_scene_card", Shape::Delete, &scene_cards, delete_scene_card},

    {"get_mind_maps", Shape::List, &mind_maps, list_mind_maps, {"created_at", true}},
    {"create_mind_map", Shape::Create, &mind_maps, create_mind_map},
    {"delete_mind_map", Shape::Delete, &mind_maps, delete_mind_map},
    {"get_mind_map_nodes", Shape::List, &mind_map_nodes, list_mind_map_nodes},
    {"create_mind_map_node", Shape::Create, &mind_map_nodes, create_mind_map_node, {}, new_mind_map_node},
    {"update_mind_map_node_position", Shape::Update, &mind_map_nodes, move_mind_map_node},
    {"delete_mind_map_node", Shape::Delete, &mind_map_nodes, delete_mind_map_node},

    {"get_plot_forks", Shape::List, &plot_forks, list_plot_forks, "created_at"},
    {"create_plot_fork", Shape::Create, &plot_forks, create_plot_fork, {}, new_plot_fork},
    {"delete_plot_fork", Shape::Delete, &plot_forks, delete_plot_fork},
    {"get_plot_paths", Shape::List, &plot_paths, list_plot_paths},
    {"create_plot_path", Shape::Create, &plot_paths, create_plot_path, {}, new_plot_path},
    {"delete_plot_path", Shape::Delete, &plot_paths, delete_plot_path},

    {"get_vibe_sessions", Shape::List, &vibe_sessions, list_vibe_sessions, {"updated_at", true}},
    {"create_vibe_session", Shape::Create, &vibe_sessions, create_vibe_session},
    {"get_vibe_messages", Shape::List, &vibe_messages, list_vibe_messages, "created_at"},
    {"add_vibe_message", Shape::Create, &vibe_messages, add_vibe_message, {}, {}, &stamp_session},

    {"get_story_paths", Shape::List, &story_paths, list_story_paths, "path_number"},
    {"save_story_path", Shape::Create, &story_paths, save_story_path, {}, new_story_path},
    {"lock_story_path", Shape::Update, &story_paths, lock_story_path, {}, locked_story_path},
    {"delete_story_path", Shape::Delete, &story_paths, delete_story_path},
};

} // namespace

// The span views the static array itself, so it and the Command addresses taken from it stay valid
// for the whole run.
std::span<const Command> commands() {
    return declared;
}

// Compares the exact, case-sensitive name with each declaration in turn and gives the first match.
// The pointer refers into `declared` and must not be freed. Only engine commands are found:
// "ai_generate_story_paths" yields null, since its row is added in planning_command_rows().
const Command* find_command(std::string_view name) {
    const auto found = std::find_if(std::begin(declared), std::end(declared),
                                    [name](const Command& command) { return command.name == name; });
    // Checks for the end before dereferencing, as the end of the array holds no command.
    return found == std::end(declared) ? nullptr : &*found;
}

} // namespace planning

// Returns a view of a table that lives until the program ends. Initialisation of a function-local
// static is thread-safe, so concurrent first callers wait for one build and then share it.
std::span<const CommandRow> planning_command_rows() {
    // Built at first use, so no other static can see the table before it exists.
    static const std::vector<CommandRow> rows = [] {
        std::vector<CommandRow> built;
        // Iterates by reference over the static declarations, so a row that refers back to its
        // command does not point to a temporary copy.
        for (const planning::Command& command : planning::commands()) {
            built.push_back(planning::command_row(command));
        }
        // The keys stand in the parameter order of ai_generate_story_paths(). All six parameters
        // are string views, so two swapped keys would still compile and would, for example, send
        // the model name as the API key.
        built.push_back(bind_transfer("ai_generate_story_paths", planning::ai_generate_story_paths,
                                      key("sessionId"), key("projectId"), key("projectPath"),
                                      key("conversationHistory"), key("apiKey"), key("model")));
        return built;
    }();
    return rows;
}

} // namespace vorlith
