// SPDX-License-Identifier: MIT
// The manuscript report over a project written to disk through the native side, with the built spelling
// worker and the native offline grammar check: findings listed per chapter and scene, consistency and
// tense findings, style boxes, and each click opening its document with the find bar on the occurrence.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import * as workspace from "./workspace.mjs";
import { waitUntil } from "./workspace.mjs";

let devhost;
let browser;
let context;
let page;
let project;
const ids = {};

const native = (command, args) => workspace.native(devhost, command, args);
const report = () => page.locator("[data-dialog=manuscript-report]");
const counter = () => page.locator("[data-testid=find-counter]");
const queryField = () => page.getByPlaceholder("Find in chapter…");

const ARRIVAL =
  "Katherine walked down to the grey harbour. She looked at the grey water and felt the e-mail in her pocket.\n\n" +
  "The wind was cold, the boats were tied up and she turned away from the quay.";
const NIGHT =
  "Katharine read the email again by the lamp. It was late and the gray sky had turned dark.\n\n" +
  "The house is quiet now, she looks up from the page and turns to the door.\n\n" +
  "She closed teh shutters, then teh door, and went upstairs.";

async function counterIs(text) {
  await waitUntil(async () => (await counter().textContent()) === text, 10000).catch(async () =>
    assert.equal(await counter().textContent(), text),
  );
}

/** The painted current match of the find bar. */
function currentMatch() {
  return page.evaluate(() => {
    const [range] = [...(CSS.highlights.get("find-current") ?? [])];
    return range?.toString() ?? null;
  });
}

async function openReport() {
  await devhost.emit("menu:check-manuscript");
  await report().getByTestId("report-summary").waitFor({ timeout: 30000 });
}

before(async () => {
  devhost = await startDevhost();
  browser = await launchChromium();
  context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await workspace.answerDocumentsFolder(context, devhost);
  await context.addInitScript(() => window.localStorage.setItem("vorlith-tour-completed", "true"));
  page = await context.newPage();
  await workspace.openAsGuest(page, devhost);
  await workspace.createProject(page, "Harbour Town");
  project = await workspace.currentProject(page);
  const base = { projectId: project.id, projectPath: project.path };
  await native("create_character", { ...base, name: "Katherine" });
  for (const [title, body] of [
    ["Arrival", ARRIVAL],
    ["Letters", "The letters came in the spring."],
  ]) {
    ids[title] = await workspace.addChapter(page, title);
    await native("save_chapter_content", { chapterId: ids[title], projectPath: project.path, content: body });
  }
  const scene = await native("create_scene", { chapterId: ids.Letters, ...base, title: "Night" });
  ids.Night = scene.id;
  await native("save_scene_content", { sceneId: scene.id, projectPath: project.path, content: NIGHT });
  await workspace.chapterRow(page, "Arrival").locator("[data-chapter-title]").click();
  await page.waitForSelector(`[data-editor-document="${ids.Arrival}"]`);
});

after(async () => {
  await context?.close();
  await browser?.close();
  await devhost?.stop();
});

describe("the manuscript report", () => {
  test("lists the problems per chapter and scene and opens a scene's finding on its occurrence", async () => {
    await openReport();
    const scene = report().locator(`[data-testid=report-document][data-scene-id="${ids.Night}"]`);
    assert.match(await scene.locator("h4").textContent(), /^Night · \d+$/);
    const teh = scene.getByTestId("report-finding").filter({ hasText: "then teh door" }).last();
    assert.match(await teh.textContent(), /then teh door, and went upstairs\..* → .*\bthe\b/);
    await teh.click();
    await report().waitFor({ state: "detached" });
    await page.waitForSelector(`[data-editor-document="${ids.Night}"]`);
    assert.equal(await queryField().inputValue(), "teh");
    await counterIs("2 of 2");
    assert.equal(await currentMatch(), "teh");
    await page.keyboard.press("Escape");
  });

  test("shows variants, name misspellings and a tense shift, and opens the shifted line", async () => {
    await openReport();
    await report().getByRole("tab", { name: "Consistency" }).click();
    const issues = report().getByTestId("consistency-issue");
    assert.deepEqual(await issues.evaluateAll((boxes) => boxes.map((box) => box.dataset.kind)), [
      "spelling-variant",
      "hyphenation",
      "name-variant",
    ]);
    assert.match(await issues.first().textContent(), /^Spelling variant“grey”×2Arrival“gray”×1Night$/);
    assert.match(await issues.last().textContent(), /“Katherine”×1Arrival“Katharine”×1Night/);
    const shift = report().getByTestId("tense-shift");
    assert.equal(
      await shift.textContent(),
      "Night · reads as present tenseThe house is quiet now, she looks up from the page and turns to the door.",
    );
    await shift.click();
    await page.waitForSelector(`[data-editor-document="${ids.Night}"]`);
    await waitUntil(async () => (await queryField().inputValue()) === "The house is quiet");
    await counterIs("1 of 1");
    await page.keyboard.press("Escape");
  });

  test("shows the style boxes of the whole manuscript", async () => {
    await openReport();
    await report().getByRole("tab", { name: "Style insights" }).click();
    const metrics = report().getByTestId("style-metric");
    assert.equal(await metrics.count(), 7);
    const passive = report().locator("[data-metric=passive-voice] [data-testid=style-value]");
    assert.equal(await passive.textContent(), "1 found");
    await report().locator("[data-dialog-dismiss]").click();
    await report().waitFor({ state: "detached" });
  });
});
