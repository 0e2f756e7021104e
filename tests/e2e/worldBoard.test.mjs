// SPDX-License-Identifier: MIT
// The world-building board and the character database against the real native side: a card dragged, a
// labelled connection and a canvas text that come back exactly after a reload, the connection's arrowhead
// clear of the card it points at, a location created on the board stored and placed in the first column, a
// chapter title edited in the board's band, "Delete All" keeping the world items the board does not show,
// and a portrait whose save the native side refuses.

import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { isDeepStrictEqual } from "node:util";
import { after, before, describe, test } from "node:test";

import { launchChromium, screenshotDir, startDevhost } from "./devhost.mjs";
import { account, routeMediaTo, routeServiceTo, startFakeService } from "./fakeService.mjs";
import * as workspace from "./workspace.mjs";
import { native, waitUntil } from "./workspace.mjs";

/** How long after opening the board its changes start being saved, with room to spare. */
const SAVING_STARTS_MS = 800;

let service;
let devhost;
let browser;
let context;
let page;
let project;
let mara;
const messages = [];

const projectArgs = () => ({ projectId: project.id, projectPath: project.path });
const boardCard = (id) => page.locator(`[data-board-card="${id}"]`);
const canvas = () => page.getByTestId("world-board-canvas");
const storedBoard = () =>
  page.evaluate((key) => JSON.parse(window.localStorage.getItem(key) ?? "null"), `worldbuilding_${project.id}`);

async function nextMessage(seen) {
  await waitUntil(() => messages.length > seen, 20000);
  return messages[seen];
}

/** Opens the board afresh (another tool first), so that it loads the records and its state again. */
async function reopenBoard() {
  await workspace.openPlanningView(page, "timeline");
  await workspace.openPlanningView(page, "world");
  await page.waitForTimeout(SAVING_STARTS_MS);
}

/** A canvas point as a page point. */
async function onCanvas(x, y) {
  const box = await canvas().boundingBox();
  return { x: box.x + x, y: box.y + y };
}

before(async () => {
  mkdirSync(screenshotDir, { recursive: true });
  service = await startFakeService();
  devhost = await startDevhost({ BACKEND_URL: service.url });
  browser = await launchChromium();
  context = await browser.newContext({ viewport: { width: 1600, height: 1100 } });
  await routeServiceTo(context, service, devhost.origin);
  await routeMediaTo(context, service);
  await workspace.answerDocumentsFolder(context, devhost);
  await context.addInitScript(() => window.localStorage.setItem("vorlith-tour-completed", "true"));
  page = await context.newPage();
  page.on("dialog", (dialog) => {
    messages.push(dialog.message());
    void dialog.accept();
  });
  await workspace.signIn(page, devhost, account);
  await workspace.createProject(page, "Harbour");
  project = await workspace.currentProject(page);
  await workspace.addChapter(page, "Arrival");
  mara = await native(devhost, "create_character", { ...projectArgs(), name: "Mara", role: "protagonist" });
  await workspace.openPlanningView(page, "world");
  await page.waitForTimeout(SAVING_STARTS_MS);
});

after(async () => {
  await context?.close();
  await browser?.close();
  await devhost?.stop();
  await service?.close();
  workspace.forgetStoredCredentials();
});

describe("the world-building board", () => {
  test("a dragged card, a labelled connection and a canvas text come back exactly after a reload", async () => {
    const maraId = `character-${mara.id}`;
    await boardCard(maraId).waitFor();
    await waitUntil(async () => (await storedBoard())?.positions.some((entry) => entry.id === maraId));
    const placed = (await storedBoard()).positions.find((entry) => entry.id === maraId);

    // Dragged by 150 × 100 through intermediate moves.
    const box = await boardCard(maraId).boundingBox();
    const [x, y] = [Math.round(box.x + box.width / 2), Math.round(box.y + box.height / 2)];
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 12, y + 4, { steps: 4 });
    await page.mouse.move(x + 150, y + 100, { steps: 12 });
    await page.mouse.up();
    await waitUntil(async () => {
      const moved = (await storedBoard()).positions.find((entry) => entry.id === maraId);
      return moved.x === placed.x + 150 && moved.y === placed.y + 100;
    });
    assert.equal(await page.locator("[data-dialog=entity-card]").count(), 0, "a drag opens no card");

    // A location made on the board is stored and stands in the first column.
    await page.getByRole("button", { name: "New Location" }).click();
    await page.getByPlaceholder("Name...").fill("Lighthouse");
    await page.keyboard.press("Enter");
    await waitUntil(async () => (await native(devhost, "get_locations", projectArgs())).length === 1);
    const [lighthouse] = await native(devhost, "get_locations", projectArgs());
    assert.equal(lighthouse.name, "Lighthouse");
    const lighthouseId = `location-${lighthouse.id}`;
    await boardCard(lighthouseId).waitFor();
    const [chapter] = await native(devhost, "get_chapters", projectArgs());
    // The render may store a listed place first; the create's own place replaces it.
    const standing = { id: lighthouseId, type: "location", chapterId: chapter.id, x: 50, y: 480 };
    const storedPlace = async () => (await storedBoard()).positions.find((entry) => entry.id === lighthouseId);
    await waitUntil(async () => isDeepStrictEqual(await storedPlace(), standing));

    await page.getByRole("button", { name: "Connect" }).click();
    await boardCard(maraId).click();
    await boardCard(lighthouseId).click();
    await waitUntil(async () => (await storedBoard()).connections.length === 1);
    // The curve's middle: a quarter of each end and half of the control point (middle x, start height).
    const from = { x: placed.x + 150 + 50, y: placed.y + 100 + 30 };
    const to = { x: standing.x + 50, y: standing.y + 30 };
    const middle = await onCanvas(
      0.25 * from.x + 0.5 * ((from.x + to.x) / 2) + 0.25 * to.x,
      0.75 * from.y + 0.25 * to.y,
    );
    await page.mouse.click(middle.x, middle.y);
    await page.getByPlaceholder("Connection label...").fill("keeps watch at");
    await page.keyboard.press("Enter");

    const spot = await onCanvas(700, 700);
    await page.mouse.click(spot.x, spot.y);
    await page.getByPlaceholder("Enter text...").fill("Winter falls early");
    await page.keyboard.press("Enter");
    await waitUntil(async () => (await storedBoard()).canvasTexts.length === 1);
    await waitUntil(async () => (await storedBoard()).connections[0].label === "keeps watch at");
    const before = await storedBoard();
    assert.deepEqual(before.connections.map(({ fromId, toId, type, label }) => [fromId, toId, type, label]), [
      [maraId, lighthouseId, "related", "keeps watch at"],
    ]);
    assert.deepEqual(before.canvasTexts.map(({ x, y, text }) => [Math.round(x), Math.round(y), text]), [
      [700, 700, "Winter falls early"],
    ]);

    await page.reload();
    await page.waitForSelector("[data-screen=projects][data-session=signed-in]");
    await page.getByRole("button", { name: "Resume Writing →" }).click();
    await page.waitForSelector("[data-screen=workspace]");
    await workspace.openPlanningView(page, "world");
    await boardCard(maraId).waitFor();
    await page.waitForTimeout(SAVING_STARTS_MS);
    assert.deepEqual(await storedBoard(), before);
    const card = await boardCard(maraId).evaluate((element) => [element.style.left, element.style.top]);
    assert.deepEqual(card, [`${placed.x + 150}px`, `${placed.y + 100}px`]);
    await page.locator("[data-connection-label]", { hasText: "keeps watch at" }).waitFor();
    await page.locator("[data-canvas-text]", { hasText: "Winter falls early" }).waitFor();
  });

  test("a connection's arrowhead stands clear of the target card, on top at its point", async () => {
    const [connection] = (await storedBoard()).connections;
    const seen = await page.evaluate(({ id, toId }) => {
      const line = document.querySelector(`[data-connection-id="${id}"] path[marker-end]`);
      const length = line.getTotalLength();
      const toPage = (at) => {
        const point = line.getPointAtLength(at);
        const matrix = line.getScreenCTM();
        return { x: matrix.a * point.x + matrix.e, y: matrix.d * point.y + matrix.f };
      };
      const tip = toPage(length);
      const card = document.querySelector(`[data-board-card="${toId}"]`).getBoundingClientRect();
      // Just behind the tip, inside the arrowhead: the line is what the writer sees there.
      const behind = toPage(length - 3);
      const top = document.elementFromPoint(behind.x, behind.y);
      return {
        tipOnCard: tip.x >= card.left && tip.x <= card.right && tip.y >= card.top && tip.y <= card.bottom,
        topmost: top?.closest("[data-connection-id]")?.getAttribute("data-connection-id") ?? top?.outerHTML.slice(0, 80),
      };
    }, connection);
    assert.equal(seen.tipOnCard, false);
    assert.equal(seen.topmost, connection.id);
    await page.getByTestId("world-board-canvas").screenshot({ path: join(screenshotDir, "world-board-arrow.png") });
  });

  test("a chapter title edited in the band is the stored title", async () => {
    const [chapter] = await native(devhost, "get_chapters", projectArgs());
    await page.locator(`[data-band-chapter="${chapter.id}"] button`).click();
    await page.getByLabel("Chapter title").fill("Landfall");
    await page.keyboard.press("Enter");
    await page.locator(`[data-band-chapter="${chapter.id}"] button`, { hasText: "Landfall" }).waitFor();
    const [stored] = await native(devhost, "get_chapters", projectArgs());
    assert.equal(stored.title, "Landfall");
  });

  test('"Delete All" deletes what the board shows and keeps an artifact and the characters', async () => {
    await native(devhost, "create_world_item", { ...projectArgs(), name: "Oar", itemType: "object" });
    await native(devhost, "create_world_item", { ...projectArgs(), name: "Crown", itemType: "artifact" });
    await reopenBoard();
    await page.locator("[data-board-card] [data-card-name]", { hasText: "Oar" }).waitFor();
    assert.equal(await page.locator("[data-board-card] [data-card-name]", { hasText: "Crown" }).count(), 0);

    await page.getByRole("button", { name: "Delete", exact: true }).click();
    const seen = messages.length;
    await page.getByRole("button", { name: "Delete All" }).click();
    assert.equal(
      await nextMessage(seen),
      "Are you sure you want to delete ALL entities from the worldbuilding board? This cannot be undone.",
    );
    await page.locator("[data-board-card] [data-card-name]", { hasText: "Oar" }).waitFor({ state: "detached" });
    assert.deepEqual(await native(devhost, "get_locations", projectArgs()), []);
    const items = await native(devhost, "get_world_items", projectArgs());
    assert.deepEqual(items.map((item) => item.name), ["Crown"]);
    assert.equal((await native(devhost, "get_characters", projectArgs())).length, 1);
    await page.getByRole("button", { name: "Cancel Delete" }).click();
  });
});

describe("the character database", () => {
  test("a generated portrait's save shows the native failure", async () => {
    await workspace.openPlanningView(page, "characters");
    await page.getByTestId("character-database").getByText("Mara", { exact: true }).click();
    await page.getByRole("button", { name: "Edit", exact: true }).click();
    await page.locator("#character-physical_description").fill("Salt-grey hair.");
    await page.getByRole("button", { name: "Done" }).click();
    await waitUntil(async () => {
      const [stored] = await native(devhost, "get_characters", projectArgs());
      return stored.physical_description === "Salt-grey hair.";
    });

    let seen = messages.length;
    await page.getByRole("button", { name: "Generate with AI" }).click();
    assert.equal(await nextMessage(seen), "Image generated!");
    const request = service.requests.findLast((entry) => entry.line === "POST /api/ai/generate-image");
    assert.deepEqual(request.body, {
      prompt: "Salt-grey hair.",
      entityName: "Mara",
      entityType: "character",
      size: "1024x1024",
      quality: "hd",
      style: "vivid",
    });
    assert.match(request.authorization, /^Bearer tok-/);

    seen = messages.length;
    await page.getByRole("button", { name: "Save Portrait" }).click();
    // The native download of the media host does not reach the fake, and its failure is shown.
    assert.match(await nextMessage(seen), /^Failed to save portrait: Failed to download image: /);
    const [stored] = await native(devhost, "get_characters", projectArgs());
    assert.equal(stored.image_url, null);
  });
});
