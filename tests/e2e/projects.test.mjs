// SPDX-License-Identifier: MIT
// A guest's road from the project screen to a project on disk: create it in Documents, build and reorder
// its chapter tree, find it again after a reload, lose a recent entry whose folder has gone, clear the
// recent list from the menu's dialog and read a failed update check in plain words.

import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, screenshotDir, startDevhost } from "./devhost.mjs";
import * as workspace from "./workspace.mjs";
import { waitUntil } from "./workspace.mjs";

let devhost;
let browser;
let context;
let page;

const native = (command, args) => workspace.native(devhost, command, args);
const documentsDir = () => workspace.documentsDir(devhost);
const openAsGuest = () => workspace.openAsGuest(page, devhost);
const createProject = (name) => workspace.createProject(page, name);
const currentProject = () => workspace.currentProject(page);

function chapterTitles() {
  return page.$$eval("[data-testid=chapter-list] [data-chapter-title]", (titles) =>
    titles.map((title) => title.textContent),
  );
}

async function addChapter(title) {
  const count = (await chapterTitles()).length;
  await page.getByRole("button", { name: "New Chapter" }).click();
  await page.getByPlaceholder("Chapter title...").fill(title);
  await page.keyboard.press("Enter");
  await waitUntil(async () => (await chapterTitles()).length === count + 1);
}

const row = (title) => workspace.chapterRow(page, title);

/** Drags a chapter by its handle onto the row of another, with the pointer, in small steps. */
async function dragChapter(title, ontoTitle) {
  const handle = await row(title).getByRole("button", { name: "Drag to reorder" }).boundingBox();
  const target = await row(ontoTitle).boundingBox();
  await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2);
  await page.mouse.down();
  await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2 + 12, { steps: 4 });
  await page.mouse.move(handle.x + handle.width / 2, target.y + target.height / 2 + 4, { steps: 12 });
  await page.mouse.up();
}

async function nativeChapterTitles(project) {
  const chapters = await native("get_chapters", { projectId: project.id, projectPath: project.path });
  return chapters.map((chapter) => chapter.title);
}

function recentPaths() {
  const file = join(devhost.home, ".morvex_data", "recent_projects_guest.json");
  return existsSync(file) ? JSON.parse(readFileSync(file, "utf8")).map((entry) => entry.path) : [];
}

before(async () => {
  devhost = await startDevhost();
  browser = await launchChromium();
  mkdirSync(screenshotDir, { recursive: true });
  context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await workspace.answerDocumentsFolder(context, devhost);
  page = await context.newPage();
  // Confirmation questions fall back to the browser's own box in the devhost; the guest answers yes.
  page.on("dialog", (dialog) => void dialog.accept());
});

after(async () => {
  await context?.close();
  await browser?.close();
  await devhost?.stop();
});

describe("a guest's project", () => {
  const folder = () => join(documentsDir(), "Harbour Lights.manuscript");

  test("is created in the Documents folder with its folders and database", async () => {
    await openAsGuest();
    assert.ok(await page.isVisible("text=No recent projects. Open or create projects to see them here."));
    await createProject("Harbour Lights");
    for (const sub of [
      "manuscript",
      "chapters/scenes",
      "research/characters",
      "research/locations",
      "research/notes",
      ".manuscript/cache",
      "exports",
      ".manuscript/project.db",
    ]) {
      assert.ok(existsSync(join(folder(), sub)), `${sub} is missing`);
    }
    const last = await currentProject();
    assert.equal(last.name, "Harbour Lights");
    assert.equal(last.path, folder());
    assert.deepEqual(recentPaths(), [folder()]);
    assert.equal(await page.textContent("[data-testid=chapters-panel] footer"), "Harbour Lights");
  });

  test("keeps chapters reordered by dragging, their scenes and colours across a reload", async () => {
    const project = await currentProject();
    for (const title of ["Arrival", "Storm", "Landfall"]) await addChapter(title);
    assert.deepEqual(await chapterTitles(), ["Arrival", "Storm", "Landfall"]);

    await dragChapter("Arrival", "Landfall");
    await waitUntil(async () => (await chapterTitles()).join() === "Storm,Landfall,Arrival");
    await waitUntil(async () => (await nativeChapterTitles(project)).join() === "Storm,Landfall,Arrival");

    // A drag starts only once the pointer has moved 8 pixels; the dragged row is drawn at half opacity.
    const handle = await row("Storm").getByRole("button", { name: "Drag to reorder" }).boundingBox();
    const [x, y] = [handle.x + handle.width / 2, handle.y + handle.height / 2];
    const dragged = () =>
      page.$$eval("[data-chapter-id]", (rows) => rows.filter((r) => r.style.opacity === "0.5").length);
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x, y + 6, { steps: 3 });
    assert.equal(await dragged(), 0);
    await page.mouse.move(x, y + 14, { steps: 3 });
    await waitUntil(async () => (await dragged()) === 1);
    await page.mouse.move(x, y, { steps: 3 });
    await page.mouse.up();
    assert.deepEqual(await chapterTitles(), ["Storm", "Landfall", "Arrival"]);

    // The keyboard drags too: pick up, one row up, drop.
    await row("Arrival").getByRole("button", { name: "Drag to reorder" }).focus();
    await page.keyboard.press("Space");
    await waitUntil(async () => (await dragged()) === 1);
    // The sortable measures the rows in the frames after the pick-up; an arrow before that moves nothing.
    await page.evaluate(
      () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
    );
    await page.keyboard.press("ArrowUp");
    // Drop only once the row above has made way: until then the drop target is still the row itself.
    await waitUntil(() =>
      row("Landfall").evaluate((element) => /translate3d\(0px, [1-9]/.test(element.style.transform)),
    );
    await page.keyboard.press("Space");
    await waitUntil(async () => (await nativeChapterTitles(project)).join() === "Storm,Arrival,Landfall");
    // The list settles after the drop animation, which can trail the saved order on a busy machine.
    await waitUntil(async () => (await chapterTitles()).join() === "Storm,Arrival,Landfall");

    await row("Storm").getByRole("button", { name: "Show scenes" }).click();
    await row("Storm").getByRole("button", { name: "Add Scene" }).click();
    await page.getByPlaceholder("Scene title...").fill("Night watch");
    await page.keyboard.press("Enter");
    await row("Storm").locator("[data-scene-id]", { hasText: "Night watch" }).waitFor();
    const [scene] = await native("get_scenes", {
      chapterId: await row("Storm").getAttribute("data-chapter-id"),
      projectPath: project.path,
    });
    assert.ok(existsSync(join(project.path, scene.file_path)));

    await row("Landfall").hover();
    await row("Landfall").getByRole("button", { name: "Set color" }).click();
    await page.getByRole("button", { name: "Blue" }).click();
    await waitUntil(async () => {
      const chapters = await native("get_chapters", { projectId: project.id, projectPath: project.path });
      return chapters.find((chapter) => chapter.title === "Landfall").color === "#3b82f6";
    });

    // The chosen chapter opens in the editor; what is typed reaches its file and its word count.
    await row("Arrival").locator("[data-chapter-title]").click();
    await page.waitForSelector("[data-chapter-id][data-active=true]");
    // Typing starts once the chapter's stored text is in the editor, which would otherwise replace it.
    await page.locator(".editor-input", { hasText: "Arrival" }).waitFor();
    const arrivalFile = join(
      project.path,
      "chapters",
      `${await row("Arrival").getAttribute("data-chapter-id")}.md`,
    );
    await page.locator(".editor-input").click();
    await page.keyboard.press("Control+End");
    await page.keyboard.press("Enter");
    await page.keyboard.type("The tide came in.");
    await waitUntil(
      () => readFileSync(arrivalFile, "utf8").startsWith("# Arrival\n\nThe tide came in."),
      10000,
    );
    await waitUntil(async () => !(await row("Arrival").textContent()).includes(" 0 words"));
    await page.screenshot({ path: join(screenshotDir, "workspace-chapter-tree.png") });

    await openAsGuest();
    assert.equal(await page.textContent("[data-testid=continue-writing] h2"), "Harbour Lights");
    await page.getByRole("button", { name: "Resume Writing →" }).click();
    await page.waitForSelector("[data-screen=workspace]");
    await waitUntil(async () => (await chapterTitles()).length === 3);
    assert.deepEqual(await chapterTitles(), ["Storm", "Arrival", "Landfall"]);
    await row("Storm").getByRole("button", { name: "Show scenes" }).click();
    await row("Storm").locator("[data-scene-id]", { hasText: "Night watch" }).waitFor();
  });

  test("bold, italic, underline, a line break and a scene break reach the file and load back the same", async () => {
    const project = await currentProject();
    const arrival = row("Arrival");
    const file = join(project.path, "chapters", `${await arrival.getAttribute("data-chapter-id")}.md`);
    await arrival.locator("[data-chapter-title]").click();
    await page.waitForSelector(".editor-input p");
    await page.locator(".editor-input p").last().click();
    await page.keyboard.press("Control+End");
    await page.keyboard.press("Enter");
    for (const [format, text] of [
      ["b", "bold"],
      ["i", "italic"],
      ["u", "under"],
    ]) {
      await page.keyboard.type(format === "b" ? "Plain " : " ");
      await page.keyboard.press(`Control+${format}`);
      await page.keyboard.type(text);
      await page.keyboard.press(`Control+${format}`);
    }
    await page.keyboard.press("Shift+Enter");
    await page.keyboard.type("next line");
    // The scene-break key as a US layout sends it: Shift turns the minus key's value into "_".
    await page.keyboard.press("Control+Shift+Minus");
    await page.keyboard.type("After");
    const stored =
      "# Arrival\n\nThe tide came in.\n\nPlain **bold** *italic* ++under++  \nnext line\n\n---\n\nAfter\n\n";
    // On a time-out the comparison shows what the file holds instead.
    await waitUntil(() => readFileSync(file, "utf8") === stored, 10000).catch(() =>
      assert.equal(readFileSync(file, "utf8"), stored),
    );
    const shown = await page.innerHTML(".editor-input");

    await openAsGuest();
    await page.getByRole("button", { name: "Resume Writing →" }).click();
    await page.waitForSelector("[data-screen=workspace]");
    await row("Arrival").locator("[data-chapter-title]").click();
    await page.waitForSelector(".editor-input .scene-break");
    assert.equal(await page.innerHTML(".editor-input"), shown);
    assert.equal(await page.getAttribute("button[data-dirty]", "data-dirty"), "false");
    assert.equal(readFileSync(file, "utf8"), stored);

    // Manuscript indentation: no space after paragraphs, a first-line indent except after a heading or a
    // scene break.
    const indents = await page.evaluate(() => {
      document.querySelector(".editor-container").classList.add("manuscript-indent");
      return [...document.querySelectorAll(".editor-input > p")].map(
        (p) => `${getComputedStyle(p).textIndent} ${getComputedStyle(p).marginBottom}`,
      );
    });
    const em = await page.evaluate(() =>
      parseFloat(getComputedStyle(document.querySelector(".editor-input")).fontSize),
    );
    assert.deepEqual(indents, ["0px 0px", `${2 * em}px 0px`, "0px 0px"]);
  });

  test("deleting a chapter after the question removes its file", async () => {
    const project = await currentProject();
    const chapterId = await row("Landfall").getAttribute("data-chapter-id");
    const file = join(project.path, "chapters", `${chapterId}.md`);
    assert.ok(existsSync(file));
    await row("Landfall").hover();
    await row("Landfall").getByRole("button", { name: "Delete chapter?" }).click();
    await waitUntil(async () => (await chapterTitles()).join() === "Storm,Arrival");
    assert.equal(existsSync(file), false);
    assert.deepEqual(await nativeChapterTitles(project), ["Storm", "Arrival"]);
  });

  test("a recent entry whose folder has gone leaves the list on its first click", async () => {
    await page.getByRole("button", { name: "Projects" }).click();
    await page.waitForSelector("[data-testid=project-view]");
    await createProject("Tide Tables");
    await page.getByRole("button", { name: "Projects" }).click();
    await page.waitForSelector("[data-testid=continue-writing]");
    assert.equal(await page.textContent("[data-testid=continue-writing] h2"), "Tide Tables");
    const card = page.locator(`[data-recent-path="${folder()}"]`);
    await card.waitFor();
    assert.equal(
      await page.locator("[data-recent-path]").count(),
      1,
      "the last project has only its own card",
    );
    await page.evaluate(() => Promise.all(document.getAnimations().map((animation) => animation.finished)));
    await page.screenshot({ path: join(screenshotDir, "project-screen.png") });

    rmSync(folder(), { recursive: true, force: true });
    await card.click();
    await card.waitFor({ state: "detached" });
    assert.ok(await page.isVisible("[data-testid=project-view]"));
    assert.deepEqual(recentPaths(), [join(documentsDir(), "Tide Tables.manuscript")]);
  });

  test("the menu's recent-projects dialog clears a guest's list, and a failed update check says what to do", async () => {
    assert.ok(recentPaths().length > 0, "the guest has recent projects");
    await devhost.emit("menu:open-recent");
    const dialog = page.getByRole("dialog", { name: "Recent Projects" });
    await dialog.locator("[data-recent-path]").first().waitFor();
    await dialog.getByRole("button", { name: "Clear All" }).click();
    await dialog.getByText("No recent projects", { exact: true }).waitFor();
    assert.deepEqual(recentPaths(), []);
    await dialog.getByRole("button", { name: "Close" }).click();

    // The devhost has no update server to ask.
    await devhost.emit("menu:check-updates");
    const card = page.locator("[data-update-status=error]");
    await card.waitFor();
    assert.equal(
      await card.locator("p").innerText(),
      "Update failed: Vorlith couldn't reach the update server. Check your internet connection and try again.",
    );
  });
});
