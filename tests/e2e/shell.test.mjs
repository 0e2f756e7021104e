// SPDX-License-Identifier: MIT
// The interface against the real native side: boot, the build stamp clear of every control, native menu
// events, the welcome screen in two themes.

import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, screenshotDir, startDevhost } from "./devhost.mjs";
import * as workspace from "./workspace.mjs";

const STAMP = /^\d{4}-\d\d-\d\dT\d\d:\d\dZ\+[0-9a-z]{7}$/;

let devhost;
let browser;

before(async () => {
  devhost = await startDevhost();
  browser = await launchChromium();
  mkdirSync(screenshotDir, { recursive: true });
});

after(async () => {
  await browser?.close();
  await devhost?.stop();
});

/** A fresh page on the devhost with its console lines collected. */
async function openInterface(viewport = { width: 1400, height: 900 }) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  const consoleLines = [];
  page.on("console", (message) => consoleLines.push(message.text()));
  await page.goto(devhost.pageUrl);
  await page.waitForSelector("[data-screen=welcome]");
  await page.waitForSelector("html[data-bridge-events=open]");
  return { context, page, consoleLines };
}

/** Polls `condition` until it holds, failing after `timeoutMs`. */
async function waitUntil(condition, timeoutMs = 30000) {
  const deadline = Date.now() + timeoutMs;
  while (!(await condition())) {
    if (Date.now() > deadline) throw new Error("condition not met in time");
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

/** Waits until the welcome screen's fade-in animations have ended. */
function animationsDone(page) {
  return page.evaluate(() => Promise.all(document.getAnimations().map((animation) => animation.finished)));
}

describe("boot", () => {
  test("the page carries the splash and the stamp before any script runs", async () => {
    const html = await (await fetch(`${devhost.origin}/`)).text();
    assert.match(html, /<div id="vorlith-boot-splash">/);
    assert.match(html, /<div class="stamp">build \d{4}-\d\d-\d\dT\d\d:\d\dZ\+/);
    assert.match(html, /<div id="vorlith-build-watermark">/);
  });

  test("the interface mounts, the splash fades away and the build is published", async () => {
    const { context, page, consoleLines } = await openInterface();
    await page.waitForSelector("#vorlith-boot-splash", { state: "detached", timeout: 5000 });
    const build = await page.evaluate(() => window.__VORLITH_BUILD__);
    assert.match(build, STAMP);
    assert.equal(await page.textContent("#vorlith-build-watermark"), build);
    const watermark = await page.evaluate(() => {
      const style = getComputedStyle(document.getElementById("vorlith-build-watermark"));
      return { pointerEvents: style.pointerEvents, zIndex: style.zIndex };
    });
    assert.deepEqual(watermark, { pointerEvents: "none", zIndex: "2147483647" });
    assert.ok(consoleLines.includes(`[Vorlith] build ${build}`), consoleLines.join("\n"));
    assert.ok(consoleLines.includes(`[Vorlith] frontend build ${build}`), consoleLines.join("\n"));
    await context.close();
  });
});

/** What lies under the build stamp: the controls found at points across its box, and whether the page ends above it. */
function underTheStamp(page) {
  return page.evaluate(() => {
    const stamp = document.getElementById("vorlith-build-watermark").getBoundingClientRect();
    const controls = new Set();
    for (let x = stamp.left; x <= stamp.right; x += 4) {
      for (let y = stamp.top; y <= stamp.bottom; y += 2) {
        const control = document
          .elementFromPoint(x, y)
          ?.closest("button, a, input, select, textarea, label, [role=button], [role=tab], [role=switch], [contenteditable=true]");
        if (control) controls.add(control.outerHTML.slice(0, 100));
      }
    }
    const pageBottom = document.getElementById("root").getBoundingClientRect().bottom;
    return { controls: [...controls], belowThePage: stamp.top >= pageBottom, shown: stamp.width > 0 };
  });
}

describe("native events", () => {
  test("a menu event emitted by the native side reaches its action", async () => {
    const { context, page } = await openInterface();
    await devhost.emit("menu:zoom-in");
    await page.waitForFunction(() => document.body.style.zoom === "1.1");
    await devhost.emit("menu:zoom-out");
    await devhost.emit("menu:zoom-out");
    await page.waitForFunction(() => Math.abs(Number(document.body.style.zoom) - 0.9) < 1e-9);
    await context.close();
  });

  test("menu:open-recent makes a real command round trip for the guest's list", async () => {
    const { context, page, consoleLines } = await openInterface();
    await page.evaluate(() => {
      window.addEventListener("show-recent-projects", (event) => {
        window.__recentList = event.detail;
      });
    });
    await devhost.emit("menu:open-recent");
    // Before the recent-projects family lands the native side refuses the name; afterwards it answers a list.
    const refusal = () => consoleLines.find((line) => line.startsWith("Failed to get recent projects:"));
    let list;
    await waitUntil(async () => {
      list = await page.evaluate(() => window.__recentList);
      return list !== undefined || refusal() !== undefined;
    });
    if (list !== undefined) {
      assert.deepEqual(list, []);
    } else {
      assert.match(refusal(), /Command get_recent_projects not found/);
    }
    await context.close();
  });
});

describe("welcome screen", () => {
  for (const theme of ["default", "midnight"]) {
    test(`in the ${theme} theme`, async () => {
      const { context, page } = await openInterface();
      await page.evaluate((id) => {
        window.localStorage.setItem("vorlith-theme", JSON.stringify({ state: { currentTheme: id }, version: 0 }));
      }, theme);
      await page.reload();
      await page.waitForSelector("[data-screen=welcome]");
      await page.waitForSelector("#vorlith-boot-splash", { state: "detached" });
      await animationsDone(page);
      assert.equal(await page.evaluate(() => document.documentElement.className), `theme-${theme}`);
      const background = await page.evaluate(() =>
        getComputedStyle(document.documentElement).getPropertyValue("--background").trim(),
      );
      assert.equal(background, theme === "midnight" ? "222 47% 8%" : "0 0% 100%");
      assert.ok(await page.isVisible("text=Get Started"));
      assert.ok(await page.isVisible("text=Continue as Guest"));
      await page.screenshot({ path: join(screenshotDir, `welcome-${theme}.png`) });
      await context.close();
    });
  }
});

describe("the build stamp", () => {
  for (const [width, height] of [
    [1024, 700],
    [1400, 900],
  ]) {
    test(`covers no control of the welcome, project and writing screens at ${width}×${height}`, async () => {
      const { context, page } = await openInterface({ width, height });
      await workspace.answerDocumentsFolder(context, devhost);
      await page.waitForSelector("#vorlith-boot-splash", { state: "detached", timeout: 5000 });
      const seen = { welcome: await underTheStamp(page) };
      await page.getByRole("button", { name: /Continue as Guest/ }).click();
      await page.waitForSelector("[data-testid=project-view]");
      seen.projects = await underTheStamp(page);
      await workspace.createProject(page, `Stamp ${width}`);
      await workspace.addChapter(page, "Quay");
      await workspace.chapterRow(page, "Quay").locator("[data-chapter-title]").click();
      await page.waitForSelector('[data-editor-document] .editor-input h1:has-text("Quay")');
      seen.writing = await underTheStamp(page);
      await page.screenshot({ path: join(screenshotDir, `build-stamp-${width}x${height}.png`) });
      const clear = { controls: [], belowThePage: true, shown: true };
      assert.deepEqual(seen, { welcome: clear, projects: clear, writing: clear });
      await context.close();
    });
  }
});
