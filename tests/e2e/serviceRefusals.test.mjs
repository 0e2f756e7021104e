// SPDX-License-Identifier: MIT
// What read aloud, translation and the book trailer show when the service refuses a request: the
// service's own `message`, else its `error`, never the HTTP client's "Request failed with status code …".

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import { account, routeServiceTo, startFakeService } from "./fakeService.mjs";
import * as workspace from "./workspace.mjs";

/** The refusal each request meets; a test may change it. */
const REFUSED = {
  "/api/ai/text-to-speech": { status: 404, body: { error: "Voice eve is not available." } },
  "/api/ai/translate": { status: 404, body: { error: "Translation into Spanish is not offered." } },
  "/api/ai/generate-video": { status: 503, body: { error: "Video generation is paused for maintenance." } },
};

let service;
let devhost;
let browser;
let page;

async function openTool(id) {
  await page.locator("[data-testid=sidebar] button[data-tab=publishing]").click();
  await page.locator(`[data-testid=sidebar] button[data-tool-id=${id}]`).click();
  await page.waitForSelector(`[data-testid=publishing-view][data-publishing-tool=${id}]`);
}

/** The error line of the open tool once it shows. */
async function shownError() {
  const line = page.locator("[data-testid=publishing-view] [role=alert]");
  await line.waitFor();
  return line.innerText();
}

before(async () => {
  service = await startFakeService();
  service.use((request, _body, response) => {
    const refusal = request.method === "POST" ? REFUSED[request.url] : undefined;
    if (!refusal) return false;
    response
      .writeHead(refusal.status, { "Access-Control-Allow-Origin": "*", "Content-Type": "application/json" })
      .end(JSON.stringify(refusal.body));
    return true;
  });
  devhost = await startDevhost({ BACKEND_URL: service.url });
  browser = await launchChromium();
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await routeServiceTo(context, service, devhost.origin);
  await workspace.answerDocumentsFolder(context, devhost);
  await context.addInitScript(() => window.localStorage.setItem("vorlith-tour-completed", "true"));
  page = await context.newPage();
  await workspace.signIn(page, devhost, account);
  await workspace.createProject(page, "Refusals");
  const project = await workspace.currentProject(page);
  const chapterId = await workspace.addChapter(page, "Landfall");
  await workspace.native(devhost, "save_chapter_content", {
    chapterId,
    projectPath: project.path,
    content: "# Landfall\n\nGulls cried over the quay.\n\n",
  });
});

after(async () => {
  await browser?.close();
  await devhost?.stop();
  await service?.close();
  workspace.forgetStoredCredentials();
});

describe("a refused service request", () => {
  test("read aloud shows the service's error, and its message when it gives one", async () => {
    await openTool("read-aloud");
    await page.locator("[data-testid=read-aloud] [data-item-id]").first().click();
    await page.getByText("Gulls cried over the quay.").waitFor();
    await page.getByRole("button", { name: "Generate Audio" }).click();
    assert.equal(await shownError(), "Voice eve is not available.");

    REFUSED["/api/ai/text-to-speech"] = {
      status: 402,
      body: { error: "INSUFFICIENT_CREDITS", message: "You have no credits left for narration." },
    };
    await page.getByRole("button", { name: "Generate Audio" }).click();
    await page.getByText("You have no credits left for narration.").waitFor();
  });

  test("translation shows the service's error", async () => {
    await openTool("translation");
    await page.locator("[data-testid=translation] [data-item-id]").first().click();
    await page.getByText("Gulls cried over the quay.").waitFor();
    await page.getByRole("button", { name: "Translate This Chapter" }).click();
    assert.equal(await shownError(), "Translation into Spanish is not offered.");
  });

  test("the book trailer shows the service's error", async () => {
    await openTool("book-trailer");
    await page.getByPlaceholder("Describe the scene you want to generate...").fill("A lighthouse at dusk");
    await page.getByRole("button", { name: "Generate 5s Clip" }).click();
    assert.equal(await shownError(), "Video generation is paused for maintenance.");
  });
});
