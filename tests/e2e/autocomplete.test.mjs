// SPDX-License-Identifier: MIT
// AI autocompletion against the real native side and a fake maker's service: the mode chosen from the
// editor's AI button, a full-mode continuation shown as ghost text and kept with Tab, an agent draft
// streamed into the ghost text, and Tab with nothing offered changing nothing.

import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import { account, startFakeService } from "./fakeService.mjs";
import { waitForMark } from "./marks.mjs";
import * as workspace from "./workspace.mjs";

const OPENING = "The ferry left at dawn. Nobody waved.";

let service;
let devhost;
let browser;
let page;

const autocompleteRequests = () => service.requests.filter((request) => request.line === "POST /api/ai/autocomplete");
const ghost = () => page.locator("[data-inline-suggestion]");

/**
 * A new project with a chapter holding the opening line (after the paragraph `earlier`, if given), the mode
 * chosen from the toolbar's AI button.
 */
async function chapterInMode(projectName, modeLabel, earlier = null) {
  if (await page.isVisible("[data-screen=workspace]")) {
    await page.locator('[data-screen=workspace] > header button[title^="Projects"]').click();
    await page.waitForSelector("[data-screen=projects]");
  }
  await workspace.createProject(page, projectName);
  const chapterId = await workspace.addChapter(page, "Quay");
  const project = await workspace.currentProject(page);
  await workspace.chapterRow(page, "Quay").locator("[data-chapter-title]").click();
  await page.waitForSelector('[data-editor-document] .editor-input h1:has-text("Quay")');

  await page.locator('[data-testid=editor-toolbar] button[title^="AI Autocomplete"]').click();
  const settings = page.getByRole("dialog", { name: "Settings" });
  await settings.getByText(modeLabel, { exact: true }).click();
  await settings.locator("[data-settings-close]").click();
  await settings.waitFor({ state: "detached" });

  if (earlier !== null) await workspace.typeAtEnd(page, earlier);
  await workspace.typeAtEnd(page, OPENING);
  const file = join(project.path, "chapters", `${chapterId}.md`);
  const before = earlier === null ? "" : `${earlier}\n\n`;
  await workspace.fileBecomes(file, `# Quay\n\n${before}${OPENING}\n\n`);
  return file;
}

before(async () => {
  service = await startFakeService();
  devhost = await startDevhost({ BACKEND_URL: service.url });
  browser = await launchChromium();
  // The page talks to the fake at its own address, as a test build of the window is told to, so that the
  // agent's draft streams (a routed answer would reach the page only once it has ended); the shipped policy
  // does not name that address, the real window's test build does.
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, bypassCSP: true });
  await workspace.answerDocumentsFolder(context, devhost);
  await context.addInitScript(() => window.localStorage.setItem("vorlith-tour-completed", "true"));
  await context.addInitScript((url) => {
    window.__VORLITH_SERVICE_URL__ = url;
  }, service.url);
  page = await context.newPage();
  await workspace.signIn(page, devhost, account);
});

after(async () => {
  await browser?.close();
  await devhost?.stop();
  await service?.close();
  workspace.forgetStoredCredentials();
});

describe("AI autocompletion", () => {
  test("full mode: Ctrl+L shows ghost text that Tab keeps in the saved file", async () => {
    service.autocomplete.suggestions = [{ text: "Nobody waved. The gulls followed." }];
    const file = await chapterInMode("Ferry", "Full Ghostwriter");
    assert.match(await page.locator("[data-testid=editor-toolbar]").innerText(), /AI\s*\(Full\)/);

    await page.keyboard.press("Control+l");
    await ghost().waitFor();
    assert.equal(await ghost().innerText(), "The gulls followed.");
    assert.equal(await page.locator("[data-autocomplete-badge]").innerText(), "Tab to accept · Esc to dismiss");
    const [request] = autocompleteRequests().slice(-1);
    assert.equal(request.authorization, `Bearer ${[...service.tokens].at(-1)}`);
    assert.equal(request.body.contextText, `Quay\n\n${OPENING}`);
    assert.equal(request.body.chapterTitle, "Quay");

    await page.keyboard.press("Tab");
    await ghost().waitFor({ state: "detached" });
    await workspace.fileBecomes(file, `# Quay\n\n${OPENING}The gulls followed.\n\n`);
  });

  test("full mode: with a mark in an earlier paragraph the ghost text stays until Tab takes it", async () => {
    service.autocomplete.suggestions = [{ text: "The gulls followed." }];
    const file = await chapterInMode("Marked", "Full Ghostwriter", "Zarafel watched.");
    await waitForMark(page, "spelling", "Zarafel");

    await page.keyboard.press("Control+l");
    await ghost().waitFor();
    // A change of the text would have removed it by the second frame.
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    assert.equal(await ghost().innerText(), "The gulls followed.");
    await page.keyboard.press("Tab");
    await ghost().waitFor({ state: "detached" });
    await workspace.fileBecomes(file, `# Quay\n\nZarafel watched.\n\n${OPENING}The gulls followed.\n\n`);

    await page.keyboard.press("Control+l");
    await ghost().waitFor();
    await page.keyboard.type("!");
    await ghost().waitFor({ state: "detached" });
  });

  test("agent mode streams the draft into the ghost text as it arrives", async () => {
    service.autocomplete.draft = ["Mara found ", "the letter under the café's ", "loose board."];
    service.autocomplete.byteStep = 5;
    service.autocomplete.pauseMs = 40;
    const file = await chapterInMode("Letters", "Agent Mode");

    await page.keyboard.press("Control+l");
    const dialog = page.getByRole("dialog", { name: "Draft the next section" });
    await dialog.getByRole("textbox").fill("Mara finds the letter");
    await page.keyboard.press("Control+Enter");
    await dialog.waitFor({ state: "detached" });
    await page.locator("[data-autocomplete-badge=generating]").waitFor();
    await page.waitForFunction(() => {
      const text = document.querySelector("[data-inline-suggestion]")?.textContent ?? "";
      return text.length > 0 && text.length < "Mara found the letter under the café's loose board.".length;
    });
    await page.waitForFunction(
      () =>
        document.querySelector("[data-inline-suggestion]")?.textContent ===
        "Mara found the letter under the café's loose board.",
    );
    const [request] = autocompleteRequests().slice(-1);
    assert.match(request.body.systemPrompt, /^You are an AI writing agent/);
    assert.match(request.body.systemPrompt, /\nSPECIFIC INSTRUCTION: Mara finds the letter\n/);

    await page.keyboard.press("Tab");
    await workspace.fileBecomes(file, `# Quay\n\n${OPENING}Mara found the letter under the café's loose board.\n\n`);
  });

  test("plain Tab with nothing offered keeps the focus and inserts nothing", async () => {
    const file = await chapterInMode("Quiet", "Minimal Support");
    const before = autocompleteRequests().length;
    await page.keyboard.press("Tab");
    await page.keyboard.press("Tab");
    assert.ok(await page.evaluate(() => document.activeElement?.classList.contains("editor-input")));
    await page.keyboard.type("!");
    await workspace.fileBecomes(file, `# Quay\n\n${OPENING}!\n\n`);
    assert.equal(autocompleteRequests().length, before);
  });
});
