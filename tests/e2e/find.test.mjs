// SPDX-License-Identifier: MIT
// Finding and replacing in a chapter, the project search with its jump into a scene, the chapter outline,
// and splitting and merging chapters, through the menu's events and the bar's keys against the real
// native side; the chapter files, the chapter list and the versions are read back from it.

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
let project;
/** Every message box and question the page showed, answered "Yes". */
const dialogs = [];
const ids = {};

const native = (command, args) => workspace.native(devhost, command, args);
const chapterFile = (id) => join(project.path, "chapters", `${id}.md`);
const bar = () => page.locator("[data-testid=find-bar]");
const counter = () => page.locator("[data-testid=find-counter]");
const queryField = () => page.getByPlaceholder("Find in chapter…");
const results = () => page.getByRole("region", { name: "Search manuscript" });

async function counterIs(text) {
  await waitUntil(async () => (await counter().textContent()) === text).catch(async () =>
    assert.equal(await counter().textContent(), text),
  );
}

/** Adds a chapter through the tree and gives its file `body` below the title heading. */
async function chapterWith(title, body) {
  const id = await workspace.addChapter(page, title);
  await native("save_chapter_content", { chapterId: id, projectPath: project.path, content: `# ${title}\n\n${body}` });
  ids[title] = id;
  return id;
}

async function openChapter(title) {
  await workspace.chapterRow(page, title).locator("[data-chapter-title]").click();
  await page.waitForSelector(`[data-editor-document="${ids[title]}"] .editor-input h1:has-text("${title}")`);
}

/** The text before the painted current match inside its run, and the match itself. */
function currentMatch() {
  return page.evaluate(() => {
    const [range] = [...(CSS.highlights.get("find-current") ?? [])];
    return range ? { before: range.startContainer.textContent.slice(0, range.startOffset), text: range.toString() } : null;
  });
}

async function chapterTitles() {
  const chapters = await native("get_chapters", { projectId: project.id, projectPath: project.path });
  return chapters.map((chapter) => chapter.title);
}

before(async () => {
  devhost = await startDevhost();
  browser = await launchChromium();
  context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await workspace.answerDocumentsFolder(context, devhost);
  await context.addInitScript(() => window.localStorage.setItem("vorlith-tour-completed", "true"));
  await context.route(/\/ipc\/plugin%3Adialog%7Cmessage$/, async (route) => {
    const args = route.request().postDataJSON();
    dialogs.push(args);
    await route.fulfill({ status: 200, contentType: "application/json", body: JSON.stringify(args.buttons ? "Yes" : null) });
  });
  page = await context.newPage();
  await workspace.openAsGuest(page, devhost);
  await workspace.createProject(page, "Lighthouse");
  project = await workspace.currentProject(page);
  await chapterWith(
    "Harbour",
    "The tide rose.\n\n## Night\n\nA tide, a tide.\n\n* * *\n\nLamps were lit one by one along the quay at dusk.\n\n",
  );
  await chapterWith("Lamps", `${"lamp ".repeat(600).trim()}\n\n`);
  await chapterWith("Beacon", "One beacon here.\n\n");
  await chapterWith("Voyage", "First one.\n\nSecond two.\n\nThird part here.\n\n");
  const scene = await native("create_scene", {
    chapterId: ids.Beacon,
    projectId: project.id,
    projectPath: project.path,
    title: "Far out",
  });
  ids.scene = scene.id;
  await native("save_scene_content", {
    sceneId: scene.id,
    projectPath: project.path,
    content: "The beacon burned.\n\nA second beacon, far out at sea.\n\n",
  });
});

after(async () => {
  await context?.close();
  await browser?.close();
  await devhost?.stop();
});

describe("find and replace", () => {
  test("the bar's keys move through the matches and Escape forgets the query", async () => {
    await openChapter("Harbour");
    await devhost.emit("menu:find");
    await queryField().waitFor();
    assert.ok(await queryField().evaluate((field) => field === document.activeElement), "the query field has the focus");
    await queryField().fill("tide");
    await counterIs("1 of 3");
    assert.deepEqual(await currentMatch(), { before: "The ", text: "tide" });
    const steps = [
      ["Enter", "2 of 3"],
      ["Control+g", "3 of 3"],
      ["Control+g", "1 of 3"],
      ["Shift+Enter", "3 of 3"],
      ["Control+Shift+G", "2 of 3"],
    ];
    for (const [key, expected] of steps) {
      await page.keyboard.press(key);
      await counterIs(expected);
    }
    assert.deepEqual(await currentMatch(), { before: "A ", text: "tide" });
    await page.keyboard.press("Escape");
    await bar().waitFor({ state: "detached" });
    await devhost.emit("menu:find");
    await queryField().waitFor();
    assert.equal(await queryField().inputValue(), "");
    await page.keyboard.press("Escape");
  });

  test("replace all does not loop on a replacement holding the query, and replace takes one", async () => {
    await devhost.emit("menu:find-replace");
    await queryField().fill("tide");
    await page.getByPlaceholder("Replace with…").fill("high tide");
    await page.getByRole("button", { name: "Replace all" }).click();
    await counterIs("1 of 3");
    await queryField().fill("high tide");
    await page.getByPlaceholder("Replace with…").fill("ebb");
    await page.getByRole("button", { name: "Replace", exact: true }).click();
    await counterIs("1 of 2");
    await devhost.emit("menu:save");
    await waitUntil(() => readFileSync(chapterFile(ids.Harbour), "utf8").includes("A high tide, a high tide."), 10000);
    assert.match(readFileSync(chapterFile(ids.Harbour), "utf8"), /^# Harbour\n\nThe ebb rose\.\n\n## Night\n\nA high tide/);
    await page.keyboard.press("Escape");
  });

  test("the outline lists headings and scenes and jumps to the filtered one", async () => {
    await devhost.emit("menu:chapter-outline");
    const outline = page.locator("[data-testid=chapter-outline]");
    await outline.getByRole("option").first().waitFor();
    assert.deepEqual(await outline.getByRole("option").allTextContents(), [
      "Harbour",
      "Night",
      "Scene 2 · Lamps were lit one by one along the…",
    ]);
    await page.keyboard.type("scene");
    await page.keyboard.press("Enter");
    await outline.waitFor({ state: "detached" });
    await page.keyboard.type("Then ");
    await waitUntil(async () => (await page.locator(".editor-input p").last().textContent()).startsWith("Then Lamps"));
  });
});

describe("project search", () => {
  test("lists at most 500 hits and says so", async () => {
    await devhost.emit("menu:find");
    await queryField().fill("lamp");
    await bar().getByRole("button", { name: "All chapters" }).click();
    await results().getByText("Showing the first 500 matches.").waitFor();
    await results().getByText("500 matches", { exact: true }).waitFor();
    assert.equal(await results().locator("[data-hit-group] button").count(), 500);
    await results().getByTitle("Close").click();
  });

  test("a hit in a scene opens the chapter, then the scene, on the occurrence its context shows", async () => {
    await queryField().fill("beacon");
    await bar().getByRole("button", { name: "All chapters" }).click();
    await results().getByText("4 matches").waitFor();
    const sceneGroup = results().locator(`[data-hit-group="${ids.scene}"]`);
    assert.equal(await sceneGroup.locator("div").first().textContent(), "Far out · 2");
    const hit = sceneGroup.getByRole("button").nth(1);
    assert.equal(await hit.textContent(), "…A second beacon, far out at sea.…");
    await hit.click();
    await page.waitForSelector(`[data-editor-document="${ids.scene}"]`);
    await counterIs("2 of 2");
    assert.deepEqual(await currentMatch(), { before: "A second ", text: "beacon" });
    await results().getByTitle("Close").click();
  });

  test("find in project over two paragraphs only opens the bar", async () => {
    await page.keyboard.press("Escape");
    await page.locator(".editor-input").click();
    await page.keyboard.press("Control+a");
    await devhost.emit("menu:find-in-project");
    await bar().waitFor();
    assert.equal(await queryField().inputValue(), "");
    await page.waitForTimeout(300);
    assert.equal(await results().count(), 0);
    await page.keyboard.press("Escape");
  });
});

describe("split and merge", () => {
  test("split puts a new chapter with the rest of the caret's paragraph right after the open one", async () => {
    await openChapter("Voyage");
    await page.locator(".editor-input p", { hasText: "Third part here." }).click();
    await page.keyboard.press("Home");
    for (let step = 0; step < "Third ".length; step += 1) await page.keyboard.press("ArrowRight");
    await devhost.emit("menu:split-chapter");
    await workspace.chapterRow(page, "Voyage (continued)").waitFor();
    assert.deepEqual(await chapterTitles(), ["Harbour", "Lamps", "Beacon", "Voyage", "Voyage (continued)"]);
    const created = (await native("get_chapters", { projectId: project.id, projectPath: project.path })).at(-1);
    ids["Voyage (continued)"] = created.id;
    assert.match(readFileSync(chapterFile(created.id), "utf8"), /^# Voyage \(continued\)\n\npart here\.\n*$/);
    await waitUntil(() => !readFileSync(chapterFile(ids.Voyage), "utf8").includes("part here"));
    assert.match(readFileSync(chapterFile(ids.Voyage), "utf8"), /^# Voyage\n\nFirst one\.\n\nSecond two\.\n\nThird/);
  });

  test("merge is refused when the next chapter has scenes", async () => {
    await openChapter("Lamps");
    dialogs.length = 0;
    await devhost.emit("menu:merge-next-chapter");
    await waitUntil(() => dialogs.length > 0);
    assert.deepEqual(dialogs, [
      { message: "The next chapter has scenes. Move or merge its scenes first.", kind: "info" },
    ]);
    assert.equal((await chapterTitles()).length, 5);
  });

  test("merge appends the next chapter behind a scene break after a version and removes it", async () => {
    await openChapter("Voyage");
    dialogs.length = 0;
    await devhost.emit("menu:merge-next-chapter");
    await workspace.chapterRow(page, "Voyage (continued)").waitFor({ state: "detached" });
    assert.equal(dialogs[0].title, "Merge chapters");
    assert.equal(
      dialogs[0].message,
      'Append "Voyage (continued)" to the end of "Voyage" and remove it as a separate chapter? A snapshot is saved first so you can undo this from Version History.',
    );
    assert.deepEqual(await chapterTitles(), ["Harbour", "Lamps", "Beacon", "Voyage"]);
    assert.match(
      readFileSync(chapterFile(ids.Voyage), "utf8"),
      /^# Voyage\n\nFirst one\.\n\nSecond two\.\n\nThird\S*\n\n\* \* \*\n\n# Voyage \(continued\)\n\npart here\.\n*$/,
    );
    const [version] = await native("get_versions", { projectId: project.id, projectPath: project.path });
    assert.equal(version.description, 'Before merging "Voyage (continued)"');
    assert.equal(version.author, "Vorlith");
    await page.locator(".editor-input h1", { hasText: "Voyage (continued)" }).waitFor();
  });
});

describe("case folding", () => {
  test("the bar and the project search find Greek and Turkish capitals as the small letters", async () => {
    await chapterWith("Phylax", "Ο φύλακας κοιμόταν.\n\n## ΦΎΛΑΚΑΣ ΤΗΣ ΝΎΧΤΑΣ\n\nİstanbul, istanbul.\n\n");
    await openChapter("Phylax");
    await devhost.emit("menu:find");
    for (const [query, expected] of [
      ["ΦΎΛΑΚΑΣ", "1 of 2"],
      ["φύλακας", "1 of 2"],
      ["istanbul", "1 of 2"],
      ["İSTANBUL", "1 of 2"],
      ["ıstanbul", "No matches"],
    ]) {
      await queryField().fill(query);
      await counterIs(expected);
    }

    for (const query of ["φύλακας", "ΦΎΛΑΚΑΣ"]) {
      await queryField().fill(query);
      await bar().getByRole("button", { name: "All chapters" }).click();
      await results().getByText("2 matches", { exact: true }).waitFor();
      assert.deepEqual(await results().locator(`[data-hit-group="${ids.Phylax}"] button mark`).allTextContents(), [
        "φύλακας",
        "ΦΎΛΑΚΑΣ",
      ]);
      await results().getByTitle("Close").click();
    }
    await page.keyboard.press("Escape");
  });
});
