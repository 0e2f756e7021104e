// SPDX-License-Identifier: MIT
// A guest turns documents from a folder outside Documents into a new project through "Import / Open": a
// Word document and a text split at their headings, an RTF file read as clean text, an OpenDocument file
// that cannot be read becoming a placeholder chapter named in the report. Choosing a project among
// documents opens it instead.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, screenshotDir, startDevhost } from "./devhost.mjs";
import * as workspace from "./workspace.mjs";
import { waitUntil } from "./workspace.mjs";

let devhost;
let browser;
let page;
let folder;
/** The texts of the message boxes shown, in order. */
const shown = [];

const project = () => join(folder, "Out", "Harbour Book.manuscript");

/** Writes `markdown` and converts it with pandoc to `format` as `name`; the document's path. */
function pandocDocument(name, format, markdown) {
  const source = join(folder, `${name}.source.md`);
  writeFileSync(source, markdown);
  const target = join(folder, name);
  execFileSync("pandoc", ["-s", "-f", "markdown", "-t", format, source, "-o", target]);
  return target;
}

function chapterTitles() {
  return page.$$eval("[data-testid=chapter-list] [data-chapter-title]", (titles) =>
    titles.map((title) => title.textContent),
  );
}

/** The project's chapters in their stored order, each with the text of its file. */
async function chaptersOnDisk() {
  const opened = await workspace.native(devhost, "open_project", { path: project() });
  const chapters = await workspace.native(devhost, "get_chapters", {
    projectId: opened.id,
    projectPath: opened.path,
  });
  return chapters.map((chapter) => ({
    title: chapter.title,
    text: readFileSync(join(opened.path, chapter.file_path), "utf8"),
  }));
}

before(async () => {
  folder = mkdtempSync(join(tmpdir(), "vorlith-e2e-import-"));
  mkdirSync(join(folder, "Out"));
  devhost = await startDevhost();
  browser = await launchChromium();
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await workspace.answerDocumentsFolder(context, devhost);
  page = await context.newPage();
  // The devhost answers message boxes with the browser's own; the test reads and closes them.
  page.on("dialog", (dialog) => {
    shown.push(dialog.message());
    void dialog.accept();
  });
});

after(async () => {
  await browser?.close();
  await devhost?.stop();
  rmSync(folder, { recursive: true, force: true });
});

describe("importing documents", () => {
  test("makes a project whose chapters follow the documents and their headings", async () => {
    const documents = [
      pandocDocument(
        "ferry.docx",
        "docx",
        "# Chapter One\n\nThe ferry left at dawn.\n\n# Chapter Two\n\nIt came back with Zoë.\n",
      ),
      pandocDocument("storm.rtf", "rtf", "The storm came at *night*.\n\nNobody slept.\n"),
      join(folder, "harbour.txt"),
      pandocDocument("notes.odt", "odt", "Notes that cannot be read.\n"),
    ];
    writeFileSync(
      documents[2],
      "Before the harbour.\n\nChapter 1: Arrival\n  Lights on the water.  \n\n\nChapter 2 – Departure\nGulls.\n",
    );

    await workspace.openAsGuest(page, devhost);
    await devhost.queueDialogAnswer(documents);
    await devhost.queueDialogAnswer(join(folder, "Out"));
    await page.getByRole("button", { name: "Import / Open" }).click();
    const dialog = page.getByRole("dialog", { name: "Import Project" });
    await dialog.getByText("Files: ferry.docx, storm.rtf, harbour.txt, notes.odt").waitFor();
    const name = dialog.getByPlaceholder("My Novel");
    assert.equal(await name.inputValue(), "ferry");
    assert.ok(await name.evaluate((field) => field === document.activeElement));
    await page.screenshot({ path: join(screenshotDir, "import-dialog.png") });
    await name.fill("Harbour Book");
    await dialog.getByRole("button", { name: "Continue" }).click();

    await page.waitForSelector("[data-screen=workspace]");
    await waitUntil(() => shown.length === 1, 30000);
    assert.equal(
      shown[0],
      [
        'Project "Harbour Book" created!',
        "",
        "Imported 7 document(s) as chapters",
        "",
        "1 file(s) could not be fully extracted:",
        "  • notes.odt",
        "",
        "Please manually paste content into these chapters.",
      ].join("\n"),
    );
    const titles = ["Chapter One", "Chapter Two", "storm", "Prologue", "Chapter 1: Arrival"];
    titles.push("Chapter 2 – Departure", "notes");
    await waitUntil(async () => (await chapterTitles()).length === titles.length);
    assert.deepEqual(await chapterTitles(), titles);

    const chapters = await chaptersOnDisk();
    assert.deepEqual(
      chapters.map((chapter) => chapter.title),
      titles,
    );
    const text = Object.fromEntries(chapters.map((chapter) => [chapter.title, chapter.text]));
    assert.match(text["Chapter One"], /The ferry left at dawn\./);
    assert.doesNotMatch(text["Chapter One"], /Zoë/);
    assert.match(text["Chapter Two"], /It came back with Zoë\./);
    assert.match(text.storm, /The storm came at night\.[\s\S]*Nobody slept\./);
    assert.doesNotMatch(text.storm, /\\rtf|\\par|[{}]/);
    assert.match(text["Chapter 1: Arrival"], /\nLights on the water\.\n/);
    assert.match(text.Prologue, /Before the harbour\./);
    assert.match(text.notes, /\[Content from notes\.odt needs to be manually pasted here\]/);
    assert.equal((await workspace.currentProject(page)).path, project());
  });

  test("opens a project chosen among documents and imports nothing", async () => {
    await workspace.openAsGuest(page, devhost);
    await devhost.queueDialogAnswer([join(folder, "harbour.txt"), project()]);
    await page.getByRole("button", { name: "Import / Open" }).click();
    await page.waitForSelector("[data-screen=workspace]");
    await waitUntil(async () => (await chapterTitles()).length === 7);
    assert.equal(await page.getByRole("dialog", { name: "Import Project" }).count(), 0);
    assert.equal((await chaptersOnDisk()).length, 7);
    assert.equal(shown.length, 1);
  });
});
