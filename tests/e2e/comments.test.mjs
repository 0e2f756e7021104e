// SPDX-License-Identifier: MIT
// Comments against the real native side: a comment reaches the chapter's comments file as compact JSON,
// a list kept only in local storage moves into the file, a marker click shows its card, and a scene
// shows its chapter's comments.

import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import * as workspace from "./workspace.mjs";
import { waitUntil } from "./workspace.mjs";

const KEYS = ["id", "chapterId", "text", "author", "timestamp", "resolved"];

let devhost;
let browser;
let context;
let page;
let project;

const row = (title) => workspace.chapterRow(page, title);
const panel = () => page.locator("[data-testid=comments-panel]");
const modeButton = (label) => page.locator("[data-tour=mode-selector]").getByRole("button", { name: label });
const commentsFile = (chapterId) => join(project.path, ".manuscript", "comments", `${chapterId}.json`);

const addChapter = (title) => workspace.addChapter(page, title);

async function openChapter(title) {
  await row(title).locator("[data-chapter-title]").click();
  await page.waitForSelector(`.editor-input h1:has-text("${title}")`);
}

/** The comments file's list, once it exists and satisfies `accept`. */
async function fileList(chapterId, accept) {
  let text = "";
  await waitUntil(() => {
    text = existsSync(commentsFile(chapterId)) ? readFileSync(commentsFile(chapterId), "utf8") : "";
    return text !== "" && accept(JSON.parse(text));
  }, 10000);
  return text;
}

before(async () => {
  devhost = await startDevhost();
  browser = await launchChromium();
  context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await workspace.answerDocumentsFolder(context, devhost);
  page = await context.newPage();
  await workspace.openAsGuest(page, devhost);
  await workspace.createProject(page, "Lanterns");
  project = await workspace.currentProject(page);
});

after(async () => {
  await context?.close();
  await browser?.close();
  await devhost?.stop();
});

describe("comments", () => {
  let harbourId;
  let commentId;

  test("a comment on the word at the caret reaches the chapter's comments file as compact JSON", async () => {
    harbourId = await addChapter("Harbour");
    await openChapter("Harbour");
    await workspace.typeAtEnd(page, "The keeper waited");
    for (let i = 0; i < "er waited".length; i += 1) await page.keyboard.press("ArrowLeft");
    await modeButton("Comments").click();
    await panel().getByPlaceholder("Add a comment...").fill("Who is he?");
    await panel().getByPlaceholder("Add a comment...").press("Control+Enter");
    await page.locator(".comment-marker", { hasText: "keeper" }).waitFor();
    assert.equal(await panel().getByPlaceholder("Add a comment...").inputValue(), "");

    const text = await fileList(harbourId, (list) => list.length === 1);
    const [comment] = JSON.parse(text);
    assert.deepEqual(Object.keys(comment), KEYS);
    assert.equal(text, JSON.stringify([comment]), "compact JSON");
    const { id, timestamp, ...rest } = comment;
    assert.deepEqual(rest, { chapterId: harbourId, text: "Who is he?", author: "You", resolved: false });
    assert.equal(id, `comment-${Date.parse(timestamp)}`);
    assert.match(timestamp, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    commentId = id;
    await panel().getByText("1 active").waitFor();
    const chapterFile = join(project.path, "chapters", `${harbourId}.md`);
    await workspace.fileBecomes(chapterFile, `# Harbour\n\nThe [[c:${commentId}]]keeper[[/c]] waited\n\n`);
  });

  test("a marker click in editing mode switches to comments mode and flashes the card", async () => {
    await modeButton("Editing").click();
    await panel().waitFor({ state: "detached" });
    const card = page.locator(`[id="comment-${commentId}"]`);
    // The card's background, frame by frame, each change once: it appears, flashes and returns.
    const flashes = page.evaluate(
      (id) =>
        new Promise((resolve) => {
          const seen = [];
          const started = Date.now();
          const look = () => {
            const colour = document.getElementById(`comment-${id}`)?.style.backgroundColor;
            if (colour !== undefined && seen.at(-1) !== colour) seen.push(colour);
            if (Date.now() - started > 4000) resolve(seen);
            else requestAnimationFrame(look);
          };
          look();
        }),
      commentId,
    );
    await page.locator(".comment-marker", { hasText: "keeper" }).click();
    await card.waitFor();
    assert.equal(await modeButton("Comments").getAttribute("aria-pressed"), "true");
    assert.deepEqual(await flashes, ["", "rgba(251, 191, 36, 0.3)", ""]);
  });

  test("a scene shows its chapter's comments", async () => {
    await row("Harbour").getByRole("button", { name: "Show scenes" }).click();
    await row("Harbour").getByRole("button", { name: "Add Scene" }).click();
    await page.getByPlaceholder("Scene title...").fill("Night watch");
    await page.keyboard.press("Enter");
    const scene = row("Harbour").locator("[data-scene-id]", { hasText: "Night watch" });
    await scene.getByRole("button", { name: /Night watch/ }).click();
    await page.waitForSelector(`[data-editor-document="${await scene.getAttribute("data-scene-id")}"]`);
    await panel().getByText("Who is he?").waitFor();
    await panel().getByText("1 active").waitFor();
  });

  test("resolving unwraps the marker and keeps the comment behind the resolved toggle", async () => {
    await openChapter("Harbour");
    await panel().getByRole("button", { name: "Resolve" }).click();
    await page.locator(".comment-marker").waitFor({ state: "detached" });
    assert.equal(await page.locator(".editor-input p").first().innerText(), "The keeper waited");
    await fileList(harbourId, (list) => list.length === 1 && list[0].resolved === true);
    await panel().getByRole("button", { name: "Show 1 resolved" }).click();
    await panel().getByText("Who is he?").waitFor();
    await panel().getByRole("button", { name: "Hide 1 resolved" }).waitFor();
  });

  test("a list kept only in local storage moves into the chapter's comments file", async () => {
    const quayId = await addChapter("Quay");
    const stored = JSON.stringify([
      {
        id: "comment-1700000000000",
        chapterId: quayId,
        text: "Kept locally",
        author: "You",
        timestamp: "2023-11-14T22:13:20.000Z",
        resolved: false,
      },
    ]);
    await page.evaluate(([key, value]) => window.localStorage.setItem(key, value), [`comments-${quayId}`, stored]);
    assert.equal(existsSync(commentsFile(quayId)), false);
    await openChapter("Quay");
    await panel().getByText("Kept locally").waitFor();
    assert.equal(await fileList(quayId, (list) => list.length === 1), stored);
  });
});
