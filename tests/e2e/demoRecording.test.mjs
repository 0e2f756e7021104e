// SPDX-License-Identifier: MIT
// The demo settings panel against the real native side: an administrator runs the format manager's demo as
// a test and reads its report, and records it through the canvas path to the file the save dialog names.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import { account, routeServiceTo, startFakeService } from "./fakeService.mjs";
import * as workspace from "./workspace.mjs";

let service;
let devhost;
let browser;
let page;

const settingsWindow = () => page.getByRole("dialog", { name: "Settings" });
const scriptRow = (id) => settingsWindow().locator(`[data-demo-script="${id}"]`);

async function openDemoTab() {
  await page.locator('[data-screen=workspace] > header button[title="Settings"]').click();
  await settingsWindow().getByRole("tab", { name: "Demo Mode" }).click();
  await settingsWindow().locator("[data-settings-tab=demo]").waitFor();
}

/** Closes the overlay of a finished run. */
async function closeOverlay() {
  await page.getByRole("button", { name: "Stop demo" }).click();
  await page.getByTestId("demo-controls").waitFor({ state: "detached" });
}

before(async () => {
  service = await startFakeService({ ...account.user, isAdmin: true });
  devhost = await startDevhost({ BACKEND_URL: service.url });
  browser = await launchChromium();
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await routeServiceTo(context, service, devhost.origin);
  await workspace.answerDocumentsFolder(context, devhost);
  await context.addInitScript(() => window.localStorage.setItem("vorlith-tour-completed", "true"));
  page = await context.newPage();
  // The exports' message boxes find no queued answer and fall back to the page's alert.
  page.on("dialog", (dialog) => void dialog.accept());
  await workspace.signIn(page, devhost, account);
  await workspace.createProject(page, "Beacon");
  await workspace.addChapter(page, "Landfall");
});

after(async () => {
  await browser?.close();
  await devhost?.stop();
  await service?.close();
  workspace.forgetStoredCredentials();
});

describe("the demo settings panel", () => {
  test("a demo run as a test from the panel leaves its report there", async () => {
    await openDemoTab();
    await settingsWindow().getByRole("switch", { name: "Enable Testing" }).check();
    await scriptRow("format-manager").getByRole("button", { name: "Run" }).click();
    await settingsWindow().waitFor({ state: "detached" });
    await page.getByTestId("demo-end").waitFor({ timeout: 60000 });
    await closeOverlay();

    await openDemoTab();
    const report = settingsWindow().locator("[data-demo-report]");
    await report.waitFor();
    assert.equal(await report.getAttribute("data-demo-report"), "pass");
    assert.match(await report.innerText(), /Format Manager/);
    await settingsWindow().getByRole("button", { name: "Clear" }).click();
    await report.waitFor({ state: "detached" });
    await settingsWindow().getByRole("switch", { name: "Enable Testing" }).uncheck();
  });

  test("a recorded demo is saved by canvas capture where the save dialog says", async () => {
    if (!(await settingsWindow().isVisible())) await openDemoTab();
    assert.match(await settingsWindow().locator("[data-demo-capture]").innerText(), /Canvas Capture \(~10fps\)/);
    await scriptRow("format-manager").getByRole("button", { name: "Record" }).click();
    await settingsWindow().waitFor({ state: "detached" });
    // The exports' message boxes come first; the video's save dialog asks only after the last annotation.
    await page.getByTestId("demo-annotation").getByText("Every format your distributor needs").waitFor({
      timeout: 60000,
    });
    const target = join(workspace.documentsDir(devhost), "format-manager.webm");
    await devhost.queueDialogAnswer(target);
    await workspace.waitUntil(() => existsSync(target) && statSync(target).size > 0, 90000);
    await workspace.waitUntil(() => page.getByText("REC", { exact: true }).count().then((count) => count === 0), 10000);

    const bytes = readFileSync(target);
    const webm = bytes.subarray(0, 4).equals(Buffer.from([0x1a, 0x45, 0xdf, 0xa3]));
    const mp4 = bytes.subarray(4, 8).toString("latin1") === "ftyp";
    assert.ok(webm || mp4, `unexpected signature ${bytes.subarray(0, 8).toString("hex")}`);
    const streams = execFileSync("ffprobe", ["-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", target], {
      encoding: "utf8",
    });
    assert.match(streams, /video/);
    await closeOverlay();
  });
});
