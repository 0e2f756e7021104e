// SPDX-License-Identifier: MIT
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import type { Character, Location, SceneCard, WorldItem } from "@/api/records";

import { installFakeBridge, type Answer, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { aProject } from "../../tests/helpers/records";
import {
  NO_PROJECT_LOADED,
  usePlanningStore,
  type PlanningCharacter,
  type PlanningLists,
  type PlanningState,
} from "./planningStore";
import { useProjectStore } from "./projectStore";

const novel = aProject();
const other = aProject({ id: "p2", name: "Other", path: "/books/other.manuscript" });
const P = novel.path;
const STAMP = "2026-01-01T00:00:00Z";

const zaraRecord: Character = {
  id: "ch1",
  project_id: "p1",
  name: "Zara",
  role: "protagonist",
  description: "A cartographer",
  physical_description: "Tall",
  personality_traits: '["brave","loyal"]',
  background: "Harbor town",
  motivations: "Find the map",
  character_arc: "Doubt to trust",
  first_appearance_chapter_id: "c1",
  relationships: "Sister of Mira",
  notes: "Left-handed",
  color: "#ff0000",
  image_url: "img/zara.png",
  age: "31",
  birthplace: "Vell",
  created_at: STAMP,
  updated_at: STAMP,
};
const zara: PlanningCharacter = { ...zaraRecord, personality_traits: ["brave", "loyal"] };

const harbor = {
  id: "l1",
  project_id: "p1",
  name: "Harbor",
  location_type: "port",
  description: "Salt and ropes",
  color: "#00f",
} as Location;
const sword = { id: "w1", project_id: "p1", name: "Sword", item_type: "weapon", notes: "Old" } as WorldItem;
const card = (id: string, order: number) =>
  ({
    id,
    project_id: "p1",
    title: `Card ${id}`,
    order_index: order,
    summary: "S",
    status: "planned",
  }) as SceneCard;
const entry = (id: string) => ({ id }) as never;

/** The lists every row starts from. */
const seeded: PlanningLists = {
  characters: [zara],
  locations: [harbor],
  worldItems: [sword],
  timelines: [entry("t1"), entry("t2")],
  timelineEvents: { t1: [entry("e1"), entry("e2")], t2: [entry("e3")] },
  acts: [entry("a1")],
  storyBeats: [entry("b1")],
  sceneCards: [card("c1", 0), card("c2", 1)],
  mindMaps: [entry("m1")],
  mindMapNodes: { m1: [entry("n1")], m2: [{ id: "n2", x_position: 1, y_position: 2 } as never] },
  plotForks: [entry("f1")],
  plotPaths: { f1: [entry("pa1")], f2: [entry("pa2")] },
};

/** A native side answering lists with one "loaded" record and creates with a "new" record. */
const nativeSide: Answer = (cmd) => {
  if (cmd === "get_characters") return [zaraRecord];
  if (cmd.startsWith("get_")) return [{ id: `loaded-${cmd}` }];
  if (cmd.startsWith("create_")) return { id: `new-${cmd}` };
  return null;
};

type Store = PlanningState;

interface Row {
  act: (store: Store) => Promise<unknown>;
  cmd: string;
  args: Record<string, unknown>;
  change: Partial<PlanningLists>;
  loading?: true;
}

const fullZara = {
  characterId: "ch1",
  projectPath: P,
  name: "Zara",
  role: "villain",
  description: "A cartographer",
  physicalDescription: "Tall",
  personalityTraits: '["brave","loyal"]',
  background: "Harbor town",
  motivations: "Find the map",
  characterArc: "Doubt to trust",
  firstAppearanceChapterId: "c1",
  relationships: "Sister of Mira",
  notes: "Left-handed",
  color: "#ff0000",
  imageUrl: "img/zara.png",
  age: "31",
  birthplace: "Vell",
};

const nulls = (...keys: string[]) => Object.fromEntries(keys.map((key) => [key, null]));

const rows: Record<string, Row> = {
  loadCharacters: {
    act: (s) => s.loadCharacters("p1"),
    cmd: "get_characters",
    args: { projectId: "p1", projectPath: P },
    change: { characters: [zara] },
    loading: true,
  },
  createCharacter: {
    act: (s) => s.createCharacter("p1", "Mira", "ally"),
    cmd: "create_character",
    args: { projectId: "p1", projectPath: P, name: "Mira", role: "ally" },
    change: { characters: [zara, { id: "new-create_character" } as PlanningCharacter] },
    loading: true,
  },
  updateCharacter: {
    act: (s) => s.updateCharacter("ch1", "p1", { role: "villain" }),
    cmd: "update_character",
    args: fullZara,
    change: { characters: [{ ...zara, role: "villain" }] },
  },
  deleteCharacter: {
    act: (s) => s.deleteCharacter("ch1", "p1"),
    cmd: "delete_character",
    args: { characterId: "ch1", projectPath: P },
    change: { characters: [] },
  },
  loadLocations: {
    act: (s) => s.loadLocations("p1"),
    cmd: "get_locations",
    args: { projectId: "p1", projectPath: P },
    change: { locations: [entry("loaded-get_locations")] },
    loading: true,
  },
  createLocation: {
    act: (s) => s.createLocation("p1", "Vell", undefined, "A city"),
    cmd: "create_location",
    args: { projectId: "p1", projectPath: P, name: "Vell", description: "A city" },
    change: { locations: [harbor, entry("new-create_location")] },
    loading: true,
  },
  updateLocation: {
    act: (s) => s.updateLocation("l1", "p1", { type: "city", culture: "Sailors" }),
    cmd: "update_location",
    args: {
      locationId: "l1",
      projectPath: P,
      name: "Harbor",
      locationType: "city",
      description: "Salt and ropes",
      ...nulls("geography"),
      culture: "Sailors",
      ...nulls("history", "significance", "parentLocationId", "firstAppearanceChapterId", "notes"),
      color: "#00f",
      imageUrl: null,
    },
    change: { locations: [{ ...harbor, type: "city", culture: "Sailors" }] },
  },
  deleteLocation: {
    act: (s) => s.deleteLocation("l1", "p1"),
    cmd: "delete_location",
    args: { locationId: "l1", projectPath: P },
    change: { locations: [] },
  },
  loadWorldItems: {
    act: (s) => s.loadWorldItems("p1"),
    cmd: "get_world_items",
    args: { projectId: "p1", projectPath: P },
    change: { worldItems: [entry("loaded-get_world_items")] },
    loading: true,
  },
  createWorldItem: {
    act: (s) => s.createWorldItem("p1", "Compass", "tool"),
    cmd: "create_world_item",
    args: { projectId: "p1", projectPath: P, name: "Compass", itemType: "tool" },
    change: { worldItems: [sword, entry("new-create_world_item")] },
    loading: true,
  },
  updateWorldItem: {
    act: (s) => s.updateWorldItem("w1", "p1", { name: "Blade" }),
    cmd: "update_world_item",
    args: {
      itemId: "w1",
      projectPath: P,
      name: "Blade",
      itemType: "weapon",
      ...nulls("description", "properties", "history", "significance", "ownerCharacterId", "locationId"),
      firstAppearanceChapterId: null,
      notes: "Old",
      imageUrl: null,
    },
    change: { worldItems: [{ ...sword, name: "Blade" }] },
  },
  deleteWorldItem: {
    act: (s) => s.deleteWorldItem("w1", "p1"),
    cmd: "delete_world_item",
    args: { itemId: "w1", projectPath: P },
    change: { worldItems: [] },
  },
  loadTimelines: {
    act: (s) => s.loadTimelines("p1"),
    cmd: "get_timelines",
    args: { projectId: "p1", projectPath: P },
    change: { timelines: [entry("loaded-get_timelines")] },
    loading: true,
  },
  createTimeline: {
    act: (s) => s.createTimeline("p1", "Main", undefined, "linear"),
    cmd: "create_timeline",
    args: { projectId: "p1", projectPath: P, name: "Main", timelineType: "linear" },
    change: { timelines: [entry("t1"), entry("t2"), entry("new-create_timeline")] },
    loading: true,
  },
  deleteTimeline: {
    act: (s) => s.deleteTimeline("t1", "p1"),
    cmd: "delete_timeline",
    args: { timelineId: "t1", projectPath: P },
    change: { timelines: [entry("t2")], timelineEvents: { t2: [entry("e3")] } },
  },
  loadTimelineEvents: {
    act: (s) => s.loadTimelineEvents("t2", "p1"),
    cmd: "get_timeline_events",
    args: { timelineId: "t2", projectPath: P },
    change: { timelineEvents: { t1: [entry("e1"), entry("e2")], t2: [entry("loaded-get_timeline_events")] } },
  },
  createTimelineEvent: {
    act: (s) => s.createTimelineEvent("p1", "t3", "Dawn"),
    cmd: "create_timeline_event",
    args: { projectId: "p1", projectPath: P, timelineId: "t3", title: "Dawn", orderIndex: 0 },
    change: { timelineEvents: { ...seeded.timelineEvents, t3: [entry("new-create_timeline_event")] } },
  },
  deleteTimelineEvent: {
    act: (s) => s.deleteTimelineEvent("e2", "p1"),
    cmd: "delete_timeline_event",
    args: { eventId: "e2", projectPath: P },
    change: { timelineEvents: { t1: [entry("e1")], t2: [entry("e3")] } },
  },
  loadActs: {
    act: (s) => s.loadActs("p1"),
    cmd: "get_acts",
    args: { projectId: "p1", projectPath: P },
    change: { acts: [entry("loaded-get_acts")] },
    loading: true,
  },
  createAct: {
    act: (s) => s.createAct("p1", "Act I", 1, "Setup"),
    cmd: "create_act",
    args: { projectId: "p1", projectPath: P, name: "Act I", actNumber: 1, description: "Setup" },
    change: { acts: [entry("a1"), entry("new-create_act")] },
    loading: true,
  },
  deleteAct: {
    act: (s) => s.deleteAct("a1", "p1"),
    cmd: "delete_act",
    args: { actId: "a1", projectPath: P },
    change: { acts: [] },
  },
  loadStoryBeats: {
    act: (s) => s.loadStoryBeats("p1"),
    cmd: "get_story_beats",
    args: { projectId: "p1", projectPath: P },
    change: { storyBeats: [entry("loaded-get_story_beats")] },
    loading: true,
  },
  createStoryBeat: {
    act: (s) => s.createStoryBeat("p1", "Hook"),
    cmd: "create_story_beat",
    args: { projectId: "p1", projectPath: P, title: "Hook", orderIndex: 0 },
    change: { storyBeats: [entry("b1"), entry("new-create_story_beat")] },
    loading: true,
  },
  deleteStoryBeat: {
    act: (s) => s.deleteStoryBeat("b1", "p1"),
    cmd: "delete_story_beat",
    args: { beatId: "b1", projectPath: P },
    change: { storyBeats: [] },
  },
  loadSceneCards: {
    act: (s) => s.loadSceneCards("p1"),
    cmd: "get_scene_cards",
    args: { projectId: "p1", projectPath: P },
    change: { sceneCards: [entry("loaded-get_scene_cards")] },
    loading: true,
  },
  createSceneCard: {
    act: (s) => s.createSceneCard("p1", "Opening", 2, "ch9"),
    cmd: "create_scene_card",
    args: { projectId: "p1", projectPath: P, title: "Opening", orderIndex: 2, chapterId: "ch9" },
    change: { sceneCards: [card("c1", 0), card("c2", 1), entry("new-create_scene_card")] },
    loading: true,
  },
  updateSceneCard: {
    act: (s) => s.updateSceneCard("c1", "p1", { title: "Renamed", summary: "", timeOfDay: "dusk" }),
    cmd: "update_scene_card",
    args: { cardId: "c1", projectPath: P, title: "Renamed", summary: "", timeOfDay: "dusk" },
    change: {
      // The keys are laid over the card as given, the command's camelCase ones too.
      sceneCards: [
        { ...card("c1", 0), title: "Renamed", summary: "", timeOfDay: "dusk" } as SceneCard,
        card("c2", 1),
      ],
    },
  },
  updateSceneCardOrder: {
    act: (s) => s.updateSceneCardOrder("c2", "p1", 0),
    cmd: "update_scene_card_order",
    args: { cardId: "c2", projectPath: P, newOrderIndex: 0 },
    change: { sceneCards: [card("c1", 0), card("c2", 0)] },
  },
  deleteSceneCard: {
    act: (s) => s.deleteSceneCard("c1", "p1"),
    cmd: "delete_scene_card",
    args: { cardId: "c1", projectPath: P },
    change: { sceneCards: [card("c2", 1)] },
  },
  loadMindMaps: {
    act: (s) => s.loadMindMaps("p1"),
    cmd: "get_mind_maps",
    args: { projectId: "p1", projectPath: P },
    change: { mindMaps: [entry("loaded-get_mind_maps")] },
    loading: true,
  },
  createMindMap: {
    act: (s) => s.createMindMap("p1", "Ideas"),
    cmd: "create_mind_map",
    args: { projectId: "p1", projectPath: P, name: "Ideas" },
    change: { mindMaps: [entry("m1"), entry("new-create_mind_map")] },
    loading: true,
  },
  deleteMindMap: {
    act: (s) => s.deleteMindMap("m1", "p1"),
    cmd: "delete_mind_map",
    args: { mapId: "m1", projectPath: P },
    change: { mindMaps: [], mindMapNodes: { m2: seeded.mindMapNodes.m2 ?? [] } },
  },
  loadMindMapNodes: {
    act: (s) => s.loadMindMapNodes("m1", "p1"),
    cmd: "get_mind_map_nodes",
    args: { mindMapId: "m1", projectPath: P },
    change: { mindMapNodes: { ...seeded.mindMapNodes, m1: [entry("loaded-get_mind_map_nodes")] } },
  },
  createMindMapNode: {
    act: (s) => s.createMindMapNode("p1", "m1", "Idea", 10.5, 20),
    cmd: "create_mind_map_node",
    args: { projectId: "p1", projectPath: P, mindMapId: "m1", title: "Idea", xPosition: 10.5, yPosition: 20 },
    change: {
      mindMapNodes: { ...seeded.mindMapNodes, m1: [entry("n1"), entry("new-create_mind_map_node")] },
    },
  },
  updateMindMapNodePosition: {
    act: (s) => s.updateMindMapNodePosition("n2", "p1", 5, 6.5),
    cmd: "update_mind_map_node_position",
    args: { nodeId: "n2", projectPath: P, xPosition: 5, yPosition: 6.5 },
    change: {
      mindMapNodes: { m1: [entry("n1")], m2: [{ id: "n2", x_position: 5, y_position: 6.5 } as never] },
    },
  },
  deleteMindMapNode: {
    act: (s) => s.deleteMindMapNode("n1", "p1"),
    cmd: "delete_mind_map_node",
    args: { nodeId: "n1", projectPath: P },
    change: { mindMapNodes: { ...seeded.mindMapNodes, m1: [] } },
  },
  loadPlotForks: {
    act: (s) => s.loadPlotForks("p1"),
    cmd: "get_plot_forks",
    args: { projectId: "p1", projectPath: P },
    change: { plotForks: [entry("loaded-get_plot_forks")] },
    loading: true,
  },
  createPlotFork: {
    act: (s) => s.createPlotFork("p1", "What if", "She stays"),
    cmd: "create_plot_fork",
    args: { projectId: "p1", projectPath: P, name: "What if", description: "She stays" },
    change: { plotForks: [entry("f1"), entry("new-create_plot_fork")] },
    loading: true,
  },
  deletePlotFork: {
    act: (s) => s.deletePlotFork("f1", "p1"),
    cmd: "delete_plot_fork",
    args: { forkId: "f1", projectPath: P },
    change: { plotForks: [], plotPaths: { f2: [entry("pa2")] } },
  },
  loadPlotPaths: {
    act: (s) => s.loadPlotPaths("f1", "p1"),
    cmd: "get_plot_paths",
    args: { forkId: "f1", projectPath: P },
    change: { plotPaths: { f1: [entry("loaded-get_plot_paths")], f2: [entry("pa2")] } },
  },
  createPlotPath: {
    act: (s) => s.createPlotPath("f3", "p1", "Left"),
    cmd: "create_plot_path",
    args: { forkId: "f3", projectId: "p1", projectPath: P, name: "Left" },
    change: { plotPaths: { ...seeded.plotPaths, f3: [entry("new-create_plot_path")] } },
  },
  deletePlotPath: {
    act: (s) => s.deletePlotPath("pa2", "p1"),
    cmd: "delete_plot_path",
    args: { pathId: "pa2", projectPath: P },
    change: { plotPaths: { f1: [entry("pa1")], f2: [] } },
  },
};

let bridge: FakeBridge;
const store = () => usePlanningStore.getState();

/** The store's lists alone. */
function lists(state: PlanningState): PlanningLists {
  const keys = Object.keys(seeded) as (keyof PlanningLists)[];
  return Object.fromEntries(keys.map((key) => [key, state[key]])) as unknown as PlanningLists;
}

beforeEach(() => {
  bridge = installFakeBridge(nativeSide);
  useProjectStore.setState({ currentProject: novel });
  usePlanningStore.setState({ ...seeded, isLoading: false, error: null });
});

afterEach(() => {
  bridge.uninstall();
  useProjectStore.setState({ currentProject: null });
});

describe("every action against a recording native side", () => {
  it("covers the 42 actions", () => {
    const actions = Object.entries(store()).filter(([, value]) => typeof value === "function");
    expect(actions.map(([name]) => name).sort()).toEqual(Object.keys(rows).sort());
    expect(actions).toHaveLength(42);
  });

  it.each(Object.entries(rows))("%s", async (_name, row) => {
    const pending = row.act(store());
    expect(store().isLoading).toBe(row.loading ?? false);
    await pending;
    expect(bridge.calls.map((call) => [call.cmd, call.json])).toEqual([[row.cmd, JSON.stringify(row.args)]]);
    expect(lists(store())).toEqual({ ...seeded, ...row.change });
    expect(store()).toMatchObject({ isLoading: false, error: null });
  });

  it.each(Object.entries(rows))(
    "%s without an open project fails and changes nothing",
    async (_name, row) => {
      useProjectStore.setState({ currentProject: null });
      await expect(row.act(store())).rejects.toThrow(NO_PROJECT_LOADED);
      expect(bridge.calls).toEqual([]);
      expect(lists(store())).toEqual(seeded);
      expect(store().error).toBe(NO_PROJECT_LOADED);
    },
  );
});

describe("failures", () => {
  it("a failing command sets the error, is raised again and leaves the lists and the loading flag", async () => {
    bridge.uninstall();
    bridge = installFakeBridge(() => {
      throw new Error("database is locked");
    });
    await expect(store().createCharacter("p1", "Mira")).rejects.toThrow("database is locked");
    await expect(store().deleteAct("a1", "p1")).rejects.toThrow("database is locked");
    expect(lists(store())).toEqual(seeded);
    expect(store()).toMatchObject({ isLoading: false, error: "database is locked" });
  });

  it("a list load starts by clearing the last error", async () => {
    usePlanningStore.setState({ error: "earlier" });
    const pending = store().loadActs("p1");
    expect(store().error).toBeNull();
    await pending;
  });
});

describe("full updates of characters, locations and world items", () => {
  const sent = (cmd: string) => bridge.calls.filter((call) => call.cmd === cmd).map((call) => call.args);

  it("an empty text is sent as null, an empty merged name too, while the store shows the empty name", async () => {
    await store().updateCharacter("ch1", "p1", { description: "", name: "" });
    expect(sent("update_character")[0]).toMatchObject({ name: null, description: null, role: "protagonist" });
    expect(store().characters[0]).toMatchObject({ name: "", description: "" });
  });

  it("a change given as undefined keeps the stored value", async () => {
    await store().updateCharacter("ch1", "p1", { role: undefined, age: "32" });
    expect(sent("update_character")[0]).toMatchObject({ role: "protagonist", age: "32" });
    expect(store().characters[0]?.role).toBe("protagonist");
  });

  it("personality traits go as the JSON text of the list and come back from a load as the list", async () => {
    let storedTraits: unknown = null;
    bridge.uninstall();
    bridge = installFakeBridge((cmd, args) => {
      if (cmd === "update_character") storedTraits = args.personalityTraits;
      return cmd === "get_characters" ? [{ ...zaraRecord, personality_traits: storedTraits }] : null;
    });
    await store().updateCharacter("ch1", "p1", { personality_traits: ["curious", "stubborn"] });
    expect(storedTraits).toBe('["curious","stubborn"]');
    usePlanningStore.setState({ characters: [] });
    await store().loadCharacters("p1");
    expect(store().characters[0]?.personality_traits).toEqual(["curious", "stubborn"]);

    for (const [text, read] of [
      ["kind, brave", "kind, brave"],
      ['{"a":1}', '{"a":1}'],
      [null, null],
    ] as const) {
      storedTraits = text;
      await store().loadCharacters("p1");
      expect(store().characters[0]?.personality_traits, String(text)).toEqual(read);
    }
  });

  it.each([
    ["the caller's type", { type: "ruin" }, { location_type: "port" }, "ruin"],
    ["the record's own type field", { notes: "n" }, { location_type: "port" }, "port"],
    [
      "the record's type when it has no own one",
      { notes: "n" },
      { location_type: null, type: "cave" },
      "cave",
    ],
  ])("a location's type is %s", async (_case, changes, record, expected) => {
    usePlanningStore.setState({ locations: [{ ...harbor, ...record }] });
    await store().updateLocation("l1", "p1", changes);
    expect(sent("update_location")[0]?.locationType).toBe(expected);
  });

  it("a world item's type follows the same rule", async () => {
    await store().updateWorldItem("w1", "p1", { type: "relic" });
    usePlanningStore.setState({ worldItems: [{ ...sword, item_type: null, type: "tool" }] });
    await store().updateWorldItem("w1", "p1", { notes: "n" });
    expect(sent("update_world_item").map((args) => args.itemType)).toEqual(["relic", "tool"]);
  });
});

describe("project switches", () => {
  it("an answer that arrives after another project was opened changes no list", async () => {
    let answer: (value: unknown) => void = () => undefined;
    bridge.uninstall();
    bridge = installFakeBridge(() => new Promise((resolve) => (answer = resolve)));
    usePlanningStore.setState({ characters: [] });
    const pending = store().loadCharacters("p1");
    useProjectStore.setState({ currentProject: other });
    answer([zaraRecord]);
    await pending;
    expect(store().characters).toEqual([]);
  });

  it("opening another project or creating one empties the lists; reopening the same keeps them", async () => {
    bridge.uninstall();
    bridge = installFakeBridge((cmd, args) => {
      if (cmd === "open_project") return [novel, other].find((project) => project.path === args.path);
      if (cmd === "create_project") return aProject({ id: "p3", path: String(args.path) });
      return cmd === "get_chapters" ? [] : null;
    });
    await useProjectStore.getState().loadProject(novel.path);
    expect(lists(store())).toEqual(seeded);
    await useProjectStore.getState().loadProject(other.path);
    expect(lists(store())).toEqual(Object.fromEntries(Object.entries(seeded).map(([k, v]) => [k, empty(v)])));

    usePlanningStore.setState(seeded);
    await useProjectStore.getState().createProject("Third", "/books/third.manuscript");
    expect(store().characters).toEqual([]);
    expect(store().mindMapNodes).toEqual({});
  });
});

function empty(value: unknown): unknown {
  return Array.isArray(value) ? [] : {};
}
