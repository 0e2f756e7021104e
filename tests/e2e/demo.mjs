// SPDX-License-Identifier: MIT
// Steps the demo runner's browser tests share: an administrator signed in on a scratch project (Chromium
// playing audio without a click), the settings window's Demo tab and its script rows, the overlay's control
// bar, the demo novel the page keeps and the console's lines about elements a step did not find.

import { launchChromium, startDevhost } from "./devhost.mjs";
import { account, routeServiceTo, startFakeService } from "./fakeService.mjs";
import * as workspace from "./workspace.mjs";

/**
 * Starts the fake service signing in an administrator, with `routes` (each `{ handle }` of a feature's fake)
 * added, a devhost whose backend is that service and Chromium; `prepare(context, service)` runs before the page
 * opens.
 * The page is signed in on a new project `projectName`. `consoleLines` collects the page's console texts.
 */
export async function openAdminWorkspace(projectName, { routes = [], prepare = async () => {} } = {}) {
  const service = await startFakeService({ ...account.user, isAdmin: true });
  for (const route of routes) service.use(route.handle);
  const devhost = await startDevhost({ BACKEND_URL: service.url });
  const browser = await launchChromium(["--autoplay-policy=no-user-gesture-required"]);
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await routeServiceTo(context, service, devhost.origin);
  await workspace.answerDocumentsFolder(context, devhost);
  await context.addInitScript(() => window.localStorage.setItem("vorlith-tour-completed", "true"));
  await prepare(context, service);
  const page = await context.newPage();
  const consoleLines = [];
  page.on("console", (message) => consoleLines.push(message.text()));
  // Message boxes find no queued answer and fall back to the page's alert. One that opens as the session
  // closes has no page left to answer, which is no failure.
  page.on("dialog", (dialog) => dialog.accept().catch(() => undefined));
  await workspace.signIn(page, devhost, account);
  await workspace.createProject(page, projectName);
  const close = async () => {
    await browser.close();
    await devhost.stop();
    await service.close();
    workspace.forgetStoredCredentials();
  };
  return { service, devhost, context, page, consoleLines, close };
}

export const settingsWindow = (page) => page.getByRole("dialog", { name: "Settings" });

export const scriptRow = (page, id) => settingsWindow(page).locator(`[data-demo-script="${id}"]`);

/** Opens the settings window on its Demo tab (it must be closed). */
export async function openDemoTab(page) {
  await page.locator('[data-screen=workspace] > header button[title="Settings"]').click();
  await settingsWindow(page).getByRole("tab", { name: "Demo Mode" }).click();
  await settingsWindow(page).locator("[data-settings-tab=demo]").waitFor();
}

/** Starts the script `id` with its row's Run button; answers once the settings window has closed. */
export async function runFromPanel(page, id) {
  if (!(await settingsWindow(page).isVisible())) await openDemoTab(page);
  await scriptRow(page, id).getByRole("button", { name: "Run" }).click();
  await settingsWindow(page).waitFor({ state: "detached" });
}

/** Waits for the running demo's end state and answers its text ("Complete", or the passes in testing mode). */
export async function endState(page, timeout = 60000) {
  const end = page.getByTestId("demo-end");
  await end.waitFor({ timeout });
  return (await end.innerText()).trim();
}

/**
 * Closes the overlay with its stop button. The click goes to the button itself: a message box that a script's
 * last step opens while the pointer presses would make the browser drop the press.
 */
export async function closeOverlay(page) {
  await page.getByRole("button", { name: "Stop demo" }).dispatchEvent("click");
  await page.getByTestId("demo-controls").waitFor({ state: "detached" });
}

/** Closes the editing dialogs a script opened and left open, with their own close buttons. */
export async function dismissEditDialogs(page) {
  const closers = page.locator("[data-dev-edit-dismiss], [data-dialog-dismiss]");
  for (let open = await closers.count(); open > 0; open = await closers.count()) {
    await closers.first().click();
    await workspace.waitUntil(async () => (await closers.count()) < open);
  }
}

/** Cycles the control bar's speed button to the highest speed it offers; answers that speed. */
export async function topSpeed(page) {
  const button = page.getByRole("button", { name: "Playback speed" });
  const speedShown = async () => Number.parseFloat(await button.innerText());
  const next = async () => {
    const before = await speedShown();
    await button.click();
    await workspace.waitUntil(async () => (await speedShown()) !== before);
    return speedShown();
  };
  const seen = [await speedShown()];
  for (let shown = await next(); shown !== seen[0]; shown = await next()) seen.push(shown);
  const highest = Math.max(...seen);
  while ((await speedShown()) !== highest) await next();
  return highest;
}

/** The demo novel the page's demo takes its answers from. */
export function storyContent(page) {
  return page.evaluate(async () => (await import("/assets/demo-story.js")).currentStory());
}

/** The console lines of steps that found no element (of those collected from `from` on). */
export function notFoundLines(consoleLines, from = 0) {
  return consoleLines.slice(from).filter((line) => /^\[Demo\] .* not found: /.test(line));
}
