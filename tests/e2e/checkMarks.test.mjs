// SPDX-License-Identifier: MIT
// Checking marks while writing, with the built spelling worker and the native offline grammar check: a
// misspelling is marked once typing pauses, the mark's menu fixes it in the chapter file or adds the word to
// the dictionary, F8 selects it, and the dictionary travels through dialog-picked files.

import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, screenshotDir, startDevhost } from "./devhost.mjs";
import * as workspace from "./workspace.mjs";

let devhost;
let browser;
let context;
let page;
let project;
let file;

const MARK = ".editor-input .spelling-error";

before(async () => {
  devhost = await startDevhost();
  browser = await launchChromium();
  context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await workspace.answerDocumentsFolder(context, devhost);
  page = await context.newPage();
  await workspace.openAsGuest(page, devhost);
  await workspace.createProject(page, "Marshlight");
  const chapterId = await workspace.addChapter(page, "Fen");
  project = await workspace.currentProject(page);
  file = join(project.path, "chapters", `${chapterId}.md`);
  await workspace.chapterRow(page, "Fen").locator("[data-chapter-title]").click();
  await page.waitForSelector('.editor-input h1:has-text("Fen")');
});

after(async () => {
  await context?.close();
  await browser?.close();
  await devhost?.stop();
});

describe("checking marks", () => {
  test('"teh " is marked once typing pauses, and the menu\'s "the" reaches the chapter file', async () => {
    await workspace.typeAtEnd(page, "Over ");
    // Typed key by key, the typing fixes would correct the word before it could be marked.
    await page.keyboard.insertText("teh ");
    await page.waitForSelector(MARK, { timeout: 10000 });
    assert.equal(await page.locator(MARK).count(), 1);
    assert.equal(await page.locator(MARK).textContent(), "teh");
    await workspace.fileBecomes(file, "# Fen\n\nOver teh \n\n");
    assert.equal(await page.getByTestId("problems-toggle").textContent(), "Problems (1)");

    await page.locator(MARK).click({ button: "right" });
    const menu = page.getByTestId("check-mark-menu");
    await menu.waitFor();
    await page.screenshot({ path: join(screenshotDir, "check-mark-menu.png") });
    await menu.getByRole("menuitem", { name: "→ the" }).click();
    await workspace.fileBecomes(file, "# Fen\n\nOver the \n\n");
    assert.equal(await page.locator(MARK).count(), 0);
  });

  test("F8 selects a finding; after Add to dictionary the word is no longer marked", async () => {
    await page.keyboard.press("End");
    await page.keyboard.type("Zarafel came.");
    await page.waitForSelector(`${MARK}:text-is("Zarafel")`, { timeout: 10000 });
    await workspace.waitUntil(async () => (await page.getByTestId("problems-toggle").textContent()) === "Problems (1)");
    await page.locator(".editor-input h1").click();
    await page.keyboard.press("F8");
    await page.getByTestId("problems-panel").waitFor();
    assert.equal(await page.getByTestId("problems-line").textContent(), "Spelling: Zarafel");
    assert.equal(await page.evaluate(() => window.getSelection()?.toString()), "Zarafel");

    await page.locator(MARK).click({ button: "right" });
    await page.getByTestId("check-mark-menu").getByRole("menuitem", { name: "Add to dictionary" }).click();
    assert.equal(await page.locator(MARK).count(), 0);
    // The re-check the dictionary's change asked for leaves it unmarked.
    await page.getByText("No issues in this chapter.").waitFor();
    assert.equal(await page.locator(MARK).count(), 0);
    await workspace.fileBecomes(file, "# Fen\n\nOver the Zarafel came.\n\n");
  });

  test("a British dictionary imports from and exports to files picked outside the allowed folders", async () => {
    const outside = mkdtempSync(join(tmpdir(), "vorlith-dictionary-"));
    const source = join(outside, "words.dic");
    writeFileSync(source, "2\nZara\nelf/M\n");
    await devhost.queueDialogAnswer(source);
    const dictionary = (call) =>
      page.evaluate(
        async ({ call, projectId }) => {
          const { PersonalDictionary } = await import("/assets/personal-dictionary.js");
          if (call === "import") return PersonalDictionary.importFile(projectId, "en-GB", "Dictionary files");
          if (call === "export") return PersonalDictionary.exportFile(projectId, "en-GB", "Dictionary files");
          return PersonalDictionary.list(projectId, "en-GB");
        },
        { call, projectId: project.id },
      );
    assert.equal(await dictionary("import"), 2);
    assert.deepEqual(await dictionary("list"), ["elf", "zara"]);

    const target = join(outside, "user.dic");
    await devhost.queueDialogAnswer(target);
    assert.equal(await dictionary("export"), 2);
    assert.equal(readFileSync(target, "utf8"), "2\nelf\nzara\n");
  });
});
