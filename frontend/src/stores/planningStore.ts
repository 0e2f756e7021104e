// SPDX-License-Identifier: MIT
// The open project's planning records and one action per planning command. Each action sends its command with
// the open project's folder and then applies to its lists what the command did, without reloading.

import { create } from "zustand";

import { call } from "@/api/commandReplies";
import { errorText } from "@/api/errors";
import type {
  Act,
  Character,
  Location,
  MindMap,
  MindMapNode,
  PlotFork,
  PlotPath,
  Project,
  SceneCard,
  StoryBeat,
  Timeline,
  TimelineEvent,
  WorldItem,
} from "@/api/records";
import type { CommandArgs } from "@/bridge";

import { onProjectSwitch, useProjectStore } from "./projectStore";

/** A character as the store holds it: the traits as a list, or as the stored text when that is no JSON list. */
export interface PlanningCharacter extends Omit<Character, "personality_traits"> {
  personality_traits: string[] | string | null;
}

/** A location; a caller's `type` stands in for `location_type`. */
export type PlanningLocation = Location & { type?: string | null };

/** A world item; a caller's `type` stands in for `item_type`. */
export type PlanningWorldItem = WorldItem & { type?: string | null };

/** The scene-card keys an update sends: the card's own fields and the native command's argument keys. */
export type SceneCardUpdates = Partial<SceneCard> &
  Partial<Omit<CommandArgs<"update_scene_card">, "cardId" | "projectPath">>;

/** The lists of the open project. */
export interface PlanningLists {
  characters: PlanningCharacter[];
  locations: PlanningLocation[];
  worldItems: PlanningWorldItem[];
  timelines: Timeline[];
  /** Timeline id → its events, present once loaded or added to. */
  timelineEvents: Record<string, TimelineEvent[]>;
  acts: Act[];
  storyBeats: StoryBeat[];
  sceneCards: SceneCard[];
  mindMaps: MindMap[];
  /** Mind-map id → its nodes. */
  mindMapNodes: Record<string, MindMapNode[]>;
  plotForks: PlotFork[];
  /** Fork id → its paths. */
  plotPaths: Record<string, PlotPath[]>;
}

export interface PlanningState extends PlanningLists {
  /** A list load or a top-level create is running. */
  isLoading: boolean;
  /** The text of the last failure. */
  error: string | null;

  loadCharacters: (projectId: string) => Promise<void>;
  createCharacter: (
    projectId: string,
    name: string,
    role?: string,
    description?: string,
  ) => Promise<PlanningCharacter>;
  updateCharacter: (
    characterId: string,
    projectId: string,
    changes: Partial<PlanningCharacter>,
  ) => Promise<void>;
  deleteCharacter: (characterId: string, projectId: string) => Promise<void>;
  loadLocations: (projectId: string) => Promise<void>;
  createLocation: (
    projectId: string,
    name: string,
    locationType?: string,
    description?: string,
  ) => Promise<Location>;
  updateLocation: (
    locationId: string,
    projectId: string,
    changes: Partial<PlanningLocation>,
  ) => Promise<void>;
  deleteLocation: (locationId: string, projectId: string) => Promise<void>;
  loadWorldItems: (projectId: string) => Promise<void>;
  createWorldItem: (
    projectId: string,
    name: string,
    itemType?: string,
    description?: string,
  ) => Promise<WorldItem>;
  updateWorldItem: (itemId: string, projectId: string, changes: Partial<PlanningWorldItem>) => Promise<void>;
  deleteWorldItem: (itemId: string, projectId: string) => Promise<void>;
  loadTimelines: (projectId: string) => Promise<void>;
  createTimeline: (
    projectId: string,
    name: string,
    description?: string,
    timelineType?: string,
  ) => Promise<Timeline>;
  deleteTimeline: (timelineId: string, projectId: string) => Promise<void>;
  loadTimelineEvents: (timelineId: string, projectId: string) => Promise<void>;
  createTimelineEvent: (
    projectId: string,
    timelineId: string,
    title: string,
    description?: string,
    orderIndex?: number,
  ) => Promise<TimelineEvent>;
  deleteTimelineEvent: (eventId: string, projectId: string) => Promise<void>;
  loadActs: (projectId: string) => Promise<void>;
  createAct: (projectId: string, name: string, actNumber: number, description?: string) => Promise<Act>;
  deleteAct: (actId: string, projectId: string) => Promise<void>;
  loadStoryBeats: (projectId: string) => Promise<void>;
  createStoryBeat: (
    projectId: string,
    title: string,
    beatType?: string,
    orderIndex?: number,
  ) => Promise<StoryBeat>;
  deleteStoryBeat: (beatId: string, projectId: string) => Promise<void>;
  loadSceneCards: (projectId: string) => Promise<void>;
  createSceneCard: (
    projectId: string,
    title: string,
    orderIndex: number,
    chapterId?: string,
  ) => Promise<SceneCard>;
  /** Sends only the keys given (the native update clears the fields it is not given). */
  updateSceneCard: (cardId: string, projectId: string, updates: SceneCardUpdates) => Promise<void>;
  /** Sets the card's `order_index`; the list keeps its order. */
  updateSceneCardOrder: (cardId: string, projectId: string, newOrderIndex: number) => Promise<void>;
  deleteSceneCard: (cardId: string, projectId: string) => Promise<void>;
  loadMindMaps: (projectId: string) => Promise<void>;
  createMindMap: (projectId: string, name: string, description?: string) => Promise<MindMap>;
  deleteMindMap: (mapId: string, projectId: string) => Promise<void>;
  loadMindMapNodes: (mindMapId: string, projectId: string) => Promise<void>;
  createMindMapNode: (
    projectId: string,
    mindMapId: string,
    title: string,
    xPosition: number,
    yPosition: number,
  ) => Promise<MindMapNode>;
  updateMindMapNodePosition: (
    nodeId: string,
    projectId: string,
    xPosition: number,
    yPosition: number,
  ) => Promise<void>;
  deleteMindMapNode: (nodeId: string, projectId: string) => Promise<void>;
  loadPlotForks: (projectId: string) => Promise<void>;
  createPlotFork: (projectId: string, name: string, description?: string) => Promise<PlotFork>;
  deletePlotFork: (forkId: string, projectId: string) => Promise<void>;
  loadPlotPaths: (forkId: string, projectId: string) => Promise<void>;
  createPlotPath: (
    forkId: string,
    projectId: string,
    name: string,
    description?: string,
  ) => Promise<PlotPath>;
  deletePlotPath: (pathId: string, projectId: string) => Promise<void>;
}

export const NO_PROJECT_LOADED = "No project loaded";

const emptyLists: PlanningLists = {
  characters: [],
  locations: [],
  worldItems: [],
  timelines: [],
  timelineEvents: {},
  acts: [],
  storyBeats: [],
  sceneCards: [],
  mindMaps: [],
  mindMapNodes: {},
  plotForks: [],
  plotPaths: {},
};

/** Reads a stored traits text back into its list; a text that is no JSON list stays as it is. */
function traitsFromText(text: string | null): string[] | string | null {
  if (text === null) return null;
  try {
    const parsed: unknown = JSON.parse(text);
    return Array.isArray(parsed) ? parsed.map(String) : text;
  } catch {
    return text;
  }
}

function characterFromRecord(record: Character): PlanningCharacter {
  return { ...record, personality_traits: traitsFromText(record.personality_traits) };
}

/** `record` with every key of `changes` laid over it whose value is not undefined. */
function merged<R extends object>(record: R, changes: Partial<R>): R {
  const defined = Object.entries(changes).filter(([, value]) => value !== undefined);
  return { ...record, ...Object.fromEntries(defined) };
}

/** A field as the full updates send it: an empty or missing value becomes null. */
function orNull(value: string | null | undefined): string | null {
  return value === undefined || value === null || value === "" ? null : value;
}

/** The fields a full update sends, beside the record's id and the project folder. */
type UpdateFields<
  N extends "update_character" | "update_location" | "update_world_item",
  Id extends string,
> = Omit<CommandArgs<N>, Id | "projectPath">;

function characterArgs(
  character: Partial<PlanningCharacter>,
): UpdateFields<"update_character", "characterId"> {
  const traits = character.personality_traits;
  return {
    name: orNull(character.name),
    role: orNull(character.role),
    description: orNull(character.description),
    physicalDescription: orNull(character.physical_description),
    personalityTraits: orNull(Array.isArray(traits) ? JSON.stringify(traits) : traits),
    background: orNull(character.background),
    motivations: orNull(character.motivations),
    characterArc: orNull(character.character_arc),
    firstAppearanceChapterId: orNull(character.first_appearance_chapter_id),
    relationships: orNull(character.relationships),
    notes: orNull(character.notes),
    color: orNull(character.color),
    imageUrl: orNull(character.image_url),
    age: orNull(character.age),
    birthplace: orNull(character.birthplace),
  };
}

function locationArgs(
  location: Partial<PlanningLocation>,
  type: string | null | undefined,
): UpdateFields<"update_location", "locationId"> {
  return {
    name: orNull(location.name),
    locationType: orNull(type),
    description: orNull(location.description),
    geography: orNull(location.geography),
    culture: orNull(location.culture),
    history: orNull(location.history),
    significance: orNull(location.significance),
    parentLocationId: orNull(location.parent_location_id),
    firstAppearanceChapterId: orNull(location.first_appearance_chapter_id),
    notes: orNull(location.notes),
    color: orNull(location.color),
    imageUrl: orNull(location.image_url),
  };
}

function worldItemArgs(
  item: Partial<PlanningWorldItem>,
  type: string | null | undefined,
): UpdateFields<"update_world_item", "itemId"> {
  return {
    name: orNull(item.name),
    itemType: orNull(type),
    description: orNull(item.description),
    properties: orNull(item.properties),
    history: orNull(item.history),
    significance: orNull(item.significance),
    ownerCharacterId: orNull(item.owner_character_id),
    locationId: orNull(item.location_id),
    firstAppearanceChapterId: orNull(item.first_appearance_chapter_id),
    notes: orNull(item.notes),
    imageUrl: orNull(item.image_url),
  };
}

/** The caller's `type` when it gave one, else the record's own type field, else its `type`. */
function chosenType(
  changes: { type?: string | null },
  own: string | null | undefined,
  record: { type?: string | null },
): string | null | undefined {
  return changes.type !== undefined ? changes.type : own || record.type;
}

interface Identified {
  id: string;
}

function withChanges<R extends Identified>(list: readonly R[], id: string, changes: Partial<R>): R[] {
  return list.map((record) => (record.id === id ? merged(record, changes) : record));
}

function without<R extends Identified>(list: readonly R[], id: string): R[] {
  return list.filter((record) => record.id !== id);
}

/** A new map without the entry `key`. */
function withoutEntry<R>(map: Record<string, R[]>, key: string): Record<string, R[]> {
  return Object.fromEntries(Object.entries(map).filter(([entry]) => entry !== key));
}

/** A new map with `record` appended to the entry `key`, created when missing. */
function appendedTo<R>(map: Record<string, R[]>, key: string, record: R): Record<string, R[]> {
  return { ...map, [key]: [...(map[key] ?? []), record] };
}

/** A new map with `change` applied to every entry. */
function everyEntry<R>(map: Record<string, R[]>, change: (list: R[]) => R[]): Record<string, R[]> {
  return Object.fromEntries(Object.entries(map).map(([key, list]) => [key, change(list)]));
}

/** The first stored record with this id, or an empty one. */
function stored<R extends Identified>(list: readonly R[], id: string): Partial<R> {
  return list.find((record) => record.id === id) ?? {};
}

type Change<T> = (result: T, state: PlanningState) => Partial<PlanningState>;

/** Empties every list, as a project switch must: the lists belong to the project that was open. */
export function clearPlanningLists(): void {
  usePlanningStore.setState({ ...emptyLists, error: null });
}

export const usePlanningStore = create<PlanningState>((set, get) => {
  /**
   * Runs one action for the open project. `loading` marks list loads and top-level creates. A failure sets
   * `error` and is raised again; an answer that arrives after another project was opened changes nothing.
   */
  async function run<T>(
    loading: boolean,
    command: (project: Project) => Promise<T>,
    change: Change<T>,
  ): Promise<T> {
    const project = useProjectStore.getState().currentProject;
    if (!project) {
      set({ error: NO_PROJECT_LOADED });
      throw new Error(NO_PROJECT_LOADED);
    }
    if (loading) set({ isLoading: true, error: null });
    try {
      const result = await command(project);
      if (useProjectStore.getState().currentProject?.id === project.id) {
        set(change(result, get()));
      }
      return result;
    } catch (failure) {
      set({ error: errorText(failure) });
      throw failure;
    } finally {
      if (loading) set({ isLoading: false });
    }
  }

  /** An action that answers nothing the caller needs. */
  async function act<T>(loading: boolean, command: (project: Project) => Promise<T>, change: Change<T>) {
    await run(loading, command, change);
  }

  return {
    ...emptyLists,
    isLoading: false,
    error: null,

    loadCharacters: (projectId) =>
      act(
        true,
        ({ path }) => call("get_characters", { projectId, projectPath: path }),
        (list) => ({ characters: list.map(characterFromRecord) }),
      ),
    createCharacter: (projectId, name, role, description) =>
      run(
        true,
        async ({ path }) =>
          characterFromRecord(
            await call("create_character", { projectId, projectPath: path, name, role, description }),
          ),
        (character, state) => ({ characters: [...state.characters, character] }),
      ),
    updateCharacter: (characterId, _projectId, changes) =>
      act(
        false,
        ({ path }) => {
          const record = merged(stored(get().characters, characterId), changes);
          return call("update_character", { ...characterArgs(record), characterId, projectPath: path });
        },
        (_, state) => ({ characters: withChanges(state.characters, characterId, changes) }),
      ),
    deleteCharacter: (characterId) =>
      act(
        false,
        ({ path }) => call("delete_character", { characterId, projectPath: path }),
        (_, state) => ({ characters: without(state.characters, characterId) }),
      ),

    loadLocations: (projectId) =>
      act(
        true,
        ({ path }) => call("get_locations", { projectId, projectPath: path }),
        (locations) => ({ locations }),
      ),
    createLocation: (projectId, name, locationType, description) =>
      run(
        true,
        ({ path }) =>
          call("create_location", { projectId, projectPath: path, name, locationType, description }),
        (location, state) => ({ locations: [...state.locations, location] }),
      ),
    updateLocation: (locationId, _projectId, changes) =>
      act(
        false,
        ({ path }) => {
          const record = merged(stored(get().locations, locationId), changes);
          const type = chosenType(changes, record.location_type, record);
          return call("update_location", { ...locationArgs(record, type), locationId, projectPath: path });
        },
        (_, state) => ({ locations: withChanges(state.locations, locationId, changes) }),
      ),
    deleteLocation: (locationId) =>
      act(
        false,
        ({ path }) => call("delete_location", { locationId, projectPath: path }),
        (_, state) => ({ locations: without(state.locations, locationId) }),
      ),

    loadWorldItems: (projectId) =>
      act(
        true,
        ({ path }) => call("get_world_items", { projectId, projectPath: path }),
        (worldItems) => ({ worldItems }),
      ),
    createWorldItem: (projectId, name, itemType, description) =>
      run(
        true,
        ({ path }) =>
          call("create_world_item", { projectId, projectPath: path, name, itemType, description }),
        (item, state) => ({ worldItems: [...state.worldItems, item] }),
      ),
    updateWorldItem: (itemId, _projectId, changes) =>
      act(
        false,
        ({ path }) => {
          const record = merged(stored(get().worldItems, itemId), changes);
          const type = chosenType(changes, record.item_type, record);
          return call("update_world_item", { ...worldItemArgs(record, type), itemId, projectPath: path });
        },
        (_, state) => ({ worldItems: withChanges(state.worldItems, itemId, changes) }),
      ),
    deleteWorldItem: (itemId) =>
      act(
        false,
        ({ path }) => call("delete_world_item", { itemId, projectPath: path }),
        (_, state) => ({ worldItems: without(state.worldItems, itemId) }),
      ),

    loadTimelines: (projectId) =>
      act(
        true,
        ({ path }) => call("get_timelines", { projectId, projectPath: path }),
        (timelines) => ({ timelines }),
      ),
    createTimeline: (projectId, name, description, timelineType) =>
      run(
        true,
        ({ path }) =>
          call("create_timeline", { projectId, projectPath: path, name, description, timelineType }),
        (timeline, state) => ({ timelines: [...state.timelines, timeline] }),
      ),
    deleteTimeline: (timelineId) =>
      act(
        false,
        ({ path }) => call("delete_timeline", { timelineId, projectPath: path }),
        (_, state) => ({
          timelines: without(state.timelines, timelineId),
          timelineEvents: withoutEntry(state.timelineEvents, timelineId),
        }),
      ),
    loadTimelineEvents: (timelineId) =>
      act(
        false,
        ({ path }) => call("get_timeline_events", { timelineId, projectPath: path }),
        (events, state) => ({ timelineEvents: { ...state.timelineEvents, [timelineId]: events } }),
      ),
    createTimelineEvent: (projectId, timelineId, title, description, orderIndex = 0) =>
      run(
        false,
        ({ path }) =>
          call("create_timeline_event", {
            projectId,
            projectPath: path,
            timelineId,
            title,
            description,
            orderIndex,
          }),
        (event, state) => ({ timelineEvents: appendedTo(state.timelineEvents, timelineId, event) }),
      ),
    deleteTimelineEvent: (eventId) =>
      act(
        false,
        ({ path }) => call("delete_timeline_event", { eventId, projectPath: path }),
        (_, state) => ({
          timelineEvents: everyEntry(state.timelineEvents, (list) => without(list, eventId)),
        }),
      ),

    loadActs: (projectId) =>
      act(
        true,
        ({ path }) => call("get_acts", { projectId, projectPath: path }),
        (acts) => ({ acts }),
      ),
    createAct: (projectId, name, actNumber, description) =>
      run(
        true,
        ({ path }) => call("create_act", { projectId, projectPath: path, name, actNumber, description }),
        (created, state) => ({ acts: [...state.acts, created] }),
      ),
    deleteAct: (actId) =>
      act(
        false,
        ({ path }) => call("delete_act", { actId, projectPath: path }),
        (_, state) => ({ acts: without(state.acts, actId) }),
      ),

    loadStoryBeats: (projectId) =>
      act(
        true,
        ({ path }) => call("get_story_beats", { projectId, projectPath: path }),
        (storyBeats) => ({ storyBeats }),
      ),
    createStoryBeat: (projectId, title, beatType, orderIndex = 0) =>
      run(
        true,
        ({ path }) =>
          call("create_story_beat", { projectId, projectPath: path, title, beatType, orderIndex }),
        (beat, state) => ({ storyBeats: [...state.storyBeats, beat] }),
      ),
    deleteStoryBeat: (beatId) =>
      act(
        false,
        ({ path }) => call("delete_story_beat", { beatId, projectPath: path }),
        (_, state) => ({ storyBeats: without(state.storyBeats, beatId) }),
      ),

    loadSceneCards: (projectId) =>
      act(
        true,
        ({ path }) => call("get_scene_cards", { projectId, projectPath: path }),
        (sceneCards) => ({ sceneCards }),
      ),
    createSceneCard: (projectId, title, orderIndex, chapterId) =>
      run(
        true,
        ({ path }) =>
          call("create_scene_card", { projectId, projectPath: path, title, orderIndex, chapterId }),
        (card, state) => ({ sceneCards: [...state.sceneCards, card] }),
      ),
    updateSceneCard: (cardId, _projectId, updates) =>
      act(
        false,
        ({ path }) => call("update_scene_card", { ...updates, cardId, projectPath: path }),
        (_, state) => ({ sceneCards: withChanges(state.sceneCards, cardId, updates) }),
      ),
    updateSceneCardOrder: (cardId, _projectId, newOrderIndex) =>
      act(
        false,
        ({ path }) => call("update_scene_card_order", { cardId, projectPath: path, newOrderIndex }),
        (_, state) => ({ sceneCards: withChanges(state.sceneCards, cardId, { order_index: newOrderIndex }) }),
      ),
    deleteSceneCard: (cardId) =>
      act(
        false,
        ({ path }) => call("delete_scene_card", { cardId, projectPath: path }),
        (_, state) => ({ sceneCards: without(state.sceneCards, cardId) }),
      ),

    loadMindMaps: (projectId) =>
      act(
        true,
        ({ path }) => call("get_mind_maps", { projectId, projectPath: path }),
        (mindMaps) => ({ mindMaps }),
      ),
    createMindMap: (projectId, name, description) =>
      run(
        true,
        ({ path }) => call("create_mind_map", { projectId, projectPath: path, name, description }),
        (map, state) => ({ mindMaps: [...state.mindMaps, map] }),
      ),
    deleteMindMap: (mapId) =>
      act(
        false,
        ({ path }) => call("delete_mind_map", { mapId, projectPath: path }),
        (_, state) => ({
          mindMaps: without(state.mindMaps, mapId),
          mindMapNodes: withoutEntry(state.mindMapNodes, mapId),
        }),
      ),
    loadMindMapNodes: (mindMapId) =>
      act(
        false,
        ({ path }) => call("get_mind_map_nodes", { mindMapId, projectPath: path }),
        (nodes, state) => ({ mindMapNodes: { ...state.mindMapNodes, [mindMapId]: nodes } }),
      ),
    createMindMapNode: (projectId, mindMapId, title, xPosition, yPosition) =>
      run(
        false,
        ({ path }) =>
          call("create_mind_map_node", {
            projectId,
            projectPath: path,
            mindMapId,
            title,
            xPosition,
            yPosition,
          }),
        (node, state) => ({ mindMapNodes: appendedTo(state.mindMapNodes, mindMapId, node) }),
      ),
    updateMindMapNodePosition: (nodeId, _projectId, xPosition, yPosition) =>
      act(
        false,
        ({ path }) =>
          call("update_mind_map_node_position", { nodeId, projectPath: path, xPosition, yPosition }),
        (_, state) => ({
          mindMapNodes: everyEntry(state.mindMapNodes, (list) =>
            withChanges(list, nodeId, { x_position: xPosition, y_position: yPosition }),
          ),
        }),
      ),
    deleteMindMapNode: (nodeId) =>
      act(
        false,
        ({ path }) => call("delete_mind_map_node", { nodeId, projectPath: path }),
        (_, state) => ({ mindMapNodes: everyEntry(state.mindMapNodes, (list) => without(list, nodeId)) }),
      ),

    loadPlotForks: (projectId) =>
      act(
        true,
        ({ path }) => call("get_plot_forks", { projectId, projectPath: path }),
        (plotForks) => ({ plotForks }),
      ),
    createPlotFork: (projectId, name, description) =>
      run(
        true,
        ({ path }) => call("create_plot_fork", { projectId, projectPath: path, name, description }),
        (fork, state) => ({ plotForks: [...state.plotForks, fork] }),
      ),
    deletePlotFork: (forkId) =>
      act(
        false,
        ({ path }) => call("delete_plot_fork", { forkId, projectPath: path }),
        (_, state) => ({
          plotForks: without(state.plotForks, forkId),
          plotPaths: withoutEntry(state.plotPaths, forkId),
        }),
      ),
    loadPlotPaths: (forkId) =>
      act(
        false,
        ({ path }) => call("get_plot_paths", { forkId, projectPath: path }),
        (paths, state) => ({ plotPaths: { ...state.plotPaths, [forkId]: paths } }),
      ),
    createPlotPath: (forkId, projectId, name, description) =>
      run(
        false,
        ({ path }) => call("create_plot_path", { forkId, projectId, projectPath: path, name, description }),
        (created, state) => ({ plotPaths: appendedTo(state.plotPaths, forkId, created) }),
      ),
    deletePlotPath: (pathId) =>
      act(
        false,
        ({ path }) => call("delete_plot_path", { pathId, projectPath: path }),
        (_, state) => ({ plotPaths: everyEntry(state.plotPaths, (list) => without(list, pathId)) }),
      ),
  };
});

onProjectSwitch(clearPlanningLists);

/** The character, location and world-item names of a project, each list empty when its load fails. */
export async function fetchPlanningNames(projectId: string, projectPath: string): Promise<string[]> {
  const args = { projectId, projectPath };
  const lists = await Promise.all([
    call("get_characters", args).catch(() => []),
    call("get_locations", args).catch(() => []),
    call("get_world_items", args).catch(() => []),
  ]);
  return lists.flat().map((record) => record.name);
}
