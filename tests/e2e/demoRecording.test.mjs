// SPDX-License-Identifier: MIT
// The demo settings panel against the real native side: an administrator runs the format manager's demo as
// a test and reads its report, and records it through the canvas path to the file the save dialog names.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import * as demo from "./demo.mjs";
import * as workspace from "./workspace.mjs";

let session;
let page;

const settingsWindow = () => demo.settingsWindow(page);
const scriptRow = (id) => demo.scriptRow(page, id);

before(async () => {
  session = await demo.openAdminWorkspace("Beacon");
  page = session.page;
  await workspace.addChapter(page, "Landfall");
});

after(async () => {
  await session?.close();
});

describe("the demo settings panel", () => {
  test("a demo run as a test from the panel leaves its report there", async () => {
    await demo.openDemoTab(page);
    await settingsWindow().getByRole("switch", { name: "Enable Testing" }).check();
    await scriptRow("format-manager").getByRole("button", { name: "Run" }).click();
    await settingsWindow().waitFor({ state: "detached" });
    await page.getByTestId("demo-end").waitFor({ timeout: 60000 });
    await demo.closeOverlay(page);

    await demo.openDemoTab(page);
    const report = settingsWindow().locator("[data-demo-report]");
    await report.waitFor();
    assert.equal(await report.getAttribute("data-demo-report"), "pass");
    assert.match(await report.innerText(), /Format Manager/);
    await settingsWindow().getByRole("button", { name: "Clear" }).click();
    await report.waitFor({ state: "detached" });
    await settingsWindow().getByRole("switch", { name: "Enable Testing" }).uncheck();
  });

  test("a recorded demo is saved by canvas capture where the save dialog says", async () => {
    if (!(await settingsWindow().isVisible())) await demo.openDemoTab(page);
    assert.match(await settingsWindow().locator("[data-demo-capture]").innerText(), /Canvas Capture \(~10fps\)/);
    await scriptRow("format-manager").getByRole("button", { name: "Record" }).click();
    await settingsWindow().waitFor({ state: "detached" });
    // The exports' message boxes come first; the video's save dialog asks only after the last annotation.
    await page.getByTestId("demo-annotation").getByText("Every format your distributor needs").waitFor({
      timeout: 60000,
    });
    const target = join(workspace.documentsDir(session.devhost), "format-manager.webm");
    await session.devhost.queueDialogAnswer(target);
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
    await demo.closeOverlay(page);
  });
});
