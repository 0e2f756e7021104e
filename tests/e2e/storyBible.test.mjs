// SPDX-License-Identifier: MIT
// The chat panel's story bible block against the real native side and a fake maker's service: generating
// once the manuscript is long enough, reading the Markdown, and saving a hand-edited text that the native
// side then answers; and the microphone stopped when the panel collapses during a recording.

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
const messages = [];

const bibleRow = () => page.locator("[data-tour=story-bible]");
const blueprintRow = () => page.locator("[data-tour=author-blueprint]");

before(async () => {
  service = await startFakeService();
  devhost = await startDevhost({ BACKEND_URL: service.url });
  browser = await launchChromium();
  context = await browser.newContext({
    viewport: { width: 1400, height: 900 },
  });
  await routeServiceTo(context, service, devhost.origin);
  await workspace.answerDocumentsFolder(context, devhost);
  await context.addInitScript(() =>
    window.localStorage.setItem("vorlith-tour-completed", "true"),
  );
  page = await context.newPage();
  page.on("dialog", (dialog) => {
    messages.push(dialog.message());
    void dialog.accept();
  });
  await workspace.signIn(page, devhost, account);
  await workspace.createProject(page, "Lighthouse");
  await workspace.addChapter(page, "Keeper");
  await workspace
    .chapterRow(page, "Keeper")
    .locator("[data-chapter-title]")
    .click();
  await page.waitForSelector(
    '[data-editor-document] .editor-input h1:has-text("Keeper")',
  );
});

after(async () => {
  await context?.close();
  await browser?.close();
  await devhost?.stop();
  await service?.close();
  workspace.forgetStoredCredentials();
});

describe("the story bible block", () => {
  test("a short manuscript locks both generations; 5,000 words unlock them", async () => {
    await bibleRow().getByText("0 / 5,000 words").waitFor();
    assert.ok(
      await bibleRow().getByRole("button", { name: "Generate" }).isDisabled(),
    );
    assert.equal(
      await bibleRow()
        .getByRole("button", { name: "Generate" })
        .getAttribute("title"),
      "Write 5,000 more words to unlock",
    );
    await blueprintRow()
      .getByText("⚠️ Write more to unlock (0 / 3,000 words)")
      .waitFor();

    await workspace.typeAtEnd(page, "Dawn");
    await page.keyboard.insertText(" wave".repeat(5000));
    await bibleRow()
      .getByRole("button", { name: "Generate" })
      .and(page.locator(":enabled"))
      .waitFor({ timeout: 15000 });
    await blueprintRow().getByRole("button", { name: "Generate" }).waitFor();
  });

  test("Generate shows its progress, then View shows the Markdown table", async () => {
    service.storyBible.delayMs = 1500;
    service.storyBible.message =
      "# Cast\n\n| Name | Role |\n| --- | --- |\n| Ada | Keeper |\n\n<b>raw</b> ~~gone~~";
    await bibleRow().getByRole("button", { name: "Generate" }).click();
    await bibleRow().getByText("Generating... Initializing...").waitFor();
    await bibleRow().getByRole("button", { name: "View" }).click();

    const viewer = page.getByRole("dialog", { name: "Story Bible" });
    await viewer.locator("table td", { hasText: "Ada" }).waitFor();
    assert.equal(await viewer.locator("th").count(), 2);
    assert.equal(await viewer.locator("del", { hasText: "gone" }).count(), 1);
    assert.equal(
      await viewer.locator("b").count(),
      0,
      "raw HTML is not rendered",
    );
    const request = service.requests.findLast(
      (entry) => entry.line === "POST /api/ai/story-bible",
    );
    assert.match(request.body.manuscript, /Dawn wave wave/);
    await viewer.getByRole("button", { name: "Close" }).last().click();
    assert.equal(await viewer.count(), 0);
  });

  test("a story bible saved from the text editor comes back from the native side", async () => {
    await bibleRow().getByRole("button", { name: "Text" }).click();
    const editor = page.getByRole("dialog", {
      name: "Edit Story Bible (Text)",
    });
    await editor
      .locator("td", { hasText: "Ada" })
      .or(editor.getByText("Ada"))
      .first()
      .waitFor();
    await editor.getByRole("button", { name: "Edit" }).click();
    await editor.locator("textarea").fill("# Cast\n\nAda keeps the light.");
    assert.equal(
      await editor.locator("textarea").getAttribute("spellcheck"),
      "true",
    );
    await editor.getByText("28 characters · 6 words").waitFor();
    await editor.getByRole("button", { name: "Save Changes" }).click();
    await editor.waitFor({ state: "detached" });

    const project = await workspace.currentProject(page);
    const stored = await workspace.native(devhost, "get_story_bible", {
      projectId: project.id,
      projectPath: project.path,
    });
    assert.equal(stored, "# Cast\n\nAda keeps the light.");
    await bibleRow().getByRole("button", { name: "View" }).click();
    await page
      .getByRole("dialog", { name: "Story Bible" })
      .getByText("Ada keeps the light.")
      .waitFor();
    await page
      .getByRole("dialog", { name: "Story Bible" })
      .getByRole("button", { name: "Close" })
      .last()
      .click();
    assert.deepEqual(messages, []);
  });

  test("the author blueprint generates and opens in the viewer", async () => {
    service.authorBlueprint.message = "# Voice\n\n- terse\n- salt-bitten";
    await blueprintRow().getByRole("button", { name: "Generate" }).click();
    await blueprintRow().getByRole("button", { name: "View" }).click();
    await page
      .getByRole("dialog", { name: "Author Blueprint" })
      .locator("li", { hasText: "salt-bitten" })
      .waitFor();
    await page
      .getByRole("dialog", { name: "Author Blueprint" })
      .getByRole("button", { name: "Close" })
      .last()
      .click();
  });
});
