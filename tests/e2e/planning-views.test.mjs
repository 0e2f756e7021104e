// SPDX-License-Identifier: MIT
// The planning tools' screens against the real native side: the corkboard reordered by a mouse drag and its
// card editor's saves, the structure, timeline and plot-fork views, and a mind-map node moved with the
// pointer, each read back from the project database or after a reload.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import * as workspace from "./workspace.mjs";
import { native, waitUntil } from "./workspace.mjs";

let devhost;
let browser;
let context;
let page;
let project;

const projectArgs = () => ({
  projectId: project.id,
  projectPath: project.path,
});
const card = (title) =>
  page.locator("[data-card-id]", {
    has: page.locator(`[data-card-title]:text-is("${title}")`),
  });
const shownCardTitles = () => page.locator("[data-card-id] [data-card-title]").allTextContents();

async function storedCards() {
  const cards = await native(devhost, "get_scene_cards", projectArgs());
  return cards.map((stored) => [stored.title, stored.order_index]);
}

/** Opens a planning view's creation box with `button`, types `text` in the field `placeholder` and presses Enter. */
async function create(button, placeholder, text) {
  await page.getByRole("button", { name: button, exact: true }).click();
  await page.getByPlaceholder(placeholder).fill(text);
  await page.keyboard.press("Enter");
  await page.getByPlaceholder(placeholder).waitFor({ state: "detached" });
}

/** Presses the mouse on the middle of `from`, moves it in steps to the middle of `to` and releases it there. */
async function mouseDrag(from, to) {
  const start = await from.boundingBox();
  const end = await to.boundingBox();
  const [x, y] = [start.x + start.width / 2, start.y + start.height / 2];
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + 12, y + 4, { steps: 4 });
  await page.mouse.move(end.x + end.width / 2, end.y + end.height / 2, {
    steps: 15,
  });
  await page.mouse.up();
}

/**
 * Clicks the card's title until its editor shows. Right after a drag ends, the drag library swallows the next
 * click on the document for a moment, so a single click can be lost.
 */
async function openCard(title) {
  const editor = page.getByTestId("scene-card-editor");
  await waitUntil(async () => {
    if (!(await editor.isVisible())) await card(title).locator("[data-card-title]").click();
    return editor.isVisible();
  });
}

/** Reloads the interface and returns to the project's planning view `view`. */
async function reloadInto(view) {
  await workspace.openAsGuest(page, devhost);
  await page.getByRole("button", { name: "Resume Writing →" }).click();
  await page.waitForSelector("[data-screen=workspace]");
  await workspace.openPlanningView(page, view);
}

before(async () => {
  devhost = await startDevhost();
  browser = await launchChromium();
  context = await browser.newContext({
    viewport: { width: 1600, height: 1000 },
  });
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

describe("the corkboard", () => {
  test("a mouse drag of the last card onto the first stores every card at its new place", async () => {
    await workspace.openPlanningView(page, "corkboard");
    assert.ok(await page.getByText("No scene cards yet").isVisible());
    for (const title of ["Arrival", "Storm", "Landfall", "Night watch"]) {
      await create("New Card", "Scene title...", title);
      await card(title).waitFor();
    }
    assert.equal(await page.getByText("4 scene card(s)").count(), 1);
    assert.deepEqual(await storedCards(), [
      ["Arrival", 0],
      ["Storm", 1],
      ["Landfall", 2],
      ["Night watch", 3],
    ]);

    await mouseDrag(card("Night watch"), card("Arrival"));
    const moved = [
      ["Night watch", 0],
      ["Arrival", 1],
      ["Storm", 2],
      ["Landfall", 3],
    ];
    await waitUntil(async () => JSON.stringify(await storedCards()) === JSON.stringify(moved));
    assert.deepEqual(await shownCardTitles(), ["Night watch", "Arrival", "Storm", "Landfall"]);
    assert.deepEqual(await page.locator("[data-card-number]").allTextContents(), ["#1", "#2", "#3", "#4"]);

    // A drag given up with Escape leaves the order as it was.
    const start = await card("Storm").boundingBox();
    await page.mouse.move(start.x + 20, start.y + 20);
    await page.mouse.down();
    await page.mouse.move(start.x - 300, start.y + 20, { steps: 10 });
    await page.keyboard.press("Escape");
    await page.mouse.up();
    assert.deepEqual(await shownCardTitles(), ["Night watch", "Arrival", "Storm", "Landfall"]);
    assert.deepEqual(await storedCards(), moved);
  });

  test("a mood-only save keeps the card's time of day, status and colour after a reload", async () => {
    const editor = page.getByTestId("scene-card-editor");
    await openCard("Storm");
    await editor.getByPlaceholder("e.g., Dawn, Midnight").fill("Midnight");
    await editor.locator("select").selectOption("revised");
    await editor.getByRole("button", { name: "Teal" }).click();
    await editor.getByRole("button", { name: "Save" }).click();
    await editor.getByRole("button", { name: "Save" }).waitFor({ state: "detached" });

    await editor.getByPlaceholder("e.g., Tense, Hopeful, Melancholy").fill("Dread");
    await editor.getByRole("button", { name: "Save" }).click();
    await editor.getByRole("button", { name: "Save" }).waitFor({ state: "detached" });
    const stored = (await native(devhost, "get_scene_cards", projectArgs())).find((c) => c.title === "Storm");
    assert.deepEqual(
      [stored.mood, stored.time_of_day, stored.status, stored.color, stored.order_index],
      ["Dread", "Midnight", "revised", "#14B8A6", 2],
    );

    await reloadInto("corkboard");
    await card("Storm").waitFor();
    assert.equal(await card("Storm").locator("[data-status]").getAttribute("data-status"), "revised");
    assert.equal(
      await card("Storm")
        .locator("[data-status]")
        .evaluate((face) => face.style.backgroundColor),
      "rgba(20, 184, 166, 0.082)",
    );
    await openCard("Storm");
    assert.equal(await editor.getByPlaceholder("e.g., Dawn, Midnight").inputValue(), "Midnight");
    assert.equal(await editor.getByPlaceholder("e.g., Tense, Hopeful, Melancholy").inputValue(), "Dread");
    assert.equal(await editor.getByRole("button", { name: "Teal" }).getAttribute("aria-pressed"), "true");
  });
});

describe("the structure, timeline and plot-fork views", () => {
  test("keep acts, beats, timelines with events and forks with paths in the project database", async () => {
    await workspace.openPlanningView(page, "structure");
    await page.getByRole("button", { name: "Add" }).click();
    await page.getByPlaceholder("Act name...").fill("Setup");
    await page.getByRole("button", { name: "Create", exact: true }).click();
    await page.getByText("Act 1: Setup").waitFor();
    await page.locator("[data-demo-id=structure-beats-tab]").click();
    await create("Add", "Beat name...", "Hook");
    await create("Add", "Beat name...", "Midpoint");
    const beats = await native(devhost, "get_story_beats", projectArgs());
    assert.deepEqual(
      beats.map((beat) => [beat.title, beat.order_index, beat.beat_type]),
      [
        ["Hook", 0, null],
        ["Midpoint", 1, null],
      ],
    );
    const [act] = await native(devhost, "get_acts", projectArgs());
    assert.deepEqual([act.name, act.act_number], ["Setup", 1]);

    await workspace.openPlanningView(page, "timeline");
    await create("New timeline", "Timeline name...", "Voyage");
    await page.locator("[data-demo-id=timeline-item-0]").getByText("Voyage").click();
    await create("Add Event", "Event title...", "Departure");
    await create("Add Event", "Event title...", "Landfall");
    const [timeline] = await native(devhost, "get_timelines", projectArgs());
    const events = await native(devhost, "get_timeline_events", {
      timelineId: timeline.id,
      projectPath: project.path,
    });
    assert.deepEqual(
      events.map((event) => [event.title, event.order_index]),
      [
        ["Departure", 0],
        ["Landfall", 1],
      ],
    );

    await workspace.openPlanningView(page, "plotforks");
    await page.getByRole("button", { name: "New plot fork" }).click();
    await page.getByPlaceholder("Fork name...").fill("Crossroads");
    await page.getByPlaceholder("Decision or turning point...").fill("Stay or sail");
    await page.getByRole("button", { name: "Create", exact: true }).click();
    await page.locator("[data-demo-id=plotfork-item-0]").getByText("Crossroads").click();
    await create("Add Path", "Path name (e.g., 'Character accepts the call')...", "She sails");
    await page.getByText("1 possible path(s)").waitFor();
    const [fork] = await native(devhost, "get_plot_forks", projectArgs());
    const [path] = await native(devhost, "get_plot_paths", {
      forkId: fork.id,
      projectPath: project.path,
    });
    assert.deepEqual([fork.name, fork.description, path.name], ["Crossroads", "Stay or sail", "She sails"]);
    await page
      .locator("[data-demo-id=plotfork-item-0]")
      .getByRole("button", { name: "Delete plot fork" })
      .click();
    await page.getByText("No fork selected").waitFor();
    assert.deepEqual(await native(devhost, "get_plot_forks", projectArgs()), []);
  });
});

describe("the mind map", () => {
  test("a node dragged with the pointer is stored where it was dropped and is there after a reload", async () => {
    await workspace.openPlanningView(page, "mindmap");
    await create("New mind map", "Map name...", "Ideas");
    await page.locator("[data-demo-id=mindmap-item-0]").getByText("Ideas").click();
    await page.getByTestId("mind-map-canvas").click({ position: { x: 300, y: 300 } });
    await page.getByText("✨ Create a new node").waitFor();
    await page.getByPlaceholder("Node title...").fill("Lighthouse");
    await page.keyboard.press("Enter");
    const node = page.locator("[data-node-id]", { hasText: "Lighthouse" });
    await node.waitFor();
    const [map] = await native(devhost, "get_mind_maps", projectArgs());
    const nodes = () =>
      native(devhost, "get_mind_map_nodes", {
        mindMapId: map.id,
        projectPath: project.path,
      });
    assert.deepEqual(
      (await nodes()).map((stored) => [stored.x_position, stored.y_position]),
      [[100, 100]],
    );

    const canvas = await page.getByTestId("mind-map-canvas").boundingBox();
    const box = await node.boundingBox();
    await page.mouse.move(box.x + 30, box.y + 30);
    await page.mouse.down();
    await page.mouse.move(box.x + 60, box.y + 50, { steps: 3 });
    await page.mouse.move(canvas.x + 500, canvas.y + 400, { steps: 10 });
    await page.mouse.up();
    await waitUntil(async () => (await nodes())[0].x_position === 400);
    assert.deepEqual(
      (await nodes()).map((stored) => [stored.x_position, stored.y_position]),
      [[400, 350]],
    );

    await reloadInto("mindmap");
    await page.locator("[data-demo-id=mindmap-item-0]").getByText("Ideas").click();
    await node.waitFor();
    assert.deepEqual(await node.evaluate((element) => [element.style.left, element.style.top]), [
      "400px",
      "350px",
    ]);
  });
});
