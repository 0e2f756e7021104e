// SPDX-License-Identifier: MIT
// The demo scripts as smoke tests of the real screens: the full walk-through in testing mode at the top speed
// on a scratch project, with the records it made read from the project database, each script's short
// highlight version run to its end, and the magic scaffold in marketing tempo; a step whose element is missing
// fails the run.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import * as demo from "./demo.mjs";
import { audioRoutes, routeAudioTo } from "./fakes/audio.mjs";
import { coverRoutes } from "./fakes/cover.mjs";
import * as workspace from "./workspace.mjs";

let session;
let page;
let story;

before(async () => {
  session = await demo.openAdminWorkspace("Gull Rock", {
    routes: [audioRoutes(), coverRoutes()],
    prepare: (context, service) => routeAudioTo(context, service),
  });
  page = session.page;
  story = await demo.storyContent(page);
});

after(async () => {
  await session?.close();
});

/** Reads the project's lists through the native commands, as `command` answers them. */
function reader(project) {
  const list = (command, args = {}) =>
    workspace.native(session.devhost, command, { projectId: project.id, projectPath: project.path, ...args });
  return list;
}

const names = (rows, key = "name") => rows.map((row) => row[key]).sort();
const storyNames = (entries, key = "name") => entries.map((entry) => entry[key]).sort();

async function assertPlanningRecords(project) {
  const list = reader(project);
  const chapters = (await list("get_chapters")).sort((a, b) => a.order_index - b.order_index);
  assert.deepEqual(
    chapters.map((chapter) => chapter.title),
    story.chapters.map((chapter) => chapter.title),
    "the scaffold's chapters",
  );
  assert.deepEqual(names(await list("get_characters")), storyNames(story.characters));
  assert.deepEqual(names(await list("get_locations")), storyNames(story.locations));
  assert.deepEqual(names(await list("get_world_items")), storyNames(story.worldItems));

  // One card per scene, linked to the chapter made from the scene's chapter.
  const chapterOfScene = new Map(
    story.chapters.flatMap((chapter, index) => chapter.scenes.map((scene) => [scene.title, chapters[index].id])),
  );
  const cards = await list("get_scene_cards");
  assert.deepEqual(names(cards, "title"), [...chapterOfScene.keys()].sort());
  for (const card of cards) assert.equal(card.chapter_id, chapterOfScene.get(card.title), card.title);

  const [timeline, ...otherTimelines] = await list("get_timelines");
  assert.deepEqual(otherTimelines, []);
  const events = await list("get_timeline_events", { timelineId: timeline.id });
  assert.deepEqual(
    events.sort((a, b) => a.order_index - b.order_index).map((event) => event.title),
    story.timelineEvents.map((event) => event.title),
  );

  const [map] = await list("get_mind_maps");
  assert.equal(map.name, story.mindMap.name);
  const nodes = await list("get_mind_map_nodes", { mindMapId: map.id });
  const branches = story.mindMap.branches;
  const nodeTitles = [story.mindMap.centralIdea, ...branches.flatMap((b) => [b.label, ...b.children.map((c) => c.label)])];
  assert.deepEqual(names(nodes, "title"), nodeTitles.sort());

  const forks = await list("get_plot_forks");
  assert.deepEqual(names(forks), storyNames(story.plotForks));
  for (const fork of forks) {
    const paths = await list("get_plot_paths", { forkId: fork.id });
    const told = story.plotForks.find((entry) => entry.name === fork.name);
    assert.deepEqual(names(paths), storyNames(told.paths), fork.name);
  }
  assert.deepEqual(names(await list("get_acts")), storyNames(story.acts));
  const beats = (await list("get_story_beats")).sort((a, b) => a.order_index - b.order_index);
  assert.deepEqual(
    beats.map((beat) => beat.title),
    story.storyBeats.map((beat) => beat.title),
  );
}

describe("the demo scripts on the real screens", () => {
  test("the full walk-through in testing mode passes every step and stores its records", async () => {
    const project = await workspace.currentProject(page);
    await demo.openDemoTab(page);
    await demo.settingsWindow(page).getByRole("switch", { name: "Enable Testing" }).check();
    const started = Date.now();
    await demo.runFromPanel(page, "full-walkthrough");
    const speed = await demo.topSpeed(page);
    const end = await demo.endState(page, 300000);
    console.info(`full walk-through at ${speed}x: ${((Date.now() - started) / 1000).toFixed(1)} s`);

    const failures = session.consoleLines.filter((line) => /^\[DemoTest\] Step \d+ .* FAILED:/.test(line));
    assert.deepEqual(failures, []);
    const [, passed, total] = /^(\d+)\/(\d+) passed$/.exec(end) ?? [];
    assert.ok(Number(total) > 0 && passed === total, end);
    assert.equal(await page.getByTestId("demo-progress").innerText(), `${total}/${total}`);
    await demo.closeOverlay(page);
    await demo.dismissEditDialogs(page);

    await demo.openDemoTab(page);
    assert.equal(await demo.settingsWindow(page).locator("[data-demo-report]").getAttribute("data-demo-report"), "pass");
    await demo.settingsWindow(page).getByRole("switch", { name: "Enable Testing" }).uncheck();
    await demo.settingsWindow(page).locator("[data-settings-close]").click();
    await demo.settingsWindow(page).waitFor({ state: "detached" });
    await assertPlanningRecords(project);
  });

  test("each highlight version runs to Complete on a project of its own, finding every element", async () => {
    await page.locator("[data-screen=workspace] > header button[title^=Projects]").click();
    await workspace.createProject(page, "Highlights");
    await page.locator("[data-testid=sidebar] button[data-tab=chapters]").click();
    await workspace.addChapter(page, "Landfall");
    await workspace.chapterRow(page, "Landfall").locator("[data-chapter-title]").click();
    await page.waitForSelector('[data-editor-document] .editor-input h1:has-text("Landfall")');
    await workspace.typeAtEnd(page, "The keeper climbed the stairs. The lamp was cold.");

    const highlights = await page.evaluate(async () => {
      const { demoScripts } = await import("/assets/demo-scripts.js");
      return demoScripts.filter((script) => script.buildHighlightSteps).map((script) => script.id);
    });
    assert.equal(highlights.length, 7);
    for (const id of highlights) {
      const seen = session.consoleLines.length;
      await page.evaluate(async (scriptId) => {
        const { demoScripts } = await import("/assets/demo-scripts.js");
        const { runDemo } = await import("/assets/demo-runner.js");
        const { currentStory } = await import("/assets/demo-story.js");
        const script = demoScripts.find((entry) => entry.id === scriptId);
        void runDemo(scriptId, script.buildHighlightSteps(currentStory()));
      }, id);
      assert.equal(await demo.endState(page), "Complete", id);
      assert.deepEqual(demo.notFoundLines(session.consoleLines, seen), [], id);
      const failed = session.consoleLines.slice(seen).filter((line) => line.startsWith("[Demo] Step failed:"));
      assert.deepEqual(failed, [], id);
      await demo.closeOverlay(page);
      await demo.dismissEditDialogs(page);
    }
  });

  test("the magic scaffold in marketing tempo finds every control once the scripted reply has shown", async () => {
    const seen = session.consoleLines.length;
    await demo.openDemoTab(page);
    const panel = demo.settingsWindow(page);
    await panel.getByRole("switch", { name: "Enable Testing" }).check();
    await panel.getByRole("switch", { name: "Enable Marketing Tempo" }).check();
    await demo.runFromPanel(page, "magic-scaffold");
    const end = await demo.endState(page, 120000);
    const failures = session.consoleLines.slice(seen).filter((line) => /^\[DemoTest\] Step \d+ .* FAILED:/.test(line));
    assert.deepEqual(failures, []);
    const [, passed, total] = /^(\d+)\/(\d+) passed$/.exec(end) ?? [];
    assert.ok(Number(total) > 0 && passed === total, end);
    await demo.closeOverlay(page);
  });
});
