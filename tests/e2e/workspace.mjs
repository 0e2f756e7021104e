// SPDX-License-Identifier: MIT
// Steps the browser tests and the typing benchmark share: native calls, waiting on a condition, the
// documents folder of the temporary home, a guest's new project, the planning tab's tools, selecting text
// in the writing area, a chapter's labelled revisions and forgetting the stored session.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";

import { account, routeServiceTo } from "./fakeService.mjs";

/** Calls a native command of `devhost` directly, as the page would. */
export async function native(devhost, command, args) {
  const answer = await fetch(`${devhost.origin}/ipc/${command}`, {
    method: "POST",
    headers: { Authorization: `Bearer ${devhost.token}`, "Content-Type": "application/json" },
    body: JSON.stringify(args),
  });
  const value = await answer.json();
  if (answer.status !== 200) throw new Error(`${command}: ${value}`);
  return value;
}

/** Polls `condition` until it holds, failing after `timeoutMs`. */
export async function waitUntil(condition, timeoutMs = 30000) {
  const deadline = Date.now() + timeoutMs;
  while (!(await condition())) {
    if (Date.now() > deadline) throw new Error("condition not met in time");
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

export function documentsDir(devhost) {
  return join(devhost.home, "Documents");
}

/**
 * The framework's documents-folder lookup goes to the devhost; where the devhost does not offer it yet, the
 * answer is the temporary home's Documents folder.
 */
export async function answerDocumentsFolder(target, devhost) {
  await target.route(/\/ipc\/plugin%3Apath%7Cresolve_directory$/, async (route) => {
    const answer = await route.fetch();
    if (answer.status() === 200) {
      await route.fulfill({ response: answer });
    } else {
      await route.fulfill({
        status: 200,
        contentType: "application/json",
        body: JSON.stringify(documentsDir(devhost)),
      });
    }
  });
}

/** The application's identifier: the schema of what it keeps in the credential store. */
export const APPLICATION_IDENTIFIER = "app.vorlith.morvex-ai";

/**
 * Removes what the application kept in the test keyring. A test that signs in calls it when it ends: the
 * keyring outlives it, and the next test's page would otherwise restore that session against a service
 * that is gone.
 */
export function forgetStoredCredentials() {
  execFileSync("secret-tool", ["clear", "xdg:schema", APPLICATION_IDENTIFIER]);
}

/** Loads (or reloads) the interface and continues as a guest to the project screen. */
export async function openAsGuest(page, devhost) {
  if (page.url() === devhost.pageUrl) await page.reload();
  else await page.goto(devhost.pageUrl);
  await page.getByRole("button", { name: /Continue as Guest/ }).click();
  await page.waitForSelector("[data-testid=project-view]");
}

/** Loads the interface and signs in with `account` (the fake service's), waiting for the signed-in project screen. */
export async function signIn(page, devhost, account) {
  await page.goto(devhost.pageUrl);
  await page.click("text=Get Started");
  await page.fill("#auth-email", account.email);
  await page.fill("#auth-password", account.password);
  await page.click("button[type=submit]");
  await page.waitForSelector("[data-screen=projects][data-session=signed-in]");
}

/** Creates a project from the project screen and waits for its workspace. */
export async function createProject(page, name) {
  await page.getByRole("button", { name: "Create New Project" }).click();
  await page.getByPlaceholder("My Novel").fill(name);
  await page.keyboard.press("Enter");
  await page.waitForSelector("[data-screen=workspace]");
}

/** The chapter tree's row of the chapter titled `title`. */
export function chapterRow(page, title) {
  return page.locator("[data-chapter-id]", { has: page.locator(`[data-chapter-title]:text-is("${title}")`) });
}

/** Adds a chapter from the chapter tree, waits for its row and answers the chapter's id. */
export async function addChapter(page, title) {
  await page.getByRole("button", { name: "New Chapter" }).click();
  await page.getByPlaceholder("Chapter title...").fill(title);
  await page.keyboard.press("Enter");
  const row = chapterRow(page, title);
  await row.waitFor();
  return row.getAttribute("data-chapter-id");
}

/** The project the page opened last, as it keeps it in local storage. */
export function currentProject(page) {
  return page.evaluate(() => JSON.parse(window.localStorage.getItem("last_project")));
}

/** Clicks into the writing area and types `text` as a new paragraph at its end, as the writer would. */
export async function typeAtEnd(page, text) {
  await page.locator(".editor-input").click();
  await page.keyboard.press("Control+End");
  // The editor follows the caret on "selectionchange", a task of its own: on a busy machine Enter could
  // otherwise reach it before it knows the caret moved.
  await page.waitForFunction(() => {
    const selection = window.getSelection();
    const input = document.querySelector(".editor-input");
    if (input?.isContentEditable === false) {
      return true; // locked: there is no caret to wait for
    }
    if (!selection?.isCollapsed || !selection.anchorNode || !input?.contains(selection.anchorNode)) {
      return false;
    }
    const rest = document.createRange();
    rest.setStart(selection.anchorNode, selection.anchorOffset);
    rest.setEndAfter(input.lastChild);
    return rest.toString() === "";
  });
  await page.evaluate(() => new Promise((resolve) => setTimeout(() => requestAnimationFrame(resolve), 0)));
  await page.keyboard.press("Enter");
  await page.keyboard.type(text);
}

/** Waits until `file` holds `text`; on a time-out the comparison shows what it holds instead. */
export async function fileBecomes(file, text) {
  await waitUntil(() => readFileSync(file, "utf8") === text, 10000).catch(() =>
    assert.equal(readFileSync(file, "utf8"), text),
  );
}

/** Opens the planning tab on the tool `view` from the sidebar and waits for its view. */
export async function openPlanningView(page, view) {
  await page.locator("[data-testid=sidebar] button[data-tab=planning]").click();
  await page.locator(`[data-testid=sidebar] button[data-tool-id=${view}]`).click();
  await page.waitForSelector(`[data-testid=planning-view][data-planning-tool=${view}]`);
}

/**
 * Selects `text` in the writing area as a mouse drag would. The text may run across several text nodes (a
 * formatted stretch splits its run), so it is looked for in their joined text.
 */
export async function selectText(page, text) {
  await page.evaluate((wanted) => {
    const input = document.querySelector(".editor-input");
    input.focus();
    const walker = document.createTreeWalker(input, NodeFilter.SHOW_TEXT);
    const nodes = [];
    let joined = "";
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      nodes.push({ node, start: joined.length });
      joined += node.data;
    }
    const at = joined.indexOf(wanted);
    if (at === -1) throw new Error(`no text "${wanted}"`);
    const pointAt = (offset, isEnd) => {
      const holder = nodes.findLast(({ node, start }) =>
        isEnd ? start < offset && offset <= start + node.data.length : start <= offset,
      );
      return [holder.node, offset - holder.start];
    };
    const range = document.createRange();
    range.setStart(...pointAt(at, false));
    range.setEnd(...pointAt(at + wanted.length, true));
    window.getSelection().removeAllRanges();
    window.getSelection().addRange(range);
  }, text);
}

/** The stored text of the chapter's newest revision described by `label`; fails when there is none. */
export async function labelledRevision(devhost, project, chapterId, label) {
  const revisions = await native(devhost, "get_revisions", {
    projectId: project.id,
    projectPath: project.path,
    chapterId,
    limit: 10,
  });
  const kept = revisions.find((revision) => revision.change_description === label);
  assert.ok(kept, JSON.stringify(revisions));
  const { content_snapshot: snapshot } = await native(devhost, "get_revision_content", {
    revisionId: kept.id,
    projectPath: project.path,
  });
  return snapshot;
}

/**
 * A signed-in page (signed in at `service`, the fake maker's service) on the query tab of a new project
 * "Lighthouse"; every message and question box is accepted and its text pushed onto `messages`.
 */
export async function openQueryTab(browser, devhost, service, messages, permissions = []) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await context.grantPermissions(permissions);
  await routeServiceTo(context, service, devhost.origin);
  await answerDocumentsFolder(context, devhost);
  await context.addInitScript(() => window.localStorage.setItem("vorlith-tour-completed", "true"));
  const page = await context.newPage();
  page.on("dialog", (dialog) => {
    messages.push(dialog.message());
    void dialog.accept();
  });
  await signIn(page, devhost, account);
  await createProject(page, "Lighthouse");
  const project = await currentProject(page);
  await page.locator("[data-testid=sidebar] button[data-tab=query]").click();
  await page.waitForSelector("[data-testid=query-hub]");
  return { page, project };
}

/** Runs `press` and answers the text of the next box it shows after those already in `messages`. */
export async function nextMessage(messages, press) {
  const seen = messages.length;
  await press();
  await waitUntil(() => messages.length > seen, 20000);
  return messages[seen];
}

/**
 * How a rendered answer under `locator` looks: the list style of each list, the left padding that leaves
 * its markers room, and the font size and weight of each heading level and of a paragraph.
 */
export function markdownLook(locator) {
  return locator.evaluate((root) => {
    const style = (selector) => {
      const element = root.querySelector(selector);
      return element && getComputedStyle(element);
    };
    const look = (selector) => {
      const found = style(selector);
      return found && { size: parseFloat(found.fontSize), weight: Number(found.fontWeight) };
    };
    const list = (selector) => {
      const found = style(selector);
      return found && { type: found.listStyleType, padding: parseFloat(found.paddingLeft) };
    };
    return { ul: list("ul"), ol: list("ol"), h1: look("h1"), h2: look("h2"), h3: look("h3"), p: look("p") };
  });
}
