// SPDX-License-Identifier: MIT
// The planning tab and the planning store against the real native side: the tab's view switch, every store
// action on a temporary project with each created record read back from the project database, the lists
// emptied when another project opens, and the personal dictionary in the page's local storage.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import * as workspace from "./workspace.mjs";
import { native } from "./workspace.mjs";

let devhost;
let browser;
let context;
let page;
let project;

const shownTool = () => page.locator("[data-testid=planning-view]").getAttribute("data-planning-tool");

/** Runs the page's planning store through every action; answers the records made and the store's lists. */
function runEveryAction(projectId) {
  return page.evaluate(async (id) => {
    const { usePlanningStore } = await import("/assets/planning-store.js");
    const called = new Set();
    const run = (name, ...args) => {
      called.add(name);
      return usePlanningStore.getState()[name](...args);
    };
    const made = {};
    made.character = await run("createCharacter", id, "Anna-Maria O'Neil", "protagonist", "A cartographer");
    await run("updateCharacter", made.character.id, id, { personality_traits: ["brave", "loyal"], age: "31" });
    await run("loadCharacters", id);
    made.location = await run("createLocation", id, "Vell", "city", "A harbor");
    await run("updateLocation", made.location.id, id, { type: "port", culture: "Sailors" });
    await run("loadLocations", id);
    made.item = await run("createWorldItem", id, "Compass", "tool");
    await run("updateWorldItem", made.item.id, id, { notes: "Points home" });
    await run("loadWorldItems", id);
    made.timeline = await run("createTimeline", id, "Voyage", "The crossing", "linear");
    await run("loadTimelines", id);
    made.event = await run("createTimelineEvent", id, made.timeline.id, "Dawn", "Sets sail", 2);
    await run("loadTimelineEvents", made.timeline.id, id);
    made.act = await run("createAct", id, "Act I", 1, "Setup");
    await run("loadActs", id);
    made.beat = await run("createStoryBeat", id, "Hook", "inciting", 3);
    await run("loadStoryBeats", id);
    made.card = await run("createSceneCard", id, "Opening", 0);
    made.storm = await run("createSceneCard", id, "Storm", 1);
    await run("updateSceneCard", made.card.id, id, { title: "Opening", summary: "Ships", timeOfDay: "dusk" });
    await run("updateSceneCardOrder", made.storm.id, id, 5);
    await run("loadSceneCards", id);
    made.map = await run("createMindMap", id, "Ideas", "Loose ends");
    await run("loadMindMaps", id);
    made.node = await run("createMindMapNode", id, made.map.id, "Idea", 10.5, 20);
    await run("updateMindMapNodePosition", made.node.id, id, 30, 40.25);
    await run("loadMindMapNodes", made.map.id, id);
    made.fork = await run("createPlotFork", id, "What if", "She stays");
    await run("loadPlotForks", id);
    made.path = await run("createPlotPath", made.fork.id, id, "Left", "She goes left");
    await run("loadPlotPaths", made.fork.id, id);
    const state = usePlanningStore.getState();
    const loaded = JSON.parse(JSON.stringify(state));
    const actions = Object.keys(state).filter((key) => typeof state[key] === "function");
    return { made, loaded, actions, called: [...called] };
  }, projectId);
}

/** Deletes every record made, through the store. */
function deleteEverything(made, projectId) {
  return page.evaluate(
    async ({ made: m, id }) => {
      const { usePlanningStore } = await import("/assets/planning-store.js");
      const store = () => usePlanningStore.getState();
      await store().deleteTimelineEvent(m.event.id, id);
      await store().deleteTimeline(m.timeline.id, id);
      await store().deleteAct(m.act.id, id);
      await store().deleteStoryBeat(m.beat.id, id);
      await store().deleteSceneCard(m.card.id, id);
      await store().deleteSceneCard(m.storm.id, id);
      await store().deleteMindMapNode(m.node.id, id);
      await store().deleteMindMap(m.map.id, id);
      await store().deletePlotPath(m.path.id, id);
      await store().deletePlotFork(m.fork.id, id);
      await store().deleteCharacter(m.character.id, id);
      await store().deleteLocation(m.location.id, id);
      await store().deleteWorldItem(m.item.id, id);
      return ["characters", "locations", "worldItems", "timelines", "acts", "storyBeats", "sceneCards"]
        .concat(["mindMaps", "plotForks"])
        .map((list) => store()[list].length);
    },
    { made, id: projectId },
  );
}

before(async () => {
  devhost = await startDevhost();
  browser = await launchChromium();
  context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await workspace.answerDocumentsFolder(context, devhost);
  page = await context.newPage();
  await workspace.openAsGuest(page, devhost);
  await workspace.createProject(page, "Atlas");
  project = await workspace.currentProject(page);
});

after(async () => {
  await context?.close();
  await browser?.close();
  await devhost?.stop();
});

describe("the planning tab", () => {
  test("shows the tool chosen in the sidebar, and the native menu's entries open theirs", async () => {
    await page.locator("[data-testid=sidebar] button[data-tab=planning]").click();
    assert.equal(await shownTool(), "magic-scaffold");
    await workspace.openPlanningView(page, "plotforks");
    assert.ok(await page.getByRole("heading", { name: "Plot Forks", exact: true }).isVisible());
    assert.equal(await page.locator("[data-testid=planning-view]").getAttribute("data-project-id"), project.id);
    for (const [menu, view] of [
      ["menu:character-database", "characters"],
      ["menu:timeline", "timeline"],
      ["menu:world-building", "world"],
    ]) {
      await devhost.emit(menu);
      await page.waitForSelector(`[data-testid=planning-view][data-planning-tool=${view}]`);
      assert.equal(
        await page.locator("[data-testid=sidebar] [data-tool-id][aria-pressed=true]").getAttribute("data-tool-id"),
        view,
      );
    }
  });
});

describe("the planning store against the native side", () => {
  let result;
  const list = (command, args = { projectId: project.id, projectPath: project.path }) =>
    native(devhost, command, args);

  test("every action answers, and each created record reads back from the project database", async () => {
    result = await runEveryAction(project.id);
    const { made, loaded } = result;

    const [character] = await list("get_characters");
    assert.deepEqual(
      [character.name, character.role, character.description, character.personality_traits, character.age],
      ["Anna-Maria O'Neil", "protagonist", "A cartographer", '["brave","loyal"]', "31"],
    );
    assert.deepEqual(loaded.characters[0].personality_traits, ["brave", "loyal"]);
    const [location] = await list("get_locations");
    assert.deepEqual(
      [location.id, location.location_type, location.description, location.culture],
      [made.location.id, "port", "A harbor", "Sailors"],
    );
    const [item] = await list("get_world_items");
    assert.deepEqual([item.id, item.item_type, item.notes], [made.item.id, "tool", "Points home"]);
    const [timeline] = await list("get_timelines");
    assert.deepEqual([timeline.name, timeline.timeline_type], ["Voyage", "linear"]);
    const [event] = await list("get_timeline_events", { timelineId: made.timeline.id, projectPath: project.path });
    assert.deepEqual([event.id, event.title, event.order_index], [made.event.id, "Dawn", 2]);
    const [act] = await list("get_acts");
    assert.deepEqual([act.id, act.act_number, act.description], [made.act.id, 1, "Setup"]);
    const [beat] = await list("get_story_beats");
    assert.deepEqual([beat.id, beat.beat_type, beat.order_index, beat.completed], [made.beat.id, "inciting", 3, false]);
    const cards = await list("get_scene_cards");
    assert.deepEqual(
      cards.map((card) => [card.title, card.summary, card.time_of_day, card.order_index]),
      [
        ["Opening", "Ships", "dusk", 0],
        ["Storm", null, null, 5],
      ],
    );
    const [map] = await list("get_mind_maps");
    assert.deepEqual([map.id, map.description], [made.map.id, "Loose ends"]);
    const [node] = await list("get_mind_map_nodes", { mindMapId: made.map.id, projectPath: project.path });
    assert.deepEqual([node.id, node.x_position, node.y_position, node.width], [made.node.id, 30, 40.25, 200]);
    const [fork] = await list("get_plot_forks");
    assert.deepEqual([fork.id, fork.is_active], [made.fork.id, false]);
    const [path] = await list("get_plot_paths", { forkId: made.fork.id, projectPath: project.path });
    assert.deepEqual([path.id, path.description, path.is_chosen], [made.path.id, "She goes left", false]);

    assert.deepEqual(loaded.mindMapNodes[made.map.id], [node]);
    assert.deepEqual(loaded.plotPaths[made.fork.id], [path]);
    assert.equal(loaded.error, null);
  });

  test("the deletes remove every record, and each of the 42 actions ran", async () => {
    assert.ok(result, "the actions ran");
    assert.deepEqual(await deleteEverything(result.made, project.id), [0, 0, 0, 0, 0, 0, 0, 0, 0]);
    for (const command of ["get_characters", "get_scene_cards", "get_mind_maps", "get_plot_forks"]) {
      assert.deepEqual(await list(command), [], command);
    }
    const deletes = result.actions.filter((name) => name.startsWith("delete"));
    assert.equal(result.actions.length, 42);
    assert.deepEqual([...result.called, ...deletes].sort(), [...result.actions].sort());
  });

  test("creating or opening another project empties the lists the last one filled", async () => {
    const held = () =>
      page.evaluate(async () => {
        const { usePlanningStore } = await import("/assets/planning-store.js");
        return usePlanningStore.getState().characters.map((character) => character.name);
      });
    await page.evaluate(async (id) => {
      const { usePlanningStore } = await import("/assets/planning-store.js");
      await usePlanningStore.getState().createCharacter(id, "Ilse");
    }, project.id);
    assert.deepEqual(await held(), ["Ilse"]);
    await page.locator("[data-screen=workspace] > header button[title^=Projects]").click();
    await workspace.createProject(page, "Second Book");
    assert.deepEqual(await held(), [], "a new project starts empty");
    const second = await workspace.currentProject(page);
    await page.evaluate(async (id) => {
      const { usePlanningStore } = await import("/assets/planning-store.js");
      await usePlanningStore.getState().createCharacter(id, "Bo");
    }, second.id);
    await page.locator("[data-screen=workspace] > header button[title^=Projects]").click();
    await page.waitForSelector("[data-testid=project-view]");
    await devhost.queueDialogAnswer(project.path);
    await devhost.emit("menu:open-project");
    await page.waitForFunction((id) => JSON.parse(localStorage.getItem("last_project"))?.id === id, project.id);
    // The first project's own characters may already be loaded again; the second one's must be gone.
    const reopened = await held();
    assert.ok(!reopened.includes("Bo"), `reopening the first project drops the second one's: ${reopened}`);
  });
});

describe("the personal dictionary", () => {
  test("keeps the words per project and locale in local storage, across a reload", async () => {
    const first = await page.evaluate(async (id) => {
      const { PersonalDictionary } = await import("/assets/personal-dictionary.js");
      let changes = 0;
      window.addEventListener("vorlith:personal-dictionary-changed", () => (changes += 1));
      PersonalDictionary.add("Zara", id);
      PersonalDictionary.importWords(PersonalDictionary.parseDictionaryFile("3\nZara/M\n# names\nTolkien\n"), id);
      PersonalDictionary.add("aye", id, "en-GB");
      PersonalDictionary.add("elf");
      return { changes, stored: window.localStorage.getItem(`personal_dict_${id}_en-US`) };
    }, project.id);
    assert.deepEqual(first, { changes: 4, stored: '["zara","tolkien"]' });

    await page.reload();
    await page.waitForSelector("[data-screen]");
    const lists = await page.evaluate(async (id) => {
      const { PersonalDictionary } = await import("/assets/personal-dictionary.js");
      return [PersonalDictionary.list(id), PersonalDictionary.list(id, "en-GB"), PersonalDictionary.list()];
    }, project.id);
    assert.deepEqual(lists, [["tolkien", "zara"], ["aye"], ["elf"]]);
  });
});
