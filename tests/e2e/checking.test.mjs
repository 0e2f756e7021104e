// SPDX-License-Identifier: MIT
// Checking while writing against the real native side: a typing fix reaches the chapter file, and a lint of
// the offline grammar check becomes a finding on exactly its characters, also after an emoji, and words of
// scripts the English dictionary does not cover are left unmarked.

import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import * as workspace from "./workspace.mjs";
import { waitUntil } from "./workspace.mjs";

let devhost;
let browser;
let context;
let page;

const row = (title) => workspace.chapterRow(page, title);

before(async () => {
  devhost = await startDevhost();
  browser = await launchChromium();
  context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await workspace.answerDocumentsFolder(context, devhost);
  page = await context.newPage();
  await workspace.openAsGuest(page, devhost);
  await workspace.createProject(page, "Saltmarsh");
  await workspace.addChapter(page, "Ebb");
});

after(async () => {
  await context?.close();
  await browser?.close();
  await devhost?.stop();
});

describe("checking while writing", () => {
  test('typing "teh " in a chapter saves "the "', async () => {
    const project = await workspace.currentProject(page);
    const file = join(project.path, "chapters", `${await row("Ebb").getAttribute("data-chapter-id")}.md`);
    await row("Ebb").locator("[data-chapter-title]").click();
    await page.waitForSelector('[data-editor-document] .editor-input h1:has-text("Ebb")');
    await page.locator(".editor-input h1").click();
    await page.keyboard.press("End");
    await page.keyboard.press("Enter");
    // The fix is the last change: nothing typed after it could carry it into the file instead.
    await page.keyboard.type("Low tide, teh ");
    const stored = "# Ebb\n\nLow tide, the \n\n";
    await waitUntil(() => readFileSync(file, "utf8") === stored, 10000).catch(() =>
      assert.equal(readFileSync(file, "utf8"), stored),
    );
    assert.equal(await page.locator(".editor-input p").last().textContent(), "Low tide, the ");
  });

  test("a vesker_check lint after an emoji lands on its own characters", async () => {
    const findings = await page.evaluate(async () => {
      const { withLocalLints } = await import("/assets/local-lints.js");
      const text = "\u{1F600} It was the 1990's.";
      const switches = { grammarCheckEnabled: true, advancedGrammarEnabled: true, locale: "en-US" };
      const merged = await withLocalLints(() => Promise.resolve([]), text, switches, {});
      return merged.map((finding) => ({ ...finding, covered: text.slice(finding.start, finding.end) }));
    });
    assert.deepEqual(
      findings.map(({ ruleId, start, end, text, covered, suggestions }) => [ruleId, start, end, text, covered, suggestions]),
      [["vesker:punctuation-DecadeApostrophe", 14, 20, "1990's", "1990's", ["1990s"]]],
    );
  });

  test("words of other scripts are no problems for the English dictionary, an English misspelling is", async () => {
    await workspace.addChapter(page, "Babel");
    await row("Babel").locator("[data-chapter-title]").click();
    await page.waitForSelector('[data-editor-document] .editor-input h1:has-text("Babel")');
    await page.locator(".editor-input h1").click();
    await page.keyboard.press("End");
    await page.keyboard.press("Enter");
    await page.keyboard.insertText("Привет, мир. مرحبا بالعالم. 我爱写作。こんにちは世界。 The wrold turns.");
    const toggle = page.getByTestId("problems-toggle");
    await waitUntil(async () => (await toggle.textContent()) === "Problems (1)", 10000).catch(async () =>
      assert.equal(await toggle.textContent(), "Problems (1)"),
    );
    await toggle.click();
    assert.match(await page.getByTestId("problems-line").textContent(), /^Spelling: wrold\b/);
  });
});
