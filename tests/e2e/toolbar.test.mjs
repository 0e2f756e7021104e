// SPDX-License-Identifier: MIT
// The editor's toolbar, writer's notes and paste against the real native side: what the writer does with
// the toolbar, the note buttons and the clipboard reaches the chapter's file.

import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import * as workspace from "./workspace.mjs";
import { native, waitUntil } from "./workspace.mjs";

let devhost;
let browser;
let context;
let page;
let project;
let chapterFile;

const toolbar = () => page.locator("[data-testid=editor-toolbar]");
const tool = (title) => toolbar().locator(`[title="${title}"]`);

/** Creates a chapter, opens it and makes its file the one `savedAs` reads. */
async function openNewChapter(title) {
  const chapterId = await workspace.addChapter(page, title);
  chapterFile = join(project.path, "chapters", `${chapterId}.md`);
  await workspace.chapterRow(page, title).locator("[data-chapter-title]").click();
  await page.waitForSelector(`.editor-input h1:has-text("${title}")`);
}

/** Saves at once and waits until the chapter's file holds `text`. */
async function savedAs(text) {
  await page.keyboard.press("Control+s");
  await workspace.fileBecomes(chapterFile, text);
}

before(async () => {
  devhost = await startDevhost();
  browser = await launchChromium();
  context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: devhost.origin });
  await workspace.answerDocumentsFolder(context, devhost);
  await context.addInitScript(() => window.localStorage.setItem("vorlith_auto_save_enabled", "false"));
  page = await context.newPage();
  await workspace.openAsGuest(page, devhost);
  await workspace.createProject(page, "Tidewater");
  project = await workspace.currentProject(page);
});

after(async () => {
  await context?.close();
  await browser?.close();
  await devhost?.stop();
});

describe("the editor toolbar", () => {
  test("inserts a scene break, formats, changes blocks and spacing", async () => {
    await openNewChapter("Ebb");
    await workspace.typeAtEnd(page, "Before the break");
    await tool("Insert scene break (---)").click();
    await page.keyboard.type("After the break");
    await savedAs("# Ebb\n\nBefore the break\n\n---\n\nAfter the break\n\n");

    await page.keyboard.press("Control+Shift+ArrowLeft");
    await tool("Bold (Cmd+B)").click();
    await waitUntil(async () => (await tool("Bold (Cmd+B)").getAttribute("aria-pressed")) === "true");
    await tool("Align center").click();
    assert.equal(await tool("Align center").getAttribute("aria-pressed"), "true");
    await savedAs("# Ebb\n\nBefore the break\n\n---\n\n[[align:center]]After the **break**\n\n");

    const blockType = page.locator('select[title="Block type"]');
    await blockType.selectOption({ label: "Heading 2" });
    await savedAs("# Ebb\n\nBefore the break\n\n---\n\n## After the **break**\n\n");
    await blockType.selectOption({ label: "Normal text" });
    await savedAs("# Ebb\n\nBefore the break\n\n---\n\n[[align:center]]After the **break**\n\n");
    await page.keyboard.press("Control+Home");
    await waitUntil(async () => (await blockType.inputValue()) === "h1");

    await page.locator('select[title="Line spacing"]').selectOption({ label: "Double" });
    await page.locator('select[title="Paragraph spacing"]').selectOption({ label: "No space" });
    const style = await page.locator("[data-editor-document]").getAttribute("style");
    assert.match(style, /--editor-line-height: 2;/);
    assert.match(style, /--editor-paragraph-spacing: 0pt;/);
    const stored = (key) => native(devhost, "get_preference", { projectId: project.id, projectPath: project.path, key });
    await waitUntil(async () => (await stored("editorLineHeight")) === "2");
    assert.equal(await stored("editorParagraphSpacing"), "0");
  });

  test("turns a paragraph into a note and shows the notes beside the text or hides them", async () => {
    await openNewChapter("Flood");
    assert.equal(await tool("Hide scaffold notes").count(), 0, "no notes switch without notes");
    await workspace.typeAtEnd(page, "Check the moon");
    await tool("Add a note").click();
    await tool("Save the note").click();
    await page.keyboard.type("Low water");
    await savedAs("# Flood\n\n📝 Check the moon\n\nLow water\n\n");
    const note = page.locator(".scaffold-note-wrapper");
    assert.ok(await note.isVisible());

    await tool("Split view: scaffold + writing").click();
    const column = page.locator("[data-testid=notes-column]");
    assert.equal(await column.locator("li").allInnerTexts().then((texts) => texts.join("|")), "Check the moon");
    assert.equal((await column.boundingBox()).width, 350);
    assert.ok(await note.isHidden(), "split view hides the notes in the text");

    await tool("Hide scaffold notes").click();
    assert.equal(await column.count(), 0, "hiding the notes ends split view");
    assert.ok(await note.isHidden());
    await tool("Show scaffold notes").click();
    assert.ok(await note.isVisible());
  });

  test("pastes web text with bold, italic and underline only, and Ctrl+Shift+V pastes plain text", async () => {
    await openNewChapter("Slack");
    await workspace.typeAtEnd(page, "");
    await page.locator(".editor-input").evaluate((input) => {
      const data = new DataTransfer();
      data.setData("text/html", "<h2>Big</h2><ul><li><b>bold</b> and <i>‘curly’</i></li></ul><script>x()</script>");
      data.setData("text/plain", "ignored");
      input.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    });
    await page.evaluate(() => navigator.clipboard.writeText("Plain “quoted”…\r\nSecond line"));
    await page.keyboard.press("Control+Shift+V");
    await savedAs("# Slack\n\nBig\n\n**bold** and *'curly'*\n\nPlain \"quoted\"...\n\nSecond line\n\n");
  });
});
