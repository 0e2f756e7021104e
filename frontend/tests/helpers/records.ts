// SPDX-License-Identifier: MIT
// Records as the native side and the service send them, with defaults: a test names only the fields it is
// about, as in `aChapter({ id: "b", order_index: 1 })`. Paths and titles follow the id unless given.

import type {
  Act,
  Chapter,
  Location,
  MindMapNode,
  PlotFork,
  Project,
  RecentProject,
  Scene,
  SceneCard,
  StoryBeat,
  WorldItem,
} from "@/api/records";
import type { User } from "@/auth/session";
import type { PlanningCharacter } from "@/stores/planningStore";

const CREATED = "2026-01-01T00:00:00Z";

export function aProject(fields: Partial<Project> = {}): Project {
  return {
    id: "p1",
    name: "Novel",
    path: "/books/novel.manuscript",
    created_at: CREATED,
    updated_at: CREATED,
    ...fields,
  };
}

export function aChapter(fields: Partial<Chapter> = {}): Chapter {
  const id = fields.id ?? "c1";
  return {
    id,
    project_id: "p1",
    title: `Chapter ${id}`,
    file_path: `chapters/${id}.md`,
    order_index: 0,
    parent_id: null,
    word_count: 0,
    status: "draft",
    pov_character: null,
    labels: null,
    color: null,
    created_at: CREATED,
    updated_at: CREATED,
    ...fields,
  };
}

export function aScene(fields: Partial<Scene> = {}): Scene {
  const id = fields.id ?? "s1";
  return {
    id,
    chapter_id: "c1",
    project_id: "p1",
    title: `Scene ${id}`,
    order_index: 0,
    word_count: 0,
    file_path: `chapters/scenes/${id}.md`,
    created_at: CREATED,
    updated_at: CREATED,
    ...fields,
  };
}

/** An entry of the recent list; its folder follows the name ("Tide" → "/books/tide.manuscript"). */
export function aRecentProject(fields: Partial<RecentProject> = {}): RecentProject {
  const name = fields.name ?? "Novel";
  return { name, path: `/books/${name.toLowerCase()}.manuscript`, last_opened: CREATED, ...fields };
}

export function aUser(fields: Partial<User> = {}): User {
  return { id: "u1", email: "w@example.com", name: null, isAdmin: false, ...fields };
}

export function aSceneCard(fields: Partial<SceneCard> = {}): SceneCard {
  const id = fields.id ?? "card1";
  return {
    id,
    scene_id: null,
    project_id: "p1",
    chapter_id: null,
    title: `Card ${id}`,
    summary: null,
    purpose: null,
    conflict: null,
    outcome: null,
    pov_character_id: null,
    character_ids: null,
    location_id: null,
    time_of_day: null,
    mood: null,
    notes: null,
    status: "planned",
    order_index: 0,
    color: null,
    created_at: CREATED,
    updated_at: CREATED,
    ...fields,
  };
}

export function anAct(fields: Partial<Act> = {}): Act {
  const id = fields.id ?? "act1";
  return {
    id,
    project_id: "p1",
    name: `Act ${id}`,
    act_number: 1,
    description: null,
    start_chapter_id: null,
    end_chapter_id: null,
    target_word_count: null,
    notes: null,
    color: null,
    created_at: CREATED,
    updated_at: CREATED,
    ...fields,
  };
}

export function aStoryBeat(fields: Partial<StoryBeat> = {}): StoryBeat {
  const id = fields.id ?? "beat1";
  return {
    id,
    project_id: "p1",
    title: `Beat ${id}`,
    description: null,
    beat_type: null,
    act_number: null,
    chapter_id: null,
    scene_id: null,
    order_index: 0,
    percentage: null,
    notes: null,
    completed: false,
    created_at: CREATED,
    updated_at: CREATED,
    ...fields,
  };
}

export function aMindMapNode(fields: Partial<MindMapNode> = {}): MindMapNode {
  const id = fields.id ?? "node1";
  return {
    id,
    project_id: "p1",
    mind_map_id: "map1",
    title: `Node ${id}`,
    content: null,
    node_type: null,
    x_position: 100,
    y_position: 100,
    width: 200,
    height: 100,
    color: null,
    parent_node_id: null,
    created_at: CREATED,
    updated_at: CREATED,
    ...fields,
  };
}

export function aPlotFork(fields: Partial<PlotFork> = {}): PlotFork {
  const id = fields.id ?? "fork1";
  return {
    id,
    project_id: "p1",
    name: `Fork ${id}`,
    description: null,
    fork_point_chapter_id: null,
    fork_point_scene_id: null,
    decision_description: null,
    is_active: false,
    parent_fork_id: null,
    color: null,
    created_at: CREATED,
    updated_at: CREATED,
    ...fields,
  };
}

export function aCharacter(fields: Partial<PlanningCharacter> = {}): PlanningCharacter {
  const id = fields.id ?? "ch1";
  return {
    id,
    project_id: "p1",
    name: `Character ${id}`,
    role: null,
    description: null,
    physical_description: null,
    personality_traits: null,
    background: null,
    motivations: null,
    character_arc: null,
    first_appearance_chapter_id: null,
    relationships: null,
    notes: null,
    color: null,
    image_url: null,
    age: null,
    birthplace: null,
    created_at: CREATED,
    updated_at: CREATED,
    ...fields,
  };
}

export function aLocation(fields: Partial<Location> = {}): Location {
  const id = fields.id ?? "l1";
  return {
    id,
    project_id: "p1",
    name: `Location ${id}`,
    location_type: null,
    description: null,
    geography: null,
    culture: null,
    history: null,
    significance: null,
    parent_location_id: null,
    first_appearance_chapter_id: null,
    notes: null,
    color: null,
    image_url: null,
    created_at: CREATED,
    updated_at: CREATED,
    ...fields,
  };
}

export function aWorldItem(fields: Partial<WorldItem> = {}): WorldItem {
  const id = fields.id ?? "w1";
  return {
    id,
    project_id: "p1",
    name: `Item ${id}`,
    item_type: null,
    description: null,
    properties: null,
    history: null,
    significance: null,
    owner_character_id: null,
    location_id: null,
    first_appearance_chapter_id: null,
    notes: null,
    image_url: null,
    created_at: CREATED,
    updated_at: CREATED,
    ...fields,
  };
}
