// SPDX-License-Identifier: MIT
// The settings window against the real native side and a fake maker's service: a writer's five tabs, the AI
// instruction saved and read again, the autocompletion mode kept over a reload, logout saving a pending
// edit first; an administrator's eight tabs, a hidden model leaving the chat panel's list, and the update
// diagnostics against a newer published manifest; the tab row and the current theme's tick at two window
// sizes.

import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, screenshotDir, startDevhost } from "./devhost.mjs";
import { useSettingsRoutes, routeManifestTo } from "./fakes/settings.mjs";
import { account, routeServiceTo, startFakeService } from "./fakeService.mjs";
import * as workspace from "./workspace.mjs";

let devhost;
let browser;

const settingsWindow = (page) => page.getByRole("dialog", { name: "Settings" });
/** The window's tab labels, once it has loaded. */
async function tabNames(page) {
  await settingsWindow(page).getByRole("tab").first().waitFor();
  return settingsWindow(page).getByRole("tab").allInnerTexts();
}
const selectedTab = (page) => settingsWindow(page).getByRole("tab", { selected: true }).innerText();

async function closeSettings(page) {
  await settingsWindow(page).locator("[data-settings-close]").click();
  await settingsWindow(page).waitFor({ state: "detached" });
}

/** A page signed in at `service` on the project screen; message boxes are accepted and kept in `messages`. */
async function signedInPage(service, messages) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await routeServiceTo(context, service, devhost.origin);
  await routeManifestTo(context, service);
  await workspace.answerDocumentsFolder(context, devhost);
  await context.addInitScript(() => window.localStorage.setItem("vorlith-tour-completed", "true"));
  const page = await context.newPage();
  page.on("dialog", (dialog) => {
    messages.push(dialog.message());
    void dialog.accept();
  });
  await workspace.signIn(page, devhost, account);
  return page;
}

before(async () => {
  mkdirSync(screenshotDir, { recursive: true });
  devhost = await startDevhost();
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await devhost?.stop();
  workspace.forgetStoredCredentials();
});

describe("the settings window for a writer", () => {
  let service;
  let routes;
  let page;
  const messages = [];

  before(async () => {
    service = await startFakeService();
    routes = useSettingsRoutes(service);
    page = await signedInPage(service, messages);
  });

  after(() => service?.close());

  test("the project screen's button opens five tabs; the AI instruction is saved and read again", async () => {
    await page.locator("[data-screen=projects] button[title=Settings]").click();
    assert.deepEqual(await tabNames(page), ["General", "Appearance", "AI Behavior", "Autocomplete", "Shortcuts"]);
    assert.equal(await selectedTab(page), "General");
    assert.equal(await settingsWindow(page).locator("[data-account=signed-in]").innerText().then((text) => text.includes(account.email)), true);

    await settingsWindow(page).getByRole("tab", { name: "AI Behavior" }).click();
    const instruction = settingsWindow(page).getByRole("textbox", { name: "Custom AI Behavior Prompt" });
    await instruction.fill("Be blunt about pacing.");
    await settingsWindow(page).getByText("22 characters").waitFor();
    await workspace.nextMessage(messages, () => settingsWindow(page).getByRole("button", { name: "Save Prompt" }).click());
    assert.equal(messages.at(-1), "AI behavior prompt saved.");
    assert.equal(routes.aiBehavior.prompt, "Be blunt about pacing.");
    const saved = service.requests.findLast((request) => request.line === "POST /api/preferences/ai-behavior");
    assert.deepEqual(saved.body, { prompt: "Be blunt about pacing." });
    assert.equal(saved.authorization, `Bearer ${[...service.tokens].at(-1)}`);

    // Clear empties the field and stores nothing.
    await settingsWindow(page).getByRole("button", { name: "Clear" }).click();
    assert.equal(await instruction.inputValue(), "");
    assert.equal(routes.aiBehavior.prompt, "Be blunt about pacing.");

    await page.reload();
    await page.waitForSelector("[data-screen=projects][data-session=signed-in]");
    await page.locator("[data-screen=projects] button[title=Settings]").click();
    await settingsWindow(page).getByRole("tab", { name: "AI Behavior" }).click();
    await page.waitForFunction(
      () => document.querySelector("[aria-label='Custom AI Behavior Prompt']")?.value === "Be blunt about pacing.",
    );
    await closeSettings(page);
  });

  test("the editor's AI button opens the autocomplete tab; the mode survives a reload", async () => {
    await workspace.createProject(page, "Harbour");
    await workspace.addChapter(page, "Tide");
    await workspace.chapterRow(page, "Tide").locator("[data-chapter-title]").click();
    await page.locator('[data-testid=editor-toolbar] button[title^="AI Autocomplete"]').click();
    assert.equal(await selectedTab(page), "Autocomplete");
    await settingsWindow(page).getByText("Minimal Support", { exact: true }).click();
    await closeSettings(page);

    // The next ordinary opening starts on the first tab again.
    await page.locator('[data-screen=workspace] > header button[title="Settings"]').click();
    await settingsWindow(page).getByRole("tab", { name: "General", selected: true }).waitFor();
    await closeSettings(page);

    await page.reload();
    await page.waitForSelector("[data-screen=projects][data-session=signed-in]");
    await page.locator("[data-testid=continue-writing]").getByRole("button", { name: /Resume Writing/ }).click();
    await page.waitForSelector("[data-screen=workspace]");
    await workspace.chapterRow(page, "Tide").locator("[data-chapter-title]").click();
    assert.match(await page.locator("[data-testid=editor-toolbar]").innerText(), /AI\s*\(Min\)/);
    await page.locator('[data-testid=editor-toolbar] button[title^="AI Autocomplete"]').click();
    assert.equal(await settingsWindow(page).getByRole("radio", { name: /Minimal Support/ }).isChecked(), true);
    await closeSettings(page);
  });

  test("Logout saves the pending edit to its file before the page starts afresh", async () => {
    const project = await workspace.currentProject(page);
    const chapterId = await workspace.chapterRow(page, "Tide").getAttribute("data-chapter-id");
    await workspace.typeAtEnd(page, "Unsaved line.");
    // At once, before the autosave's pause is over.
    await page.locator('[data-screen=workspace] > header button[title="Settings"]').click();
    await settingsWindow(page).getByRole("button", { name: "Logout" }).click();
    await page.waitForSelector("[data-screen=welcome]");
    await workspace.fileBecomes(join(project.path, "chapters", `${chapterId}.md`), "# Tide\n\nUnsaved line.\n\n");
  });
});

describe("the settings window for an administrator", () => {
  let service;
  let routes;
  let page;

  before(async () => {
    service = await startFakeService({ ...account.user, isAdmin: true });
    routes = useSettingsRoutes(service);
    page = await signedInPage(service, []);
    await workspace.createProject(page, "Beacon");
  });

  after(() => service?.close());

  test("eight tabs; a model hidden on the models tab leaves the chat panel's list", async () => {
    const picker = page.locator("[data-model-picker]");
    await picker.locator("button").first().click();
    await picker.locator("ul").getByRole("button", { name: "DeepSeek Flash" }).waitFor();
    await picker.locator("button").first().click();

    await page.locator('[data-screen=workspace] > header button[title="Settings"]').click();
    assert.deepEqual(await tabNames(page), [
      "General",
      "Appearance",
      "AI Behavior",
      "Models",
      "Autocomplete",
      "Shortcuts",
      "Demo Mode",
      "Updates",
    ]);
    await settingsWindow(page).getByRole("tab", { name: "Models" }).click();
    await settingsWindow(page).getByRole("button", { name: "Hide DeepSeek Flash" }).click();
    await settingsWindow(page).getByText("1 model hidden from sidebar.").waitFor();
    assert.deepEqual(
      await page.evaluate(() => JSON.parse(window.localStorage.getItem("vorlith_disabled_models"))),
      ["deepseek-v4-flash"],
    );
    await closeSettings(page);

    await picker.locator("button").first().click();
    await picker.locator("ul").getByRole("button", { name: "Vorlith House" }).waitFor();
    assert.equal(await picker.locator("ul").getByRole("button", { name: "DeepSeek Flash" }).count(), 0);
    await picker.locator("button").first().click();
  });

  test("the updates tab shows a newer published version as an update", async () => {
    routes.manifest = { version: "0.2.0", build: 41, commit: "abcdef1234567", pub_date: "2026-12-01T10:00:00Z", platforms: {} };
    await page.locator('[data-screen=workspace] > header button[title="Settings"]').click();
    await settingsWindow(page).getByRole("tab", { name: "Updates" }).click();
    await settingsWindow(page).getByText("Update available — the auto-updater should offer it on launch.").waitFor();
    assert.equal(await settingsWindow(page).locator("[data-installed-version]").innerText(), "v0.1.2");
    assert.equal(await settingsWindow(page).locator("[data-published-version]").innerText(), "v0.2.0");
    await settingsWindow(page).getByText(/build 41 · commit abcdef1 · released/).waitFor();
    assert.match(routes.manifestQueries.at(-1), /^\?_=\d{13}$/);

    routes.manifest = { version: "0.1.2" };
    await settingsWindow(page).getByRole("button", { name: "Refresh" }).click();
    await settingsWindow(page).getByText("Up to date.").waitFor();
    await closeSettings(page);
  });

  test("at 1024×700 and 1400×900 the tabs stand in one row and the current theme's tick clears the miniature's lines", async () => {
    for (const [width, height] of [
      [1024, 700],
      [1400, 900],
    ]) {
      await page.setViewportSize({ width, height });
      await page.locator('[data-screen=workspace] > header button[title="Settings"]').click();
      const tops = await settingsWindow(page)
        .getByRole("tab")
        .evaluateAll((tabs) => tabs.map((tab) => Math.round(tab.getBoundingClientRect().top)));
      assert.equal(new Set(tops).size, 1, `tab tops at ${width}×${height}: ${tops}`);

      await settingsWindow(page).getByRole("tab", { name: "Appearance" }).click();
      const card = settingsWindow(page).locator("[data-theme-id][aria-pressed=true]");
      const placing = await card.evaluate((button) => {
        const box = (element) => element.getBoundingClientRect();
        const tick = box(button.querySelector("[data-current-theme-tick]"));
        const miniature = button.querySelector("[data-theme-miniature]");
        const lines = [...miniature.querySelectorAll("div")].filter((part) => part.children.length === 0).map(box);
        const inside = (outer, inner) =>
          inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top && inner.bottom <= outer.bottom;
        const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        return { inside: inside(box(miniature), tick), onLines: lines.filter((line) => overlaps(line, tick)).length };
      });
      assert.deepEqual(placing, { inside: true, onLines: 0 }, `${width}×${height}`);
      await settingsWindow(page).screenshot({ path: join(screenshotDir, `settings-appearance-${width}x${height}.png`) });
      await closeSettings(page);
    }
  });
});
