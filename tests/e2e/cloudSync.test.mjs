// SPDX-License-Identifier: MIT
// A signed-in writer's cloud road on the project screen: upload a project, download it into another folder,
// change the chapter on both copies, push one and then the other, and settle the conflict the second push
// reports by taking the cloud version.

import assert from "node:assert/strict";
import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, screenshotDir, startDevhost } from "./devhost.mjs";
import { cloudProjects } from "./fakes/cloudProjects.mjs";
import { account, routeServiceTo, startFakeService } from "./fakeService.mjs";
import * as workspace from "./workspace.mjs";
import { waitUntil } from "./workspace.mjs";

let devhost;
let browser;
let service;
let cloud;
let context;
let page;
const messages = [];

const native = (command, args) => workspace.native(devhost, command, args);

/** Waits for the next message box whose text includes `text`. */
async function messageShown(text) {
  await waitUntil(() => messages.some((message) => message.includes(text)), 10000);
  messages.length = 0;
}

const chapterFile = (project, chapter) => join(project.path, chapter.file_path);
/** The chapter's stored text with the heading the native side gives a new chapter. */
const arrivalText = (sentence) => `# Arrival\n\n${sentence}`;

before(async () => {
  devhost = await startDevhost();
  service = await startFakeService();
  cloud = cloudProjects({ authorize: (token) => service.tokens.has(token) });
  service.use(cloud.handle);
  browser = await launchChromium();
  mkdirSync(screenshotDir, { recursive: true });
  context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await routeServiceTo(context, service, devhost.origin);
  // The fake service's own preflight answer allows GET and POST only; the cloud routes also PUT and PATCH.
  await context.route(
    (url) => url.origin !== devhost.origin && url.pathname.startsWith("/api/projects"),
    async (route) => {
      if (route.request().method() !== "OPTIONS") return route.fallback();
      return route.fulfill({
        status: 204,
        headers: {
          "Access-Control-Allow-Origin": "*",
          "Access-Control-Allow-Headers": "Authorization, Content-Type",
          "Access-Control-Allow-Methods": "GET, POST, PUT, PATCH, DELETE, OPTIONS",
        },
      });
    },
  );
  await workspace.answerDocumentsFolder(context, devhost);
  page = await context.newPage();
  page.on("dialog", (dialog) => {
    messages.push(dialog.message());
    void dialog.accept();
  });
});

after(async () => {
  await context?.close();
  await browser?.close();
  await service?.close();
  await devhost?.stop();
  workspace.forgetStoredCredentials();
});

describe("cloud sync from the project screen", () => {
  let original;
  let arrival;

  before(async () => {
    const documents = workspace.documentsDir(devhost);
    mkdirSync(documents, { recursive: true });
    original = await native("create_project", { name: "Harbour", path: join(documents, "Harbour.manuscript") });
    arrival = await native("create_chapter_with_content", {
      projectId: original.id,
      projectPath: original.path,
      title: "Arrival",
      content: "The ship came in at dawn.",
      parentId: null,
    });
    await native("add_recent_project", { userId: account.user.id, name: original.name, path: original.path });
    await workspace.signIn(page, devhost, account);
  });

  test("uploads, downloads, pushes, and settles a conflict with the cloud version", async () => {
    const originalCard = page.locator(`[data-recent-path="${original.path}"]`);
    await originalCard.getByRole("button", { name: "Sync to cloud" }).click();
    await messageShown('"Harbour" has been synced to the cloud!');
    await originalCard.getByTitle("Synced to cloud").waitFor();
    const [cloudProject] = cloud.projects.values();
    assert.deepEqual(
      cloudProject.chapters.map((chapter) => [chapter.title, chapter.content]),
      [["Arrival", arrivalText("The ship came in at dawn.")]],
    );

    await page.getByRole("button", { name: "Cloud Projects" }).click();
    const copies = join(workspace.documentsDir(devhost), "Copies");
    mkdirSync(copies);
    await devhost.queueDialogAnswer(copies);
    await page.locator(`[data-cloud-project="${cloudProject.id}"]`).click();
    await messageShown('"Harbour" has been downloaded!');
    await page.waitForSelector("[data-screen=workspace]");
    const copy = await workspace.currentProject(page);
    assert.equal(copy.path, join(copies, "Harbour.manuscript"));
    const [copiedArrival] = await native("get_chapters", { projectId: copy.id, projectPath: copy.path });
    assert.equal(readFileSync(chapterFile(copy, copiedArrival), "utf8"), arrivalText("The ship came in at dawn."));

    // The copy's edit reaches the cloud first; the original's, made meanwhile, then meets it.
    await native("save_chapter_content", { chapterId: copiedArrival.id, projectPath: copy.path, content: arrivalText("The ship came in at dusk.") });
    await native("save_chapter_content", { chapterId: arrival.id, projectPath: original.path, content: arrivalText("The ship came in at noon.") });
    await page.getByTitle("Projects", { exact: true }).click();
    await page.locator("[data-testid=continue-writing]").getByRole("button", { name: "Push changes" }).click();
    await messageShown('"Harbour": 1 chapter(s) pushed');
    assert.equal(cloud.chaptersOf(cloudProject.id)[0].content, arrivalText("The ship came in at dusk."));

    await originalCard.getByRole("button", { name: "Push changes" }).click();
    const conflictDialog = page.getByRole("dialog", { name: "Sync conflicts" });
    await conflictDialog.waitFor();
    await page.waitForSelector("[data-screen=workspace]");
    await page.locator("[data-testid=conflict-local] del", { hasText: "noon" }).waitFor();
    await page.locator("[data-testid=conflict-cloud] ins", { hasText: "dusk" }).waitFor();
    assert.equal(cloud.chaptersOf(cloudProject.id)[0].content, arrivalText("The ship came in at dusk."));
    assert.equal(readFileSync(chapterFile(original, arrival), "utf8"), arrivalText("The ship came in at noon."));
    await page.screenshot({ path: join(screenshotDir, "cloud-sync-conflict.png") });

    await conflictDialog.getByRole("button", { name: "Use cloud version" }).click();
    await conflictDialog.waitFor({ state: "detached" });
    const versions = await native("get_versions", { projectId: original.id, projectPath: original.path });
    assert.ok(
      versions.some((version) => version.description === 'Before taking cloud version of "Arrival"'),
      "a version was taken before the cloud text",
    );
    assert.equal(readFileSync(chapterFile(original, arrival), "utf8"), arrivalText("The ship came in at dusk."));
  });
});
