// SPDX-License-Identifier: MIT
// A guest's writing numbers: the four goals saved from the top bar's panel as preferences of no project,
// found again after a reload, the word count bar and the goal widget following what is typed before it is
// saved, and Chinese and Japanese counted a word per character by the bar and the stored count alike.

import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, screenshotDir, startDevhost } from "./devhost.mjs";
import * as workspace from "./workspace.mjs";
import { waitUntil } from "./workspace.mjs";

let devhost;
let browser;
let context;
let page;

const GOALS = [
  ["Daily Goal", "word_goal_daily", "800"],
  ["Weekly Goal", "word_goal_weekly", "4200"],
  ["Monthly Goal", "word_goal_monthly", "0"],
  ["Yearly Goal", "word_goal_yearly", "250000"],
];

const widgetToday = () => page.textContent("[data-testid=word-goal-today]");
const barText = async (testId) => {
  const element = await page.$(`[data-testid=${testId}]`);
  return element ? element.textContent() : null;
};

async function openGoalPanel() {
  await page.getByTitle("Writing Goals").click();
  await page.getByRole("dialog", { name: "Writing Goals" }).waitFor();
}

function panelRows() {
  return page.$$eval("[data-goal-period]", (rows) => rows.map((row) => row.textContent));
}

before(async () => {
  devhost = await startDevhost();
  browser = await launchChromium();
  mkdirSync(screenshotDir, { recursive: true });
  context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await workspace.answerDocumentsFolder(context, devhost);
  page = await context.newPage();
});

after(async () => {
  await context?.close();
  await browser?.close();
  await devhost?.stop();
});

describe("writing goals", () => {
  test("saved from the panel, land as preferences of no project and come back after a reload", async () => {
    await workspace.openAsGuest(page, devhost);
    await workspace.createProject(page, "Tide Tables");
    await openGoalPanel();
    assert.deepEqual(await panelRows(), [
      "Daily0 / 500 (0%)",
      "Weekly0 / 3,500 (0%)",
      "Monthly0 / 15,000 (0%)",
      "Yearly0 / 180,000 (0%)",
    ]);
    await page.getByRole("button", { name: "Edit goals" }).click();
    for (const [label, , value] of GOALS) await page.getByLabel(label).fill(value);
    await page.getByRole("button", { name: "Save", exact: true }).click();
    await page.waitForSelector("[data-goal-period]");

    const project = await workspace.currentProject(page);
    for (const [, key, value] of GOALS) {
      const stored = await workspace.native(devhost, "get_preference", {
        projectId: null,
        projectPath: project.path,
        key,
      });
      assert.equal(stored, value, key);
      const ofProject = await workspace.native(devhost, "get_preference", {
        projectId: project.id,
        projectPath: project.path,
        key,
      });
      assert.equal(ofProject, null, `${key} of the project`);
    }

    await workspace.openAsGuest(page, devhost);
    await page.getByRole("button", { name: "Resume Writing →" }).click();
    await page.waitForSelector("[data-screen=workspace]");
    await waitUntil(async () => (await widgetToday()) === "0/800");
    await openGoalPanel();
    assert.deepEqual(await panelRows(), [
      "Daily0 / 800 (0%)",
      "Weekly0 / 4,200 (0%)",
      "Yearly0 / 250,000 (0%)",
    ]);
    await page.mouse.click(700, 600);
    await page.getByRole("dialog", { name: "Writing Goals" }).waitFor({ state: "detached" });
  });

  test("typing in a chapter raises Session and Today, and the widget before the text is saved", async () => {
    // Without autosave the typed words stay unsaved until Ctrl+S.
    await page.evaluate(() => window.localStorage.setItem("vorlith_auto_save_enabled", "false"));
    await page.getByRole("button", { name: "New Chapter" }).click();
    await page.getByPlaceholder("Chapter title...").fill("Low Water");
    await page.keyboard.press("Enter");
    await page.locator("[data-chapter-title]", { hasText: "Low Water" }).click();
    await page.waitForSelector("[data-testid=word-count-bar]");
    assert.equal(await barText("words-session"), null);
    const project = await workspace.currentProject(page);
    const stored = async () =>
      (await workspace.native(devhost, "get_chapters", { projectId: project.id, projectPath: project.path }))[0]
        .word_count;
    const title = await stored();
    await waitUntil(async () => (await widgetToday()) === `${title}/800`);
    const liveTitle = Number((await barText("words-chapter")).match(/\d+/)[0]);

    await page.locator(".editor-input").click();
    await page.keyboard.press("Control+End");
    await page.keyboard.press("Enter");
    await page.keyboard.type("The boats lay on their sides in the mud.");
    await waitUntil(async () => (await barText("words-session")) === "Session: +9 words");
    assert.equal(await barText("words-today"), "Today: 9 / 1,000 words");
    assert.equal(await barText("words-chapter"), `Chapter: ${liveTitle + 9} words`);
    await waitUntil(async () => (await widgetToday()) === `${title + 9}/800`);
    assert.equal(await stored(), title);

    // Once saved, the stored count carries the words, and the widget counts them from the stored total.
    await page.keyboard.press("Control+s");
    await waitUntil(async () => (await stored()) >= title + 9);
    const saved = await stored();
    await waitUntil(async () => (await barText("words-project")) === `Project: ${saved} words`);
    await waitUntil(async () => (await widgetToday()) === `${saved}/800`);
    assert.equal(await barText("words-session"), "Session: +9 words");
    await page.screenshot({ path: join(screenshotDir, "word-count-bar.png") });
  });

  test("Chinese and Japanese count a word per character in the bar and the stored count alike", async () => {
    const project = await workspace.currentProject(page);
    const cases = [
      ["Zhong", "我爱写作。这是一个测试。", 10],
      ["Nihon", "こんにちは世界、元気ですか", 12],
      ["Mixed", "Vorlith是软件", 4],
      ["Hangul", "안녕하세요 세계", 2],
    ];
    for (const [title, text, words] of cases) {
      const chapterId = await workspace.addChapter(page, title);
      await workspace.native(devhost, "save_chapter_content", {
        chapterId,
        projectPath: project.path,
        content: `${text}\n\n`,
      });
      const chapters = await workspace.native(devhost, "get_chapters", {
        projectId: project.id,
        projectPath: project.path,
      });
      assert.equal(chapters.find((chapter) => chapter.id === chapterId).word_count, words, `${text} stored`);
      await workspace.chapterRow(page, title).locator("[data-chapter-title]").click();
      await page.waitForSelector(`[data-editor-document="${chapterId}"]`);
      await waitUntil(async () => (await barText("words-chapter")) === `Chapter: ${words} words`).catch(async () =>
        assert.equal(await barText("words-chapter"), `Chapter: ${words} words`, text),
      );
    }

    // Typed words reach the session as they are counted.
    await page.locator(".editor-input").click();
    await page.keyboard.press("Control+End");
    await page.keyboard.insertText("我爱写作。");
    await waitUntil(async () => (await barText("words-session")) === "Session: +4 words").catch(async () =>
      assert.equal(await barText("words-session"), "Session: +4 words"),
    );
  });
});
