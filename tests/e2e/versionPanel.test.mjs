// SPDX-License-Identifier: MIT
// The versions panel against the real native side: a snapshot taken from the menu, a comparison with the
// current draft, a revision put back under a late edit, and a version restore behind a backup.

import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import * as workspace from "./workspace.mjs";

/** Export and autosave together wait about 1.75 s after the last key; this is well past both. */
const PAST_AUTOSAVE_MS = 3000;

let devhost;
let browser;
let page;
let project;
let chapterId;
const messages = [];

const native = (command, args) => workspace.native(devhost, command, args);
const panel = () => page.getByRole("dialog", { name: "Version Control" });
const chapterFile = () => join(project.path, "chapters", `${chapterId}.md`);
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Waits for the message box (shown by the page itself, as no answer is queued) with `text`. */
function messageShown(text) {
  return workspace.waitUntil(() => messages.includes(text), 10000);
}

async function openPanel(tab) {
  await page.locator("[data-screen=workspace] > header button[title=Versions]").click();
  await panel().waitFor();
  if (tab) await panel().getByRole("tab", { name: new RegExp(`^${tab}`) }).click();
}

async function closePanel() {
  await panel().getByRole("button", { name: "Close" }).click();
  await panel().waitFor({ state: "detached" });
}

/** The id of the chapter's revision that kept `text`. */
async function revisionHolding(text) {
  const revisions = await native("get_revisions", { projectId: project.id, projectPath: project.path });
  for (const revision of revisions) {
    const full = await native("get_revision_content", { revisionId: revision.id, projectPath: project.path });
    if (full.content_snapshot === text) return revision.id;
  }
  throw new Error(`no revision holds ${JSON.stringify(text)}`);
}

function zips(folder) {
  try {
    return readdirSync(folder).filter((name) => name.endsWith(".zip"));
  } catch {
    return [];
  }
}

before(async () => {
  devhost = await startDevhost();
  browser = await launchChromium();
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await workspace.answerDocumentsFolder(context, devhost);
  // No tour prompt, and no scheduled backup between the counts of archives.
  await context.addInitScript(() => {
    window.localStorage.setItem("vorlith-tour-completed", "true");
    window.localStorage.setItem("vorlith:backup-settings", JSON.stringify({ intervalHours: 0 }));
  });
  page = await context.newPage();
  page.on("dialog", (dialog) => {
    messages.push(dialog.message());
    void dialog.accept();
  });
  await workspace.openAsGuest(page, devhost);
  await workspace.createProject(page, "Tidewater");
  project = await workspace.currentProject(page);
  chapterId = await workspace.addChapter(page, "Harbour");
  await workspace.chapterRow(page, "Harbour").locator("[data-chapter-title]").click();
  await page.waitForSelector(`[data-editor-document="${chapterId}"] .editor-input h1`);
});

after(async () => {
  await browser?.close();
  await devhost?.stop();
});

describe("the versions panel", () => {
  test("the snapshot menu entry opens saved versions with the name selected, and Enter saves it", async () => {
    await devhost.emit("menu:save-snapshot");
    await page.waitForSelector("[data-testid=version-control][data-tab=versions]");
    const description = panel().getByPlaceholder(/Chapter 5 revisions/);
    const name = await description.inputValue();
    assert.match(name, /^Snapshot – /);
    assert.equal(await description.evaluate((field) => document.activeElement === field), true);
    assert.deepEqual(
      await description.evaluate((field) => [field.selectionStart, field.selectionEnd]),
      [0, name.length],
    );
    await page.keyboard.press("Enter");
    await messageShown("Version created successfully!");
    await panel().locator("[data-version-number='1']").getByText(name).waitFor();
    assert.equal(await description.inputValue(), "");
    await closePanel();
  });

  test("comparing with the current draft shows an edit autosave has not written yet", async () => {
    await workspace.typeAtEnd(page, "Lanternlight");
    await openPanel("Saved Versions");
    await panel().locator("[data-version-number='1'] button[title='Compare with current draft']").click();
    await panel().getByText("Version 1 → Current draft").waitFor();
    const inserted = panel().locator("[data-compare-diff] ins");
    await inserted.first().waitFor();
    assert.match(await inserted.allInnerTexts().then((texts) => texts.join("")), /Lanternlight/);
    await panel().getByText("1 chapter changed").waitFor();
    assert.equal(readFileSync(chapterFile(), "utf8"), "# Harbour\n\nLanternlight\n\n");
    await panel().getByRole("button", { name: "Back" }).click();
    await closePanel();
  });

  test("a word typed just before a revision is restored is kept in the history, not saved over it", async () => {
    await workspace.typeAtEnd(page, "Beta");
    await workspace.fileBecomes(chapterFile(), "# Harbour\n\nLanternlight\n\nBeta\n\n");
    const revision = await revisionHolding("# Harbour\n\nLanternlight\n\n");

    await workspace.typeAtEnd(page, "Gamma");
    await openPanel();
    await devhost.queueDialogAnswer(true);
    await panel().locator(`[data-revision-id="${revision}"] button[title='Restore this revision']`).click();
    await panel().locator("[data-revision-description]", { hasText: "Before restoring revision" }).waitFor();
    await closePanel();
    await page.waitForFunction(
      () => document.querySelector(".editor-input")?.innerText === "Harbour\n\nLanternlight",
    );
    await pause(PAST_AUTOSAVE_MS);
    assert.equal(readFileSync(chapterFile(), "utf8"), "# Harbour\n\nLanternlight\n\n");
    const kept = await revisionHolding("# Harbour\n\nLanternlight\n\nBeta\n\nGamma\n\n");
    const listed = await native("get_revisions", { projectId: project.id, projectPath: project.path });
    assert.equal(listed.find((item) => item.id === kept).change_description, "Before restoring revision");
  });

  test("restoring a version backs the project up first and puts the version's chapters back", async () => {
    const folder = await native("get_default_backup_dir", { projectName: project.name });
    const before = zips(folder).length;
    await openPanel("Saved Versions");
    await devhost.queueDialogAnswer(true);
    await panel().locator("[data-version-number='1'] button[title='Restore this version']").click();
    await messageShown("Successfully restored to Version 1");
    await panel().waitFor({ state: "detached" });
    assert.equal(zips(folder).length, before + 1);
    const chapters = await native("get_chapters", { projectId: project.id, projectPath: project.path });
    assert.deepEqual(
      chapters.map((chapter) => chapter.title),
      ["Harbour"],
    );
    const text = await native("read_chapter_content", {
      projectPath: project.path,
      filePath: chapters[0].file_path,
    });
    assert.equal(text, "# Harbour\n\n");
    const versions = await native("get_versions", { projectId: project.id, projectPath: project.path });
    assert.equal(versions[0].description, "Auto-snapshot before restoring v1");
  });
});
