// SPDX-License-Identifier: MIT
// The walk over the shell's controls: every top-bar control, sidebar tab, native menu event and
// window-wide shortcut, tried by an administrator with a chapter open. Each one either opens its screen
// or panel, or is pending: its screen is still to come, so it is shown disabled with a tooltip (when it
// is a button) and leaves the open chapter in view. The walk prints how many controls open their screen;
// as screens land, their controls move from the pending list to the other.

import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, root, startDevhost } from "./devhost.mjs";
import { account, routeServiceTo, startFakeService } from "./fakeService.mjs";
import * as workspace from "./workspace.mjs";
import { waitUntil } from "./workspace.mjs";

const DOCUMENTATION_URL = "https://vorlith.app/docs";
/** Menu actions run after the event's round trip; a pending one must still have changed nothing after this. */
const SETTLE_MS = 300;

let devhost;
let browser;
let service;
let context;
let page;
let project;
let chapterId;

const topBar = () => page.locator("[data-screen=workspace] > header");
const topBarButton = (title) => topBar().locator(`button[title^="${title}"]`);
const sidebarTab = (id) => page.locator(`[data-testid=sidebar] button[data-tab=${id}]`);
const modeButton = (label) => page.locator("[data-tour=mode-selector]").getByRole("button", { name: label });
const chapterFile = () => join(project.path, "chapters", `${chapterId}.md`);
const settle = () => new Promise((resolve) => setTimeout(resolve, SETTLE_MS));

async function openChapter() {
  await page.locator(`[data-chapter-id="${chapterId}"] [data-chapter-title]`).click();
  await page.waitForSelector(`[data-editor-document="${chapterId}"] .editor-input h1`);
}

/** Types `text` as a new paragraph at the end of the open chapter. */
async function typeParagraph(text) {
  await page.locator(".editor-input").click();
  await page.keyboard.press("Control+End");
  await page.keyboard.press("Enter");
  await page.keyboard.type(text);
}

/** The workspace still shows the open chapter in the chapters tab, with the sidebar and no dialog. */
async function assertChapterInView() {
  await settle();
  const shell = page.locator("[data-screen=workspace]");
  assert.equal(await shell.getAttribute("data-active-tab"), "chapters");
  assert.ok(await page.isVisible(`[data-editor-document="${chapterId}"] .editor-input`), "the chapter is in view");
  assert.ok(await page.isVisible("[data-testid=sidebar]"), "the sidebar is in view");
  assert.equal(await page.locator("[role=dialog]").count(), 0, "no dialog opened");
}

async function pressOutsideWritingArea(keys) {
  await page.evaluate(() => document.activeElement?.blur());
  await page.keyboard.press(keys);
}

async function bodyZoom() {
  return Number(await page.evaluate(() => document.body.style.zoom || "1"));
}

/** Waits for the page zoom to become `zoom`. */
function zoomBecomes(zoom) {
  return waitUntil(async () => Math.abs((await bodyZoom()) - zoom) < 1e-9);
}

async function resetZoom() {
  await devhost.emit("menu:reset-zoom");
  await zoomBecomes(1);
}

const lineEditDialog = () => page.getByRole("dialog", { name: "Line Editing" });
const copyEditDialog = () => page.getByRole("dialog", { name: "Copy Edit - Chapter" });

/** Selects the open chapter's heading, the passage a line edit works on. */
async function selectHeading() {
  await page.locator(".editor-input h1").first().selectText();
  await page.locator("[data-selection-ai-toolbar]").waitFor();
}

async function closeEditDialog(dialog) {
  await dialog.locator("[data-dialog-dismiss]").click();
  await dialog.waitFor({ state: "detached" });
}

function versionsPanelOpens(tab) {
  return page.waitForSelector(`[role=dialog][data-testid=version-control][data-tab=${tab}]`);
}

async function closeVersionsPanel() {
  await page.getByRole("dialog", { name: "Version Control" }).getByRole("button", { name: "Close" }).click();
  await page.locator("[data-testid=version-control]").waitFor({ state: "detached" });
}

const settingsWindow = () => page.getByRole("dialog", { name: "Settings" });

/** Waits for the settings window, showing the tab labelled `tab`. */
async function settingsOpensOn(tab) {
  await settingsWindow().getByRole("tab", { name: tab, selected: true }).waitFor();
}

async function closeSettingsWindow() {
  await settingsWindow().locator("[data-settings-close]").click();
  await settingsWindow().waitFor({ state: "detached" });
}

/** The top bar holds exactly the controls walked here; one that appears must join the walk. */
async function assertTopBarUnchanged() {
  assert.equal(await topBar().locator("button").count(), 10);
}

/**
 * Every control, in walking order. One that opens its screen or panel has `opened` (it waits for it) and
 * `back` (the way back to the open chapter); a pending one keeps the chapter in view.
 */
const WALK = [
  {
    name: 'top bar "Projects" closes the project to the project screen',
    act: () => topBarButton("Projects").click(),
    opened: () => page.waitForSelector("[data-testid=project-view]"),
  },
  {
    name: 'the project screen\'s "Settings" opens the settings window',
    act: () => page.locator("[data-screen=projects] button[title^=Settings]").click(),
    opened: () => settingsOpensOn("General"),
    back: closeSettingsWindow,
  },
  {
    name: 'menu "New Project" opens the create form on the project screen',
    menu: "menu:new-project",
    act: () => devhost.emit("menu:new-project"),
    opened: () => page.waitForSelector("[data-testid=create-project-form]"),
    back: () => page.getByRole("button", { name: "Cancel" }).click(),
  },
  {
    name: 'menu "Open Project" opens the chosen folder',
    menu: "menu:open-project",
    act: async () => {
      await devhost.queueDialogAnswer(project.path);
      await devhost.emit("menu:open-project");
    },
    opened: () => page.waitForSelector("[data-screen=workspace]"),
    back: openChapter,
  },
  {
    name: "the language switcher opens its panel",
    act: () => topBarButton("Switch language").click(),
    opened: () => page.getByRole("tab", { name: "App Language" }).waitFor(),
    back: () => topBarButton("Switch language").click(),
  },
  {
    name: 'the language switcher\'s "Translate Now" opens the translation tool in the publishing tab',
    act: async () => {
      await topBarButton("Switch language").click();
      await page.getByRole("tab", { name: "Book Language" }).click();
      await page.getByRole("button", { name: /Français/ }).click();
    },
    opened: () => page.waitForSelector("[data-testid=publishing-view][data-publishing-tool=translation]"),
    back: async () => {
      await page.keyboard.press("Escape");
      await sidebarTab("chapters").click();
    },
  },
  {
    name: "the administrator's view switch switches the view",
    act: () => topBarButton("Switch to User View").click(),
    opened: () => topBarButton("Switch to Admin View").waitFor(),
    back: () => topBarButton("Switch to Admin View").click(),
  },
  {
    name: 'top bar "Developmental Edit" opens the developmental edit',
    act: () => topBarButton("Developmental Edit").click(),
    opened: () => page.getByRole("dialog", { name: "Developmental Edit" }).waitFor(),
    back: () => page.locator("[data-dev-edit-dismiss]").click(),
  },
  {
    name: 'top bar "Copy Edit" opens the copy edit of the open chapter',
    act: () => topBarButton("Copy Edit").click(),
    opened: () => copyEditDialog().getByText("Ready to Copy Edit").waitFor(),
    back: () => closeEditDialog(copyEditDialog()),
  },
  {
    name: 'top bar "Line Edit" opens the line edit of the selection',
    act: async () => {
      await selectHeading();
      await topBarButton("Line Edit").click();
    },
    opened: () => lineEditDialog().waitFor(),
    back: () => closeEditDialog(lineEditDialog()),
  },
  {
    name: 'top bar "Versions" opens the versions panel on its edit history',
    act: () => topBarButton("Versions").click(),
    opened: () => versionsPanelOpens("revisions"),
    back: closeVersionsPanel,
  },
  {
    name: 'top bar "Settings" opens the settings window',
    act: () => topBarButton("Settings").click(),
    opened: () => settingsOpensOn("General"),
    back: closeSettingsWindow,
  },
  {
    name: "the top bar's word goal widget opens the writing goals",
    act: () => topBarButton("Writing Goals").click(),
    opened: () => page.getByRole("dialog", { name: "Writing Goals" }).waitFor(),
    back: () => topBarButton("Writing Goals").click(),
  },
  {
    name: "the top bar's export menu opens on hover",
    act: async () => {
      await assertTopBarUnchanged();
      await topBarButton("Export").hover();
    },
    opened: () => page.getByRole("menu", { name: "Export" }).waitFor(),
    back: async () => {
      await page.mouse.move(700, 600);
      await page.getByRole("menu", { name: "Export" }).waitFor({ state: "detached" });
    },
  },
  {
    name: 'the editor toolbar\'s "AI" button opens the settings window on its autocompletion tab',
    act: () => page.locator('[data-testid=editor-toolbar] button[title^="AI Autocomplete"]').click(),
    opened: () => settingsOpensOn("Autocomplete"),
    back: closeSettingsWindow,
  },
  {
    name: "the search tab opens the search panel",
    act: () => sidebarTab("search").click(),
    opened: () => page.waitForSelector("[data-testid=search-panel]"),
    back: () => sidebarTab("chapters").click(),
  },
  {
    name: "the chapters tab opens the chapter tree",
    act: async () => {
      await sidebarTab("search").click();
      await sidebarTab("chapters").click();
    },
    opened: () => page.waitForSelector("[data-testid=chapters-panel]"),
  },
  {
    name: "the planning tab opens the planning tools",
    act: () => sidebarTab("planning").click(),
    opened: () => page.waitForSelector("[data-testid=planning-view]"),
    back: () => sidebarTab("chapters").click(),
  },
  {
    name: "the query tab opens the querying tools",
    act: () => sidebarTab("query").click(),
    opened: () => page.waitForSelector("[data-testid=query-hub][data-query-tool=query-letter]"),
    back: () => sidebarTab("chapters").click(),
  },
  {
    name: "the publishing tab opens the publishing tools",
    act: () => sidebarTab("publishing").click(),
    opened: () => page.waitForSelector("[data-testid=publishing-view]"),
    back: () => sidebarTab("chapters").click(),
  },
  {
    name: 'menu "Open Recent" opens the recent projects',
    menu: "menu:open-recent",
    act: () => devhost.emit("menu:open-recent"),
    opened: () => page.getByRole("dialog", { name: "Recent Projects" }).waitFor(),
    back: () => page.getByRole("dialog", { name: "Recent Projects" }).getByTitle("Close").click(),
  },
  {
    name: 'menu "Proofread Aloud" reads the caret\'s paragraph aloud',
    menu: "menu:proofread-aloud",
    act: async () => {
      await typeParagraph("Read this aloud.");
      await devhost.emit("menu:proofread-aloud");
    },
    opened: () => waitUntil(() => page.evaluate(() => window.__spoken.includes("Read this aloud."))),
  },
  ...["menu:save", "menu:save-all"].map((menu) => ({
    name: `"${menu}" saves the open chapter at once`,
    menu,
    act: async () => {
      await typeParagraph(`Saved by ${menu}`);
      await devhost.emit(menu);
    },
    opened: () => waitUntil(() => readFileSync(chapterFile(), "utf8").includes(`Saved by ${menu}`)),
  })),
  {
    name: 'menu "Close File" closes the chapter',
    menu: "menu:close-file",
    act: () => devhost.emit("menu:close-file"),
    opened: () => page.getByText("No chapter selected").waitFor(),
    back: openChapter,
  },
  {
    name: 'menu "Toggle Comments" switches to comments mode',
    menu: "menu:toggle-comments",
    act: () => devhost.emit("menu:toggle-comments"),
    opened: () => waitUntil(async () => (await modeButton("Comments").getAttribute("aria-pressed")) === "true"),
    back: () => modeButton("Editing").click(),
  },
  {
    name: 'menu "Focus Mode" hides the sidebars',
    menu: "menu:focus-mode",
    act: () => devhost.emit("menu:focus-mode"),
    opened: () => page.waitForSelector("[data-testid=sidebar]", { state: "detached" }),
    back: () => devhost.emit("menu:focus-mode"),
  },
  {
    name: 'menu "Zoom In" zooms the page in',
    menu: "menu:zoom-in",
    act: () => devhost.emit("menu:zoom-in"),
    opened: () => zoomBecomes(1.1),
    back: resetZoom,
  },
  {
    name: 'menu "Zoom Out" zooms the page out',
    menu: "menu:zoom-out",
    act: () => devhost.emit("menu:zoom-out"),
    opened: () => zoomBecomes(0.9),
    back: resetZoom,
  },
  {
    name: 'menu "Reset Zoom" brings the zoom back to 1',
    menu: "menu:reset-zoom",
    act: async () => {
      await devhost.emit("menu:zoom-in");
      await zoomBecomes(1.1);
      await devhost.emit("menu:reset-zoom");
    },
    opened: () => zoomBecomes(1),
  },
  {
    name: 'menu "Documentation" opens the documentation page',
    menu: "menu:documentation",
    act: () => devhost.emit("menu:documentation"),
    opened: () => waitUntil(async () => (await devhost.openedUrls()).includes(DOCUMENTATION_URL)),
  },
  ...[
    ["menu:find", "Find", "Find in chapter…"],
    ["menu:find-replace", "Find and Replace", "Replace with…"],
    ["menu:find-in-project", "Find in Project (without a selection)", "Find in chapter…"],
  ].map(([menu, label, placeholder]) => ({
    name: `menu "${label}" opens the find bar`,
    menu,
    act: () => devhost.emit(menu),
    opened: () => page.getByPlaceholder(placeholder).waitFor(),
    back: async () => {
      await page.keyboard.press("Escape");
      await page.locator("[data-testid=find-bar]").waitFor({ state: "detached" });
    },
  })),
  {
    name: 'menu "Check Manuscript" opens the manuscript report',
    menu: "menu:check-manuscript",
    act: () => devhost.emit("menu:check-manuscript"),
    opened: () => page.locator("[data-dialog=manuscript-report]").getByText(/across \d+ chapters and scenes/).waitFor(),
    back: async () => {
      await page.locator("[data-dialog=manuscript-report] [data-dialog-dismiss]").click();
      await page.locator("[data-dialog=manuscript-report]").waitFor({ state: "detached" });
    },
  },
  {
    name: 'menu "Chapter Outline" opens the outline',
    menu: "menu:chapter-outline",
    act: () => devhost.emit("menu:chapter-outline"),
    opened: () => page.getByPlaceholder("Go to heading or scene…").waitFor(),
    back: async () => {
      await page.keyboard.press("Escape");
      await page.locator("[data-testid=chapter-outline]").waitFor({ state: "detached" });
    },
  },
  {
    name: 'menu "Split Chapter" moves the text after the caret into a new chapter',
    menu: "menu:split-chapter",
    act: async () => {
      await typeParagraph("Split here.");
      await page.keyboard.press("Home");
      await devhost.emit("menu:split-chapter");
    },
    opened: () => workspace.chapterRow(page, "North (continued)").waitFor(),
  },
  {
    name: 'menu "Merge with Next Chapter" merges the next chapter back',
    menu: "menu:merge-next-chapter",
    act: async () => {
      await devhost.queueDialogAnswer(true);
      await devhost.emit("menu:merge-next-chapter");
    },
    opened: () => workspace.chapterRow(page, "North (continued)").waitFor({ state: "detached" }),
  },
  ...[
    ["menu:story-bible", "the planning tools", "mindmap"],
    ["menu:character-database", "the character database", "characters"],
    ["menu:timeline", "the timeline", "timeline"],
    ["menu:world-building", "world building", "world"],
  ].map(([menu, screen, view]) => ({
    name: `"${menu}" opens ${screen} in the planning tab`,
    menu,
    act: async () => {
      // From the chapters tab, with the planning tab last left on the mind map.
      await workspace.openPlanningView(page, "mindmap");
      await sidebarTab("chapters").click();
      await devhost.emit(menu);
    },
    opened: () => page.waitForSelector(`[data-testid=planning-view][data-planning-tool=${view}]`),
    back: () => sidebarTab("chapters").click(),
  })),
  {
    name: '"menu:query-hub" opens the query tab',
    menu: "menu:query-hub",
    act: () => devhost.emit("menu:query-hub"),
    opened: () => page.waitForSelector("[data-testid=query-hub]"),
    back: () => sidebarTab("chapters").click(),
  },
  {
    name: '"menu:save-snapshot" opens the versions panel on its saved versions',
    menu: "menu:save-snapshot",
    act: () => devhost.emit("menu:save-snapshot"),
    opened: () => versionsPanelOpens("versions"),
    back: closeVersionsPanel,
  },
  {
    name: '"menu:version-control" opens the versions panel',
    menu: "menu:version-control",
    act: () => devhost.emit("menu:version-control"),
    opened: () => versionsPanelOpens("revisions"),
    back: closeVersionsPanel,
  },
  {
    name: '"menu:check-updates" checks for updates and shows the outcome in the update card',
    menu: "menu:check-updates",
    act: () => devhost.emit("menu:check-updates"),
    opened: () => page.waitForSelector("[data-update-status]"),
    back: async () => {
      const card = page.locator("[data-update-status]");
      const close = card.getByRole("button", { name: "Close" });
      if ((await close.count()) > 0) await close.click();
      await card.waitFor({ state: "detached" });
    },
  },
  {
    name: "Control+Shift+L opens the line edit of the selection",
    act: async () => {
      await selectHeading();
      await page.keyboard.press("Control+Shift+L");
    },
    opened: () => lineEditDialog().waitFor(),
    back: () => closeEditDialog(lineEditDialog()),
  },
  {
    name: "Control+i outside the writing area opens the developmental edit",
    act: () => pressOutsideWritingArea("Control+i"),
    opened: () => page.getByRole("dialog", { name: "Developmental Edit" }).waitFor(),
    back: () => page.locator("[data-dev-edit-dismiss]").click(),
  },
  {
    name: "Control+u outside the writing area opens the copy edit",
    act: () => pressOutsideWritingArea("Control+u"),
    opened: () => copyEditDialog().getByText("Ready to Copy Edit").waitFor(),
    back: () => closeEditDialog(copyEditDialog()),
  },
];

/** The native menu's events as the shell lists them. */
function shellMenuEvents() {
  const source = readFileSync(join(root, "frontend", "src", "shell", "menuEvents.ts"), "utf8");
  const list = /export const MenuEvents = \[([^\]]*)\]/.exec(source)[1];
  return [...list.matchAll(/"(menu:[a-z-]+)"/g)].map((match) => match[1]);
}

before(async () => {
  service = await startFakeService({ ...account.user, isAdmin: true });
  devhost = await startDevhost({ BACKEND_URL: service.url });
  browser = await launchChromium();
  context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await routeServiceTo(context, service, devhost.origin);
  await workspace.answerDocumentsFolder(context, devhost);
  // Saves only when asked, no tour prompt over the controls, and speech that is recorded, not played.
  await context.addInitScript(() => {
    window.localStorage.setItem("vorlith_auto_save_enabled", "false");
    window.localStorage.setItem("vorlith-tour-completed", "true");
    window.__spoken = [];
    window.speechSynthesis.cancel = () => undefined;
    window.speechSynthesis.speak = (utterance) => window.__spoken.push(utterance.text);
  });
  page = await context.newPage();
  await workspace.signIn(page, devhost, account);
  await workspace.createProject(page, "Compass Rose");
  project = await workspace.currentProject(page);
  await page.getByRole("button", { name: "New Chapter" }).click();
  await page.getByPlaceholder("Chapter title...").fill("North");
  await page.keyboard.press("Enter");
  chapterId = await page.locator("[data-chapter-id]").first().getAttribute("data-chapter-id");
  await openChapter();
});

after(async () => {
  await context?.close();
  await browser?.close();
  await devhost?.stop();
  await service?.close();
  // The keyring outlives this file: the next file's interface would otherwise restore this session.
  workspace.forgetStoredCredentials();
});

describe("the shell's controls", () => {
  for (const control of WALK) {
    test(control.pending ? `${control.name} is pending` : control.name, async () => {
      if (control.pending) await assertChapterInView();
      await control.act();
      if (control.pending) await assertChapterInView();
      else await control.opened();
      await control.back?.();
    });
  }

  test("walks every menu event and counts the controls that open their screen", (t) => {
    const walked = WALK.flatMap((control) => (control.menu ? [control.menu] : [])).sort();
    assert.deepEqual(walked, shellMenuEvents().sort());
    const opening = WALK.filter((control) => !control.pending);
    t.diagnostic(`controls walk: ${opening.length} of ${WALK.length} controls open their screen or panel`);
    t.diagnostic(`pending: ${WALK.filter((control) => control.pending).map((control) => control.name).join("; ")}`);
  });
});
