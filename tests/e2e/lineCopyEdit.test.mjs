// SPDX-License-Identifier: MIT
// Line edit and copy edit against the real native side and a fake maker's service: a copy edit reviewed
// change by change inside the editor behind a labelled revision, then cancelled; a selection line edited
// sentence by sentence and applied behind its revision; a refused line edit leaves the chapter alone.

import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import { account, modelPolicy, routeServiceTo, startFakeService } from "./fakeService.mjs";
import * as workspace from "./workspace.mjs";

let service;
let devhost;
let browser;
let context;
let page;
let project;

const lastRequest = (line) => service.requests.findLast((request) => request.line === line);
const reviewBar = () => page.getByRole("region", { name: "Copy edit review" });
const position = () => reviewBar().locator("[data-copy-edit-position]").innerText();

/** Adds a chapter holding `text`, opens it and answers its id and file. */
async function chapterWith(title, text) {
  const chapterId = await workspace.addChapter(page, title);
  await workspace.chapterRow(page, title).locator("[data-chapter-title]").click();
  await page.waitForSelector(`[data-editor-document="${chapterId}"] .editor-input h1:has-text("${title}")`);
  await workspace.typeAtEnd(page, text);
  const file = join(project.path, "chapters", `${chapterId}.md`);
  await workspace.fileBecomes(file, `# ${title}\n\n${text}\n\n`);
  return { chapterId, file };
}

/** Selects `text` in the writing area and waits for the selection toolbar unless told not to. */
async function selectText(text, { toolbar = true } = {}) {
  await workspace.selectText(page, text);
  if (toolbar) await page.locator("[data-selection-ai-toolbar]").waitFor();
}

const revision = (chapterId, label) => workspace.labelledRevision(devhost, project, chapterId, label);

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
  await workspace.createProject(page, "Harbour Lights");
  project = await workspace.currentProject(page);
});

after(async () => {
  await context?.close();
  await browser?.close();
  await devhost?.stop();
  await service?.close();
  workspace.forgetStoredCredentials();
});

describe("line edit and copy edit", () => {
  test("a copy edit reviewed in the editor: one change taken and saved alone, then cancelled", async () => {
    const text = "The tide turned and the boats came home. The gulls cried.";
    const { chapterId, file } = await chapterWith("Quay", text);
    const original = `# Quay\n\n${text}\n\n`;
    service.copyEdit.message =
      "Here's the copy edited version:\n\n# Quay\n\nThe tide turned, and the boats came home. The gulls cried out.\n\n## Editorial Notes\n\n- Added a **comma**.";

    await page.locator('header button[title^="Copy Edit"]').click();
    const dialog = page.getByRole("dialog", { name: "Copy Edit - Chapter" });
    await dialog.getByText("Ready to Copy Edit").waitFor();
    await dialog.locator("[data-demo-id=copy-edit-start]").click();
    const results = dialog.locator("[data-demo-id=copy-edit-results]");
    await results.waitFor();
    assert.equal(await results.locator("[data-copy-edit-notes] strong").innerText(), "comma");
    const inserted = await results.locator("[data-copy-edit-diff] ins").allInnerTexts();
    assert.deepEqual([inserted.length, inserted[0]], [2, ","]);
    const sent = lastRequest("POST /api/ai/copy-edit").body;
    assert.deepEqual(sent, { locale: "en-US", model: modelPolicy.defaults.text, text: original });

    await dialog.getByRole("button", { name: "Review in editor" }).click();
    await dialog.waitFor({ state: "detached" });
    assert.equal(await position(), "Change 1 of 2");
    await reviewBar().getByRole("button", { name: "Next change" }).click();
    assert.equal(await position(), "Change 2 of 2");
    assert.match(await reviewBar().locator("[data-hunk-insert]").innerText(), /^ out/);
    await reviewBar().getByRole("button", { name: "Accept", exact: true }).click();
    await workspace.fileBecomes(file, original.replace("cried.", "cried out."));
    // The bar counts the changes left once the save has answered, which may be after the file is written.
    await workspace.waitUntil(async () => (await position()) === "Change 1 of 1").catch(async () =>
      assert.equal(await position(), "Change 1 of 1"),
    );
    assert.equal(await reviewBar().locator("[data-hunk-insert]").innerText(), ",");
    assert.equal(await revision(chapterId, "Before Copy Edit"), original);

    // The selection toolbar stays away while the review runs.
    await selectText("The gulls", { toolbar: false });
    await page.waitForTimeout(300);
    assert.equal(await page.locator("[data-selection-ai-toolbar]").count(), 0);

    await reviewBar().getByRole("button", { name: "Cancel" }).click();
    await reviewBar().waitFor({ state: "detached" });
    await workspace.fileBecomes(file, original);
  });

  test("a line edit of a selection: one rewrite accepted, applied and saved behind a revision", async () => {
    const text = "Dawn came. The sea was very grey and also quite grey. Gulls cried.";
    const { chapterId, file } = await chapterWith("Tide", text);
    service.lineEdit.message = `Here are the edits: ${JSON.stringify({
      edits: [
        {
          original: "The sea was very grey and also quite grey.",
          rewrite: "The sea was grey.",
          why: "Redundant",
        },
        { original: "Gulls cried.", rewrite: "Gulls wailed.", why: "Stronger verb" },
      ],
    })}`;
    const passage = "The sea was very grey and also quite grey. Gulls cried.";
    await selectText(passage);
    await page.keyboard.press("Control+Shift+L");

    const dialog = page.getByRole("dialog", { name: "Line Editing" });
    const cards = dialog.locator("[data-line-edit-card]");
    await cards.first().waitFor();
    assert.equal(await cards.count(), 2);
    const sent = lastRequest("POST /api/ai/line-edit").body;
    assert.deepEqual(
      [sent.text, sent.contextParagraph, sent.jsonFormat, sent.authorBlueprint, sent.instruction],
      [passage, text, true, null, null],
    );
    await cards.first().getByRole("button", { name: "Accept" }).click();
    await cards.nth(1).getByRole("button", { name: "Reject" }).click();
    assert.equal(
      await dialog.locator("[data-line-edit-counts]").innerText(),
      "1 accepted · 1 rejected · 0 pending",
    );
    await dialog.locator("[data-demo-id=line-edit-apply]").click();
    await dialog.waitFor({ state: "detached" });

    const before = `# Tide\n\n${text}\n\n`;
    await workspace.fileBecomes(file, "# Tide\n\nDawn came. The sea was grey. Gulls cried.\n\n");
    assert.equal(await revision(chapterId, "Before Line Edit"), before);
  });

  test("a refused line edit shows the dialog's failure and leaves the chapter as it was", async () => {
    const text = "Night fell over the quay.";
    const { file } = await chapterWith("Night", text);
    Object.assign(service.lineEdit, { status: 401, error: "Invalid token" });
    await selectText("Night fell");
    await page.locator('header button[title^="Line Edit"]').click();

    const dialog = page.getByRole("dialog", { name: "Line Editing" });
    const failure = dialog.getByRole("alert");
    await failure.waitFor();
    assert.match(await failure.innerText(), /^Failed to start line edit: /);
    assert.equal(await dialog.locator("[data-line-edit-card]").count(), 0);
    await dialog.getByRole("button", { name: "Cancel" }).click();
    await dialog.waitFor({ state: "detached" });
    assert.equal(readFileSync(file, "utf8"), `# Night\n\n${text}\n\n`);
  });
});
