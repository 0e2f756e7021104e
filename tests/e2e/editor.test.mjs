// SPDX-License-Identifier: MIT
// The editor's modes against the real native side: viewing locks the open document the moment it is
// chosen, and leaving it unlocks the document at once, whichever document was opened meanwhile. Only the
// open chapter's editor stays alive: the page's garbage collector is exposed to see the last one go.

import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import * as workspace from "./workspace.mjs";

/** Export and autosave together wait about 1.75 s after the last key; this is well past both. */
const PAST_AUTOSAVE_MS = 3000;

let devhost;
let browser;
let context;
let page;

const row = (title) => workspace.chapterRow(page, title);

async function chapterFile(title) {
  const project = await workspace.currentProject(page);
  return join(project.path, "chapters", `${await row(title).getAttribute("data-chapter-id")}.md`);
}

async function openChapter(title) {
  await row(title).locator("[data-chapter-title]").click();
  await page.waitForSelector(`[data-editor-document] .editor-input h1:has-text("${title}")`);
}

/** Chooses a mode in the header and waits until the writing area is locked or unlocked by it. */
async function chooseMode(label) {
  await page.locator("[data-tour=mode-selector]").getByRole("button", { name: label }).click();
  const editable = label === "Viewing" ? "false" : "true";
  await page.waitForSelector(`.editor-input[contenteditable=${editable}]`, { timeout: 5000 });
}

before(async () => {
  devhost = await startDevhost();
  browser = await launchChromium(["--js-flags=--expose-gc"]);
  context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await workspace.answerDocumentsFolder(context, devhost);
  page = await context.newPage();
  await workspace.openAsGuest(page, devhost);
  await workspace.createProject(page, "Lamplight");
  for (const title of ["Dusk", "Dawn"]) {
    await workspace.addChapter(page, title);
  }
});

after(async () => {
  await context?.close();
  await browser?.close();
  await devhost?.stop();
});

describe("the editor's modes", () => {
  test("viewing locks the open document at once, editing unlocks it, also one opened meanwhile", async () => {
    const dusk = await chapterFile("Dusk");
    await openChapter("Dusk");
    await workspace.typeAtEnd(page, "Kept");
    await workspace.fileBecomes(dusk, "# Dusk\n\nKept\n\n");

    await chooseMode("Viewing");
    await workspace.typeAtEnd(page, "Lost");
    await page.keyboard.press("Control+s");
    await new Promise((resolve) => setTimeout(resolve, PAST_AUTOSAVE_MS));
    assert.equal(readFileSync(dusk, "utf8"), "# Dusk\n\nKept\n\n");
    assert.equal(await page.locator(".editor-input").innerText(), "Dusk\n\nKept");
    assert.equal(await page.getAttribute("button[data-dirty]", "data-dirty"), "false");

    await chooseMode("Editing");
    await workspace.typeAtEnd(page, "Again");
    await workspace.fileBecomes(dusk, "# Dusk\n\nKept\n\nAgain\n\n");

    // A document opened while viewing is locked too, and unlocked by the next switch to editing.
    const dawn = await chapterFile("Dawn");
    await chooseMode("Viewing");
    await openChapter("Dawn");
    await workspace.typeAtEnd(page, "Lost");
    await new Promise((resolve) => setTimeout(resolve, PAST_AUTOSAVE_MS));
    assert.equal(readFileSync(dawn, "utf8"), "# Dawn\n\n");
    await chooseMode("Editing");
    await workspace.typeAtEnd(page, "Bright");
    await workspace.fileBecomes(dawn, "# Dawn\n\nBright\n\n");
  });
});

describe("one chapter's editor at a time", () => {
  test("the editor of a chapter, with its document and its undo history, goes when another chapter opens", async () => {
    await openChapter("Dusk");
    await workspace.typeAtEnd(page, "Undone");
    await page.keyboard.press("Control+z");
    await page.evaluate(() => {
      const editor = document.querySelector(".editor-input").__lexicalEditor;
      window.leftEditor = new WeakRef(editor);
      window.leftDocument = new WeakRef(editor.getEditorState());
    });
    await openChapter("Dawn");
    await page.waitForFunction(
      () => {
        window.gc();
        return window.leftEditor.deref() === undefined && window.leftDocument.deref() === undefined;
      },
      null,
      { polling: 250, timeout: 20_000 },
    );
  });
});
