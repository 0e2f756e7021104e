// SPDX-License-Identifier: MIT
// Selection AI against the real native side and a fake maker's service: a selected sentence rewritten,
// reviewed and applied in place although the writer typed elsewhere meanwhile, with a labelled revision
// kept; without a session nothing is sent.

import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import { account, modelPolicy, routeServiceTo, startFakeService } from "./fakeService.mjs";
import * as workspace from "./workspace.mjs";

const TIGHTEN =
  "Tighten the selection by cutting redundancy and sharpening prose while preserving meaning and voice. Return only the revised passage.";

let service;
let devhost;
let browser;

const suggestionRequests = () => service.requests.filter((request) => request.line === "POST /api/ai/ai-suggestion");

/** A page of its own browser context, its message boxes recorded in `alerts` and closed. */
async function newPage(alerts) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await routeServiceTo(context, service, devhost.origin);
  await workspace.answerDocumentsFolder(context, devhost);
  await context.addInitScript(() => window.localStorage.setItem("vorlith-tour-completed", "true"));
  const page = await context.newPage();
  page.on("dialog", (dialog) => {
    alerts.push(dialog.message());
    void dialog.accept();
  });
  return page;
}

/** Makes a project with one chapter holding `text`, opens the chapter and answers its file. */
async function chapterWith(page, projectName, text) {
  await workspace.createProject(page, projectName);
  const chapterId = await workspace.addChapter(page, "Quay");
  const project = await workspace.currentProject(page);
  await workspace.chapterRow(page, "Quay").locator("[data-chapter-title]").click();
  await page.waitForSelector('[data-editor-document] .editor-input h1:has-text("Quay")');
  await workspace.typeAtEnd(page, text);
  const file = join(project.path, "chapters", `${chapterId}.md`);
  await workspace.fileBecomes(file, `# Quay\n\n${text}\n\n`);
  return { project, chapterId, file };
}

/** Selects `text` in the writing area and waits for the selection toolbar. */
async function selectText(page, text) {
  await workspace.selectText(page, text);
  await page.locator("[data-selection-ai-toolbar]").waitFor();
}

before(async () => {
  service = await startFakeService();
  devhost = await startDevhost({ BACKEND_URL: service.url });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await devhost?.stop();
  await service?.close();
  workspace.forgetStoredCredentials();
});

describe("selection AI", () => {
  test("without a session the alert shows and nothing is sent", async () => {
    const alerts = [];
    const page = await newPage(alerts);
    await workspace.openAsGuest(page, devhost);
    await chapterWith(page, "Guest Shore", "The tide turned.");
    await selectText(page, "The tide turned.");
    await page.getByRole("button", { name: "Tighten" }).click();

    await workspace.waitUntil(() => alerts.length > 0);
    assert.deepEqual(alerts, ["Could not generate a suggestion. Try again."]);
    await page.locator("[data-selection-review]").waitFor({ state: "detached" });
    assert.equal(suggestionRequests().length, 0);
    await page.context().close();
  });

  test("a tightened sentence replaces the selected one after typing elsewhere, behind a revision", async () => {
    const alerts = [];
    const page = await newPage(alerts);
    await workspace.signIn(page, devhost, account);
    const sentence = "The sea was very grey and also quite grey indeed.";
    const { project, chapterId, file } = await chapterWith(page, "Harbour", `Dawn came. ${sentence} Gulls cried.`);

    service.suggestion.message = "\nThe sea was grey.\n";
    service.suggestion.pauseMs = 2000;
    await selectText(page, sentence);
    const [toolbarTop, selectionTop] = await page.evaluate(() => [
      document.querySelector("[data-selection-ai-toolbar]").getBoundingClientRect().top,
      window.getSelection().getRangeAt(0).getBoundingClientRect().top,
    ]);
    assert.equal(Math.round(selectionTop - toolbarTop), 44, "the toolbar sits 44 pixels above the selection");
    await page.getByRole("button", { name: "Tighten" }).click();
    await page.locator("[data-selection-review=loading]").getByText("Generating suggestion…").waitFor();
    await workspace.typeAtEnd(page, "Rain fell.");

    const review = page.locator("[data-selection-review=ready]");
    await review.waitFor({ timeout: 10000 });
    assert.equal(await review.locator("[data-review-before]").innerText(), sentence);
    assert.equal(await review.locator("[data-review-suggestion]").innerText(), "The sea was grey.");
    await review.getByRole("button", { name: "Apply" }).click();

    await workspace.fileBecomes(file, "# Quay\n\nDawn came. The sea was grey. Gulls cried.\n\nRain fell.\n\n");
    const [request, ...more] = suggestionRequests();
    assert.equal(more.length, 0);
    assert.deepEqual(
      { ...request.body, chapterContent: request.body.chapterContent.startsWith(`# Quay\n\nDawn came. ${sentence}`) },
      { selection: sentence, prompt: TIGHTEN, model: modelPolicy.defaults.text, chapterContent: true },
    );
    const snapshot = await workspace.labelledRevision(devhost, project, chapterId, "Before selection edit");
    assert.ok(snapshot.includes(sentence), snapshot);
    assert.deepEqual(alerts, []);
    await page.context().close();
  });
});
