// SPDX-License-Identifier: MIT
// The developmental edit against the real native side and a fake maker's service: a chapter's letter is
// read as formatted text, kept in the project and found in the history, discussed with the AI editor;
// a stopped run still lands in the history, and a refused one shows its failure.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import { account, routeServiceTo, startFakeService } from "./fakeService.mjs";
import * as workspace from "./workspace.mjs";

let service;
let devhost;
let browser;
let context;
let page;
let project;

const dialog = () => page.getByRole("dialog", { name: "Developmental Edit" });
const screenShown = (name) => page.waitForSelector(`[data-dev-edit-screen=${name}]`);
const followUpInput = () => page.locator("[data-demo-id=dev-edit-followup-input]");

async function storedHistory() {
  return workspace.native(devhost, "get_dev_edit_history", { projectPath: project.path });
}

function lastRequest(line) {
  return service.requests.findLast((request) => request.line === line);
}

async function closeDialog() {
  await page.locator("[data-dev-edit-dismiss]").click();
  await dialog().waitFor({ state: "detached" });
}

before(async () => {
  service = await startFakeService();
  devhost = await startDevhost({ BACKEND_URL: service.url });
  browser = await launchChromium();
  context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await routeServiceTo(context, service, devhost.origin);
  await workspace.answerDocumentsFolder(context, devhost);
  await context.addInitScript(() => window.localStorage.setItem("vorlith-tour-completed", "true"));
  page = await context.newPage();
  await workspace.signIn(page, devhost, account);
  await workspace.createProject(page, "Lighthouse");
  await workspace.addChapter(page, "Lamp");
  project = await workspace.currentProject(page);
  await workspace.chapterRow(page, "Lamp").locator("[data-chapter-title]").click();
  await page.waitForSelector('[data-editor-document] .editor-input h1:has-text("Lamp")');
});

after(async () => {
  await context?.close();
  await browser?.close();
  await devhost?.stop();
  await service?.close();
  workspace.forgetStoredCredentials();
});

describe("the developmental edit", () => {
  test("the top bar opens it; a chapter's letter is read, kept in the history and discussed", async () => {
    Object.assign(service.devEdit, {
      message: "## Structure\n\n| Act | Note |\n| --- | --- |\n| One | brisk |\n\nThe **middle** sags.",
      tokensUsed: 3200,
      cost: 0.02,
    });
    await page.locator('header button[title^="Developmental Edit"]').click();
    await dialog().getByRole("button", { name: "Start Developmental Edit" }).click();

    await dialog().getByRole("heading", { name: "Lamp - Developmental Editing" }).waitFor();
    const letter = dialog().locator("[data-demo-id=dev-edit-results]");
    assert.equal(await letter.locator("td").nth(1).innerText(), "brisk");
    assert.equal(await letter.locator("strong").innerText(), "middle");
    assert.match(await dialog().locator("[data-dev-edit-usage]").innerText(), /^3200 tokens · /);
    const sent = lastRequest("POST /api/ai/developmental-edit").body;
    assert.equal(sent.scope, "chapter");
    assert.match(sent.content, /Lamp/);

    const [stored, ...others] = await storedHistory();
    assert.equal(others.length, 0);
    assert.deepEqual(
      [stored.scope, stored.chapter_title, stored.content],
      ["chapter", "Lamp", service.devEdit.message],
    );
    await dialog().getByRole("button", { name: "History", exact: true }).click();
    await screenShown("history");
    await dialog().locator(`[data-dev-edit-entry="${stored.id}"]`).click();
    await dialog().getByRole("button", { name: "Back to History" }).waitFor();

    Object.assign(service.followUp, { message: "Tighten **Act Two** first." });
    await followUpInput().fill("Where should I start?");
    await followUpInput().press("Enter");
    await dialog().locator("[data-dev-edit-message=assistant] strong", { hasText: "Act Two" }).waitFor();
    assert.equal(await dialog().locator("[data-dev-edit-message=user]").innerText(), "You\nWhere should I start?");
    const question = lastRequest("POST /api/ai/chat").body;
    assert.deepEqual(
      [question.stream, question.message, question.feature],
      [false, "Where should I start?", "dev_edit_follow_up"],
    );
    assert.ok(question.systemMessage.includes("The **middle** sags."), "the letter goes with the question");
    await closeDialog();
  });

  test("Ctrl+I opens it; Stop leaves a delayed run, whose stored letter shows in the history later", async () => {
    Object.assign(service.devEdit, { message: "Late letter", delayMs: 3000 });
    await page.evaluate(() => document.activeElement?.blur());
    await page.keyboard.press("Control+i");
    await dialog().getByRole("button", { name: "Full Manuscript" }).click();
    await dialog().getByRole("button", { name: "Start Developmental Edit" }).click();
    await dialog().getByText("Analyzing Your Manuscript").waitFor();
    await dialog().getByRole("button", { name: "Stop" }).click();
    await screenShown("start");
    await closeDialog();

    await workspace.waitUntil(async () => (await storedHistory()).length === 2, 10000);
    await page.keyboard.press("Control+i");
    await dialog().getByRole("button", { name: "View Past Edits (2)" }).click();
    const entries = dialog().locator("[data-dev-edit-entry]");
    assert.match(await entries.first().innerText(), /^Full Manuscript/);
    await entries.first().click();
    assert.equal(await dialog().locator("[data-demo-id=dev-edit-results]").innerText(), "Late letter");
    await closeDialog();
  });

  test("a refused run shows the service's reason and returns to the start screen", async () => {
    Object.assign(service.devEdit, { status: 429, error: "Rate limit exceeded", delayMs: 0 });
    await devhost.queueDialogAnswer(true);
    await page.locator('header button[title^="Developmental Edit"]').click();
    const messageBox = page.waitForRequest((request) => request.url().endsWith("/ipc/plugin%3Adialog%7Cmessage"));
    await dialog().getByRole("button", { name: "Start Developmental Edit" }).click();
    const shown = JSON.parse((await messageBox).postData());
    assert.equal(shown.message, "Developmental edit failed: Rate limit exceeded");
    await screenShown("start");
    await closeDialog();
  });
});
