// SPDX-License-Identifier: MIT
// Read Aloud and the audiobook studio against the real native side and a fake service that speaks with
// espeak-ng: narrations saved in one tool show in the other, a scene's narration is kept under its own id
// while the progress counts chapters, the narrated text is the chapter's plain text, and a compiled
// audiobook is written byte for byte where the save dialog pointed.

import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import { audioRoutes, routeAudioTo } from "./fakes/audio.mjs";
import { account, routeServiceTo, startFakeService } from "./fakeService.mjs";
import * as workspace from "./workspace.mjs";

const LANDFALL = "# Landfall\n\n**Gulls** cried over [[c:k1]]the quay[[/c]].\n\n📝 Check the tide tables\n\nIf a < b and c > d, the ship came in.\n\n";

let service;
let audio;
let devhost;
let browser;
let page;
let project;
const ids = {};

const native = (command, args) => workspace.native(devhost, command, args);
const preference = (key) => native("get_preference", { projectId: project.id, projectPath: project.path, key });

async function openTool(id) {
  await page.locator("[data-testid=sidebar] button[data-tab=publishing]").click();
  await page.locator(`[data-testid=sidebar] button[data-tool-id=${id}]`).click();
  await page.waitForSelector(`[data-testid=publishing-view][data-publishing-tool=${id}]`);
}

/** In Read Aloud: chooses the item, generates its narration and saves it. */
async function narrateInReadAloud(id) {
  await page.locator(`[data-testid=read-aloud] [data-item-id="${id}"]`).click();
  await page.getByRole("button", { name: "Generate Audio" }).click();
  await page.getByText("Unsaved - click Save to keep this audio").waitFor();
  await page.getByRole("button", { name: "Save Audio" }).click();
  await page.getByRole("button", { name: "Saved!" }).waitFor();
}

const studioRow = (id) => page.locator(`[data-testid=audiobook-studio] [data-chapter-id="${id}"]`);
const readAloudItem = (id) => page.locator(`[data-testid=read-aloud] [data-item-id="${id}"]`);

before(async () => {
  service = await startFakeService();
  const routes = audioRoutes();
  audio = routes.audio;
  service.use(routes.handle);
  devhost = await startDevhost({ BACKEND_URL: service.url });
  browser = await launchChromium();
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await routeServiceTo(context, service, devhost.origin);
  await routeAudioTo(context, service);
  await workspace.answerDocumentsFolder(context, devhost);
  await context.addInitScript(() => window.localStorage.setItem("vorlith-tour-completed", "true"));
  page = await context.newPage();
  await workspace.signIn(page, devhost, account);
  await workspace.createProject(page, "Tidewater");
  project = await workspace.currentProject(page);
  ids.landfall = await workspace.addChapter(page, "Landfall");
  ids.harbour = await workspace.addChapter(page, "Harbour");
  await native("save_chapter_content", { chapterId: ids.landfall, projectPath: project.path, content: LANDFALL });
  await native("save_chapter_content", {
    chapterId: ids.harbour,
    projectPath: project.path,
    content: "# Harbour\n\nThe lamps were lit.\n\n",
  });
  const scene = await native("create_scene", {
    chapterId: ids.harbour,
    projectId: project.id,
    projectPath: project.path,
    title: "Night watch",
  });
  ids.scene = scene.id;
  await native("save_scene_content", {
    sceneId: scene.id,
    projectPath: project.path,
    content: "The watchman slept.\n\n",
  });
});

after(async () => {
  await browser?.close();
  await devhost?.stop();
  await service?.close();
  workspace.forgetStoredCredentials();
});

describe("read aloud and the audiobook studio", () => {
  test("Read Aloud narrates a chapter's plain text and keeps the narration", async () => {
    await openTool("read-aloud");
    const plain = (await native("get_manuscript_texts", { projectId: project.id, projectPath: project.path })).find(
      (entry) => entry.chapterId === ids.landfall && entry.sceneId === null,
    ).text;
    for (const spoken of ["#", "**", "[[c:", "📝", "tide tables"]) assert.ok(!plain.includes(spoken), spoken);
    assert.ok(plain.includes("If a < b and c > d, the ship came in."));

    await narrateInReadAloud(ids.landfall);
    const request = audio.speech.at(-1);
    assert.equal(request.text, plain.trim());
    assert.equal(request.feature, "read_aloud");
    assert.equal(request.voiceId, "eve");
    const meta = JSON.parse(await preference(`audio_meta_${ids.landfall}`));
    assert.equal(meta.audioUrl, "https://audio.vorlith-media.com/audio/1.mp3");
    assert.equal(meta.charCount, plain.trim().length);
    assert.equal(await page.getByTestId("audio-progress").textContent(), "1/2");
  });

  test("a scene's narration is kept under its id while the progress counts chapters only", async () => {
    await narrateInReadAloud(ids.scene);
    assert.equal(audio.speech.at(-1).text, "The watchman slept.");
    assert.equal(JSON.parse(await preference(`audio_meta_${ids.scene}`)).chapterId, ids.scene);
    assert.deepEqual(JSON.parse(await preference("audio_progress")), [ids.landfall, ids.scene]);
    assert.equal(await page.getByTestId("audio-progress").textContent(), "1/2");
    assert.equal(await readAloudItem(ids.harbour).getAttribute("data-narrated"), "false");
  });

  test("narrations cross between the tools: Read Aloud's in the studio, the studio's in Read Aloud", async () => {
    await openTool("audiobook-studio");
    await page.getByRole("button", { name: "Reload Chapters" }).click();
    await page.getByText("1 of 2 chapters narrated").waitFor();
    assert.equal(await studioRow(ids.landfall).getAttribute("data-narrated"), "true");
    assert.equal(await page.getByTestId("compile-section").count(), 0);

    await page.locator("[data-demo-id=audiobook-generate-1]").click();
    await page.getByText("2 of 2 chapters narrated").waitFor();
    assert.equal(audio.speech.at(-1).feature, "audiobook_production");
    assert.equal(audio.speech.at(-1).text, "Harbour\n\nThe lamps were lit.");

    await openTool("read-aloud");
    await page.getByTestId("audio-progress").filter({ hasText: "2/2" }).waitFor();
    assert.equal(await readAloudItem(ids.harbour).getAttribute("data-narrated"), "true");
  });

  test("a voice cloned from samples is chosen, and its form carries the name, description and files", async () => {
    await openTool("audiobook-studio");
    await page.getByRole("button", { name: "Clone Voice" }).click();
    await page.getByPlaceholder("Voice name").fill("Narrator");
    await page.getByPlaceholder("Description (optional)").fill("Low and slow");
    // Samples handed over as bytes: a file picked from disk reaches the routed request without its content.
    const samples = ["one", "two"].map((word) => ({
      name: `${word}.wav`,
      mimeType: "audio/wav",
      buffer: readFileSync(audio.sample(word, word)),
    }));
    await page.getByTestId("clone-voice-files").setInputFiles(samples);
    await page.getByText("2 file(s) selected").waitFor();
    await page.locator("[data-testid=clone-voice-panel] button", { hasText: "Clone Voice" }).click();
    await page.getByTestId("clone-voice-panel").waitFor({ state: "detached" });
    assert.deepEqual(audio.clones.at(-1), { name: "Narrator", description: "Low and slow", files: 2 });
    assert.equal(await page.locator("[data-demo-id=audiobook-voice-select]").inputValue(), "clone-1");
  });

  test("a compiled audiobook is saved byte for byte where the save dialog points", async () => {
    await page.getByTestId("compile-section").waitFor();
    await page.getByRole("button", { name: "Compile Audiobook" }).click();
    await page.getByText("Audiobook compiled successfully!").waitFor();
    assert.deepEqual(audio.combined.at(-1), {
      audioUrls: [1, 3].map((n) => `https://audio.vorlith-media.com/audio/${n}.mp3`),
      maxParts: 1,
    });
    assert.equal(await page.getByText("Full Audiobook", { exact: true }).count(), 1);
    const target = join(workspace.documentsDir(devhost), "Tidewater audiobook.mp3");
    await devhost.queueDialogAnswer(target);
    await page.getByRole("button", { name: "Download" }).click();
    await workspace.waitUntil(() => existsSync(target) && readFileSync(target).length > 0, 10000);
    await workspace.waitUntil(() => readFileSync(target).equals(audio.file("book-1.mp3")), 10000);
  });
});
