// SPDX-License-Identifier: MIT
// Translation and the book trailer against the real native side and a fake service that echoes
// translations and makes clips: a translation is kept per language and counted in the language switcher,
// the compiled book is written where the save dialog points and kept in the project, and trailer clips of
// both answer shapes are listed newest first.

import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import { routeVideoTo, translationRoutes, VIDEO_ORIGIN } from "./fakes/translation.mjs";
import { account, routeServiceTo, startFakeService } from "./fakeService.mjs";
import * as workspace from "./workspace.mjs";

let service;
let fake;
let devhost;
let browser;
let page;
let project;
const ids = {};

const native = (command, args) => workspace.native(devhost, command, args);
const preference = (key) => native("get_preference", { projectId: project.id, projectPath: project.path, key });
const item = (id) => page.locator(`[data-testid=translation] [data-item-id="${id}"]`);
const resultPane = () => page.getByTestId("translation-result-pane");
const languageSelect = () => page.locator("[data-demo-id=translation-language-select]");

async function openTool(id) {
  await page.locator("[data-testid=sidebar] button[data-tab=publishing]").click();
  await page.locator(`[data-testid=sidebar] button[data-tool-id=${id}]`).click();
  await page.waitForSelector(`[data-testid=publishing-view][data-publishing-tool=${id}]`);
}

/** Chooses the item, translates it into the chosen language and saves the translation. */
async function translateAndSave(id) {
  await item(id).click();
  await page.getByRole("button", { name: /^Translate This (Chapter|Scene)$/ }).click();
  await resultPane().getByText(/^\[\w\w\] /).waitFor();
  await page.getByRole("button", { name: "Save Translation" }).click();
  await page.getByRole("button", { name: "Saved!" }).waitFor();
}

before(async () => {
  service = await startFakeService();
  const routes = translationRoutes();
  fake = routes.translation;
  service.use(routes.handle);
  devhost = await startDevhost({ BACKEND_URL: service.url });
  browser = await launchChromium();
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await routeServiceTo(context, service, devhost.origin);
  await routeVideoTo(context, service);
  await workspace.answerDocumentsFolder(context, devhost);
  await context.addInitScript(() => window.localStorage.setItem("vorlith-tour-completed", "true"));
  page = await context.newPage();
  await workspace.signIn(page, devhost, account);
  await workspace.createProject(page, "Tidewater");
  project = await workspace.currentProject(page);
  const chapters = {
    landfall: ["Landfall", "# Landfall\n\n**Gulls** cried over the quay.\n\n📝 Check the tide tables\n\nIf a < b, the ship came in.\n\n"],
    harbour: ["Harbour", "# Harbour\n\nThe lamps were lit.\n\n"],
    openSea: ["Open Sea", "# Open Sea\n\nNo land in sight.\n\n"],
  };
  for (const [key, [title, content]] of Object.entries(chapters)) {
    ids[key] = await workspace.addChapter(page, title);
    await native("save_chapter_content", { chapterId: ids[key], projectPath: project.path, content });
  }
  const scene = await native("create_scene", {
    chapterId: ids.harbour,
    projectId: project.id,
    projectPath: project.path,
    title: "Night watch",
  });
  ids.scene = scene.id;
  await native("save_scene_content", { sceneId: scene.id, projectPath: project.path, content: "The watchman slept.\n\n" });
});

after(async () => {
  await browser?.close();
  await devhost?.stop();
  await service?.close();
  workspace.forgetStoredCredentials();
});

describe("translation", () => {
  test("a chapter's plain text is translated into Spanish, saved, and kept apart from French", async () => {
    await openTool("translation");
    assert.equal(await languageSelect().inputValue(), "es");
    await translateAndSave(ids.landfall);

    const request = fake.requests.at(-1);
    assert.deepEqual(
      { targetLanguage: request.targetLanguage, sourceLanguage: request.sourceLanguage },
      { targetLanguage: "Spanish", sourceLanguage: "English" },
    );
    for (const left of ["Landfall", "**", "📝", "tide tables"]) assert.ok(!request.text.includes(left), left);
    assert.ok(request.text.includes("If a < b, the ship came in."));
    assert.equal(await preference(`translation_es_${ids.landfall}`), `[es] ${request.text}`);
    assert.deepEqual(JSON.parse(await preference("translation_progress")), { es: [ids.landfall] });
    assert.equal(JSON.parse(await preference(`translation_meta_es_${ids.landfall}`)).langCode, "es");
    await page.getByText("1 of 3 chapters translated").waitFor();

    await languageSelect().selectOption("fr");
    await resultPane().getByText("Not yet translated").waitFor();
    await page.getByText("0 of 3 chapters translated").waitFor();
    await languageSelect().selectOption("es");
    await resultPane().getByText(`[es] ${request.text}`).waitFor();
    assert.equal(await page.getByText("Translated", { exact: true }).count(), 1);
  });

  test("a saved scene is listed but not counted; the compiled book is saved and kept in the project", async () => {
    await translateAndSave(ids.scene);
    await translateAndSave(ids.openSea);
    await page.getByText("2 of 3 chapters translated").waitFor();
    assert.deepEqual(JSON.parse(await preference("translation_progress")).es, [ids.landfall, ids.scene, ids.openSea]);

    const target = join(workspace.documentsDir(devhost), "Tidewater_Spanish.md");
    await devhost.queueDialogAnswer(target);
    await page.getByRole("button", { name: "Compile Translated Book" }).click();
    await page.getByText("Book compiled successfully!").waitFor();
    const book = await preference("compiled_book_es");
    const landfall = fake.requests[0].text;
    assert.equal(book, `# Landfall\n\n[es] ${landfall}\n\n---\n\n# Open Sea\n\n[es] No land in sight.`);
    await workspace.waitUntil(() => existsSync(target) && readFileSync(target, "utf8") === book, 10000);
  });

  test("the language switcher counts Spanish chapters and sends an untranslated language to the tool", async () => {
    await page.locator("[data-testid=sidebar] button[data-tab=chapters]").click();
    await page.locator('button[title^="Switch language"]').click();
    await page.getByRole("tab", { name: "Book Language" }).click();
    await page.getByRole("button", { name: /Español.*3 chapters/ }).waitFor();
    await page.getByRole("button", { name: /Français/ }).click();
    await page.waitForSelector("[data-testid=publishing-view][data-publishing-tool=translation]");
  });
});

describe("book trailer", () => {
  test("a finished clip and a polled job's clip are both listed, newest first", async () => {
    await openTool("book-trailer");
    await page.getByTitle("Ocean waves crashing at sunset, lone figure on a cliff").click();
    await page.getByRole("button", { name: "Generate 5s Clip" }).click();
    await page.getByTestId("trailer-clip").first().waitFor();
    assert.deepEqual(fake.videos.at(-1), {
      prompt: "Ocean waves crashing at sunset, lone figure on a cliff",
      duration: 5,
      aspectRatio: "16:9",
    });
    assert.deepEqual(fake.polls, []);

    fake.answerAs = "job";
    await page.getByPlaceholder("Describe the scene you want to generate...").fill("A lighthouse at dusk");
    await page.locator("select").filter({ hasText: "Widescreen" }).selectOption("9:16");
    await page.getByRole("button", { name: "Generate 5s Clip" }).click();
    await page.getByText("Video status: processing...").waitFor({ timeout: 12000 });
    await workspace.waitUntil(async () => (await page.getByTestId("trailer-clip").count()) === 2, 20000);
    assert.deepEqual(fake.polls, ["job-1", "job-1", "job-1"]);
    assert.equal(fake.videos.at(-1).aspectRatio, "9:16");
    const sources = await page.getByTestId("trailer-clip").evaluateAll((videos) => videos.map((video) => video.src));
    assert.deepEqual(sources, [`${VIDEO_ORIGIN}/video/clip.webm`, `${VIDEO_ORIGIN}/video/clip.mp4`]);
    assert.equal(await page.getByTestId("trailer-clip-cost").count(), 0);
    assert.equal(await page.getByRole("button", { name: "Generate 5s Clip" }).isEnabled(), true);
  });
});
