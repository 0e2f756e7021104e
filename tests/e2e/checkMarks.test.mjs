// SPDX-License-Identifier: MIT
// Checking marks while writing, with the built spelling worker and the native offline grammar check: a
// misspelling is marked once typing pauses, drawn over the text and never part of it, so typing fixes, undo
// and the clipboard work on the writer's text alone; the mark's menu fixes it in the chapter file or adds the
// word to the dictionary, F8 selects it, and the dictionary travels through dialog-picked files.

import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, screenshotDir, startDevhost } from "./devhost.mjs";
import { markedTexts, rightClickMark, waitForMark } from "./marks.mjs";
import * as workspace from "./workspace.mjs";

let devhost;
let browser;
let context;
let page;
let project;
let file;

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

/** Opens a new chapter `title` of the project and answers its file. */
async function openNewChapter(title) {
  const chapterId = await workspace.addChapter(page, title);
  await workspace.chapterRow(page, title).locator("[data-chapter-title]").click();
  await page.waitForSelector(`.editor-input h1:has-text("${title}")`);
  return join(project.path, "chapters", `${chapterId}.md`);
}

/** The copy event's data for the selection: what Ctrl+C hands the clipboard. */
async function copySelection() {
  await page.evaluate(() => {
    document.addEventListener(
      "copy",
      (event) => {
        window.__copied = Object.fromEntries(
          event.clipboardData.types.map((type) => [type, event.clipboardData.getData(type)]),
        );
      },
      { once: true },
    );
  });
  await page.keyboard.press("Control+c");
  await page.waitForFunction(() => window.__copied !== undefined);
  return page.evaluate(() => window.__copied);
}

describe("checking marks", () => {
  test('"teh " is marked once typing pauses, and the menu\'s "the" reaches the chapter file', async () => {
    await workspace.typeAtEnd(page, "Over ");
    // Typed key by key, the typing fixes would correct the word before it could be marked.
    await page.keyboard.insertText("teh ");
    await waitForMark(page, "spelling", "teh");
    assert.deepEqual(await markedTexts(page, "spelling"), ["teh"]);
    await workspace.fileBecomes(file, "# Fen\n\nOver teh \n\n");
    assert.equal(await page.getByTestId("problems-toggle").textContent(), "Problems (1)");
    // Drawn in the spelling colour over the text: the underline of the highlight, not of an element.
    const drawn = await page.evaluate(() => {
      const paragraph = document.querySelector(".editor-input p:last-of-type");
      const style = getComputedStyle(paragraph, "::highlight(spelling)");
      return {
        line: style.textDecorationLine,
        colour: style.textDecorationColor,
        style: style.textDecorationStyle,
      };
    });
    assert.deepEqual(drawn, {
      line: "underline",
      colour: "rgb(239, 68, 68)",
      style: "wavy",
    });
    assert.equal(await page.locator(".editor-input [data-error-type]").count(), 0);

    await rightClickMark(page, "spelling", "teh");
    const menu = page.getByTestId("check-mark-menu");
    await menu.waitFor();
    await page.screenshot({ path: join(screenshotDir, "check-mark-menu.png") });
    await menu.getByRole("menuitem", { name: "→ the" }).click();
    await workspace.fileBecomes(file, "# Fen\n\nOver the \n\n");
    assert.deepEqual(await markedTexts(page, "spelling"), []);
  });

  test("F8 selects a finding; after Add to dictionary the word is no longer marked", async () => {
    await page.keyboard.press("End");
    await page.keyboard.type("Zarafel came.");
    await waitForMark(page, "spelling", "Zarafel");
    await workspace.waitUntil(async () => (await page.getByTestId("problems-toggle").textContent()) === "Problems (1)");
    await page.locator(".editor-input h1").click();
    await page.keyboard.press("F8");
    await page.getByTestId("problems-panel").waitFor();
    assert.equal(await page.getByTestId("problems-line").textContent(), "Spelling: Zarafel");
    assert.equal(await page.evaluate(() => window.getSelection()?.toString()), "Zarafel");

    await rightClickMark(page, "spelling", "Zarafel");
    await page.getByTestId("check-mark-menu").getByRole("menuitem", { name: "Add to dictionary" }).click();
    assert.deepEqual(await markedTexts(page, "spelling"), []);
    // The re-check the dictionary's change asked for leaves it unmarked.
    await page.getByText("No issues in this chapter.").waitFor();
    assert.deepEqual(await markedTexts(page, "spelling"), []);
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

describe("marks beside the writer's other helpers", () => {
  for (const [index, [name, paused, typed, written]] of [
    ["a space after a marked teh corrects it", "Soon teh", " ", "Soon the "],
    ["periods after a marked teh correct it and make an ellipsis", "Soon teh", "...", "Soon the\u2026"],
    ["a third period after a pause over .. makes an ellipsis", "Wait teh..", ".", "Wait teh\u2026"],
  ].entries()) {
    test(name, async () => {
      const title = `Fix ${index + 1}`;
      const chapter = await openNewChapter(title);
      await workspace.typeAtEnd(page, "");
      // Inserted at once, the text is no keystroke of the typing fixes.
      await page.keyboard.insertText(paused);
      await waitForMark(page, "spelling", "teh");
      await page.keyboard.type(typed);
      await workspace.fileBecomes(chapter, `# ${title}\n\n${written}\n\n`);
    });
  }

  test("Ctrl+Z right after the marks appear takes back the writer's last typing", async () => {
    const chapter = await openNewChapter("Undo");
    await workspace.typeAtEnd(page, "The fen was still.");
    await workspace.fileBecomes(chapter, "# Undo\n\nThe fen was still.\n\n");
    await page.keyboard.press("Enter");
    await page.keyboard.type("Ombrix came.");
    await waitForMark(page, "spelling", "Ombrix");
    await page.keyboard.press("Control+z");
    await workspace.fileBecomes(chapter, "# Undo\n\nThe fen was still.\n\n");
    assert.deepEqual(await markedTexts(page, "spelling"), []);
  });

  test("a copied marked word is pasted as plain text", async () => {
    const chapter = await openNewChapter("Copy");
    await workspace.typeAtEnd(page, "Ombrix came.");
    await waitForMark(page, "spelling", "Ombrix");
    await workspace.selectText(page, "Ombrix");
    const copied = await copySelection();
    assert.equal(copied["text/plain"], "Ombrix");
    const nodes = JSON.parse(copied["application/x-lexical-editor"]).nodes;
    assert.deepEqual(
      nodes.map((node) => node.type),
      ["text"],
    );

    await page.keyboard.press("Control+End");
    await page.keyboard.type(" ");
    await page.locator(".editor-input").evaluate((input, data) => {
      const transfer = new DataTransfer();
      for (const [type, value] of Object.entries(data)) transfer.setData(type, value);
      input.dispatchEvent(
        new ClipboardEvent("paste", {
          clipboardData: transfer,
          bubbles: true,
          cancelable: true,
        }),
      );
    }, copied);
    await workspace.fileBecomes(chapter, "# Copy\n\nOmbrix came. Ombrix\n\n");
  });
});
