// SPDX-License-Identifier: MIT
// The publishing tab against the real native side: book metadata kept in the project (and an unreadable
// stored file never replaced unasked), and every export of the format manager and the top bar's menu
// writing the file it announces into the project's "exports" folder.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { basename, join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import * as workspace from "./workspace.mjs";

const SUCCESS = "Exported successfully to:\n";

let devhost;
let browser;
let page;
let project;
/** Every message and question box the page showed, in order. */
const messages = [];
/** The answer the next question boxes get. */
let confirmAnswer = true;
/** The path each export announced, by the entry's name. */
const exported = new Map();

const metadataFile = () => join(project.path, ".manuscript", "metadata.json");
const exportsDir = () => join(project.path, "exports");
const exportFiles = () => (existsSync(exportsDir()) ? readdirSync(exportsDir()).sort() : []);
const field = (demoId) => page.locator(`[data-demo-id=${demoId}]`);
const saveButton = () => field("metadata-save");

/** Waits for the next box after the `seen` first ones and answers its text. */
async function nextMessage(seen) {
  await workspace.waitUntil(() => messages.length > seen, 20000);
  return messages[seen];
}

async function openTool(id) {
  await page.locator("[data-testid=sidebar] button[data-tab=publishing]").click();
  await page.locator(`[data-testid=sidebar] button[data-tool-id=${id}]`).click();
  await page.waitForSelector(`[data-testid=publishing-view][data-publishing-tool=${id}]`);
}

/** Opens the metadata tool afresh, so it reads the stored file again. */
async function reopenMetadata() {
  await openTool("format-manager");
  await openTool("metadata");
}

/** Waits until the clock has passed into a new second, so the next export's time stamp is its own. */
async function nextSecond() {
  const second = Math.floor(Date.now() / 1000);
  await workspace.waitUntil(() => Math.floor(Date.now() / 1000) > second);
}

/**
 * Runs one export by `press`, and checks that it announced a path that exists, is one new file in the
 * exports folder and carries the project's name with underscores, `label` and `extension`.
 */
async function exportsOneFile(name, press, label, extension) {
  await nextSecond();
  const before = exportFiles();
  const seen = messages.length;
  await press();
  const message = await nextMessage(seen);
  assert.ok(message.startsWith(SUCCESS), `${name}: ${message}`);
  const path = message.slice(SUCCESS.length);
  assert.ok(existsSync(path), `${name}: ${path} exists`);
  const added = exportFiles().filter((file) => !before.includes(file));
  assert.deepEqual(added, [basename(path)], `${name} wrote one new file`);
  const pattern = new RegExp(`^Salt_Road_${label}\\d{8}_\\d{6}${extension.replace(".", "\\.")}$`);
  assert.match(basename(path), pattern);
  exported.set(name, path);
}

function pressCard(id) {
  return () => field(`format-export-${id}`).click();
}

function pressMenuEntry(label) {
  return async () => {
    await page.locator("[data-screen=workspace] > header button[title=Export]").hover();
    await page.getByRole("menuitem", { name: label, exact: true }).click();
  };
}

before(async () => {
  devhost = await startDevhost();
  browser = await launchChromium();
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await workspace.answerDocumentsFolder(context, devhost);
  await context.addInitScript(() => window.localStorage.setItem("vorlith-tour-completed", "true"));
  page = await context.newPage();
  page.on("dialog", (dialog) => {
    messages.push(dialog.message());
    void (dialog.type() === "confirm" && !confirmAnswer ? dialog.dismiss() : dialog.accept());
  });
  await workspace.openAsGuest(page, devhost);
  await workspace.createProject(page, "Salt Road");
  project = await workspace.currentProject(page);
  const chapterId = await workspace.addChapter(page, "Landfall");
  await workspace.native(devhost, "save_chapter_content", {
    chapterId,
    projectPath: project.path,
    content: "# Landfall\n\nThe ship came in under a white sky.\n\n",
  });
});

after(async () => {
  await browser?.close();
  await devhost?.stop();
});

describe("book metadata", () => {
  test("a stored file missing a key shows the load error, and a save asks before replacing it", async () => {
    const stored = { title: "Kept", subtitle: "", author: "", description: "", keywords: [], genre: "" };
    writeFileSync(metadataFile(), JSON.stringify(stored));
    const seen = messages.length;
    await openTool("metadata");
    assert.match(await nextMessage(seen), /^Failed to load metadata: Failed to parse metadata:/);
    assert.equal(await field("metadata-title").inputValue(), "Salt Road");

    confirmAnswer = false;
    await saveButton().click();
    assert.match(await nextMessage(seen + 1), /could not be read/);
    await workspace.waitUntil(async () => (await saveButton().isEnabled()) && messages.length === seen + 2);
    assert.deepEqual(JSON.parse(readFileSync(metadataFile(), "utf8")), stored, "a refused save stores nothing");

    confirmAnswer = true;
    await saveButton().click();
    assert.match(await nextMessage(seen + 2), /could not be read/);
    assert.equal(await nextMessage(seen + 3), "Metadata saved successfully!");
    const written = JSON.parse(readFileSync(metadataFile(), "utf8"));
    assert.equal(Object.keys(written).length, 16);
    assert.equal(written.title, "Salt Road");
  });

  test("a saved record reads back with its date, age rating and series number", async () => {
    await reopenMetadata();
    await field("metadata-author").fill("Mara Quill");
    await page.locator("input[type=date]").fill("2027-03-14");
    await page.getByRole("combobox").nth(2).selectOption("YoungAdult");
    await page.getByPlaceholder("Series Name").fill("Tidelands");
    await page.getByPlaceholder("1", { exact: true }).fill("2");
    const keyword = page.getByPlaceholder("Add keyword");
    await keyword.fill("  harbour ");
    await keyword.press("Enter");
    await keyword.fill("harbour");
    await keyword.press("Enter");
    const seen = messages.length;
    await saveButton().click();
    assert.equal(await nextMessage(seen), "Metadata saved successfully!");
    const written = JSON.parse(readFileSync(metadataFile(), "utf8"));
    assert.deepEqual(
      [written.publication_date, written.age_rating, written.series, written.series_number, written.keywords],
      ["2027-03-14", "YoungAdult", "Tidelands", "2", ["harbour"]],
    );

    await reopenMetadata();
    await workspace.waitUntil(async () => (await field("metadata-author").inputValue()) === "Mara Quill");
    assert.equal(await page.locator("input[type=date]").inputValue(), "2027-03-14");
    assert.equal(await page.getByRole("combobox").nth(2).inputValue(), "YoungAdult");
    assert.equal(await page.getByPlaceholder("1", { exact: true }).inputValue(), "2");
    assert.equal(messages.length, seen + 1, "the reload showed no box");
  });
});

describe("exports", () => {
  const cards = [
    ["kdp-paperback", "paperback_", ".pdf"],
    ["kdp-hardcover", "hardcover_", ".pdf"],
    ["epub", "", ".epub"],
    ["kobo", "", "_kobo.epub"],
    ["pdf-print", "print_", ".pdf"],
  ];
  for (const [id, label, extension] of cards) {
    test(`the "${id}" card writes the file it announces`, async () => {
      await openTool("format-manager");
      await exportsOneFile(id, pressCard(id), label, extension);
      const card = page.locator(`[data-target-id=${id}]`);
      assert.equal(await card.getAttribute("data-state"), "exported");
      assert.equal(await field(`format-export-${id}`).innerText(), "Export Again");
    });
  }

  // The manuscript layout is named apart from the plain document, so neither replaces the other.
  const entries = [
    ["Export as PDF", "", ".pdf"],
    ["Export as Word (.docx)", "", ".docx"],
    ["Word – Manuscript format", "manuscript_", ".docx"],
    ["Export for Pages (.rtf)", "", ".rtf"],
    ["Export as Markdown", "", ".md"],
    ["Export as Text", "", ".txt"],
    ["Export as EPUB", "", ".epub"],
  ];
  for (const [label, fileLabel, extension] of entries) {
    test(`the menu entry "${label}" writes the file it announces`, async () => {
      await exportsOneFile(label, pressMenuEntry(label), fileLabel, extension);
    });
  }

  test("the manuscript entry explains the format in its tooltip", async () => {
    await page.locator("[data-screen=workspace] > header button[title=Export]").hover();
    const title = await page.getByRole("menuitem", { name: "Word – Manuscript format" }).getAttribute("title");
    assert.match(title, /^Standard Manuscript Format for agents and editors: 12pt Times/);
  });

  test("the manuscript DOCX carries the author kept in the metadata", () => {
    const text = execFileSync("pandoc", ["-t", "plain", exported.get("Word – Manuscript format")], {
      encoding: "utf8",
    });
    assert.match(text, /Mara Quill/);
    assert.match(text, /The ship came in under a white sky\./);
  });

  test("EPUB then Kobo pressed together leave both files", async () => {
    await openTool("format-manager");
    await nextSecond();
    const seen = messages.length;
    // Both presses in one task of the page: the first export's message box, opening while the pointer pressed
    // the second card, would make the browser drop that press.
    await page.evaluate(() => {
      for (const id of ["epub", "kobo"]) document.querySelector(`[data-demo-id=format-export-${id}]`).click();
    });
    const first = await nextMessage(seen);
    const second = await nextMessage(seen + 1);
    const paths = [first, second].map((message) => {
      assert.ok(message.startsWith(SUCCESS), message);
      return message.slice(SUCCESS.length);
    });
    assert.equal(paths.filter((path) => path.endsWith("_kobo.epub")).length, 1);
    for (const path of paths) assert.ok(existsSync(path), `${path} exists`);
  });
});
