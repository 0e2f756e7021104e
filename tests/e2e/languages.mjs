// SPDX-License-Identifier: MIT
// The translated interface against the real native side and a fake maker's service: for each language the top
// bar's switcher is used, the main screens are photographed for a person to read, and each screen is checked
// for button and tab labels that do not fit their box, for a left-to-right page and for the pack's own texts.
// The languages are spread over a few test files, which run in workers side by side.

import assert from "node:assert/strict";
import { mkdtempSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, root, startDevhost } from "./devhost.mjs";
import { account, routeServiceTo, startFakeService } from "./fakeService.mjs";
import * as workspace from "./workspace.mjs";

const i18nDir = join(root, "frontend", "src", "i18n");
const typescript = createRequire(join(root, "frontend", "package.json"))("typescript");

/** The named export of one of the interface's TypeScript modules that import nothing (a pack, the language list). */
async function moduleExport(file, name) {
  const { outputText } = typescript.transpileModule(readFileSync(file, "utf8"), {
    compilerOptions: { module: typescript.ModuleKind.ESNext, target: typescript.ScriptTarget.ES2022 },
  });
  const module = await import(`data:text/javascript;base64,${Buffer.from(outputText).toString("base64")}`);
  return module[name];
}

/**
 * The labels of visible buttons and tabs that do not fit their box. An element inside a control whose content
 * is wider than its box, or taller by half a line or more (a wrapped line; a glyph reaching past a tight line
 * height is not one), either spills out, when its overflow is visible, or is cut off. Spilling is always a
 * fault; cutting off is accepted only where the element or one around it carries a `title`, so the whole label
 * stays reachable as a tooltip (the truncate-with-tooltip pattern).
 */
function unfittingLabels(page) {
  return page.evaluate(() => {
    const faults = [];
    for (const control of document.querySelectorAll("button, [role=tab], [role=button]")) {
      if (control.getClientRects().length === 0 || !control.checkVisibility()) continue;
      for (const element of [control, ...control.querySelectorAll("*")]) {
        if (element instanceof SVGElement || element.clientWidth === 0) continue;
        const style = getComputedStyle(element);
        const wide = element.scrollWidth > element.clientWidth + 1;
        const tall = element.scrollHeight - element.clientHeight >= parseFloat(style.fontSize) / 2;
        if (!wide && !tall) continue;
        const clips = (value) => value !== "visible";
        const cut = (wide && clips(style.overflowX)) || (tall && clips(style.overflowY));
        if (cut && element.closest("[title]") !== null) continue;
        faults.push(
          `"${control.innerText.trim() || control.getAttribute("aria-label")}": ` +
            `${element.scrollWidth}×${element.scrollHeight} in ${element.clientWidth}×${element.clientHeight}` +
            (cut ? " (cut off, no tooltip)" : ""),
        );
        break;
      }
    }
    return faults;
  });
}

let devhost;
let service;
let browser;
let shotsDir;
let languageList;

/** Checks the interface in each language of `codes` (pack codes). */
export function checkLanguages(codes) {
  before(async () => {
    service = await startFakeService();
    devhost = await startDevhost({ BACKEND_URL: service.url });
    browser = await launchChromium();
    shotsDir = mkdtempSync(join(tmpdir(), "vorlith-languages-"));
    console.log(`language screenshots: ${shotsDir}`);
    languageList = await moduleExport(join(i18nDir, "languages.ts"), "Languages");
  });

  after(async () => {
    await browser?.close();
    await devhost?.stop();
    await service?.close();
  });

  for (const code of codes) {
    describe(`the interface in ${code}`, () => {
      let context;
      let page;
      let texts;

      /** Photographs the page as `name` and checks its labels and its direction. */
      async function screen(name) {
        await page.evaluate(() => document.fonts.ready);
        await page.screenshot({ path: join(shotsDir, `${code}-${name}.png`) });
        assert.deepEqual(await unfittingLabels(page), [], `${name}: labels that do not fit`);
        assert.notEqual(await page.evaluate(() => document.documentElement.dir), "rtl", `${name}: direction`);
      }

      before(async () => {
        texts = await moduleExport(join(i18nDir, "packs", `${code}.ts`), code);
        context = await browser.newContext({
          viewport: { width: 1400, height: 900 },
        });
        await routeServiceTo(context, service, devhost.origin);
        await workspace.answerDocumentsFolder(context, devhost);
        await context.addInitScript(() => window.localStorage.setItem("vorlith-tour-completed", "true"));
        page = await context.newPage();
        page.on("dialog", (dialog) => void dialog.accept());
        await workspace.signIn(page, devhost, account);
        await workspace.createProject(page, `Lighthouse ${code}`);
        await workspace.addChapter(page, "Harbour");

        const { nativeName } = languageList.find((language) => language.code === code);
        await page.locator("header button[title='Switch language']").click();
        await page.locator("header li button", { hasText: nativeName }).click();
        await page.locator(`header button[title="${texts.languageSwitcher.switchLanguage}"]`).waitFor();
        await page.waitForFunction((chosen) => window.localStorage.getItem("vorlith_app_language") === chosen, code);
      });

      after(async () => {
        await context?.close();
        workspace.forgetStoredCredentials();
      });

      test("the workspace with the chat panel", async () => {
        await page.locator("header").getByRole("button", { name: texts.topBar.settings, exact: true }).waitFor();
        await page.locator("[data-tour=right-sidebar]").getByPlaceholder(texts.rightSidebar.inputPlaceholder).waitFor();
        await page.locator("[data-testid=sidebar]").getByRole("button", { name: texts.sidebar.newChapter }).waitFor();
        await screen("workspace-chat");
      });

      test("the query tab", async () => {
        await page.locator("[data-testid=sidebar] button[data-tab=query]").click();
        await page.waitForSelector("[data-testid=query-hub]");
        await page
          .locator("[data-testid=sidebar]")
          .getByText(texts.sidebar.tools.queryLetter, { exact: true })
          .waitFor();
        await screen("query");
      });

      test("the publishing tab", async () => {
        await page.locator("[data-testid=sidebar] button[data-tab=publishing]").click();
        await page.locator("[data-testid=sidebar] button[data-tool-id=metadata]").click();
        await page.waitForSelector("[data-testid=publishing-view][data-publishing-tool=metadata]");
        await page.getByText(texts.metadataEditor.title, { exact: true }).waitFor();
        await screen("publishing");
      });

      test("every tab of the settings window", async () => {
        await page.locator("header").getByRole("button", { name: texts.topBar.settings, exact: true }).click();
        const settings = page.getByRole("dialog", {
          name: texts.settingsModal.title,
        });
        await settings.waitFor();
        const tabs = settings.getByRole("tab");
        assert.equal(await tabs.first().innerText(), texts.settingsModal.tabs.general);
        for (let index = 0; index < (await tabs.count()); index += 1) {
          await tabs.nth(index).click();
          await tabs.nth(index).and(settings.locator("[aria-selected=true]")).waitFor();
          await screen(`settings-${index + 1}`);
        }
        await settings.locator("[data-settings-close]").click();
        await settings.waitFor({ state: "detached" });
      });

      test("the project screen", async () => {
        await page.locator(`header button[title="${texts.topBar.projects}"]`).click();
        await page.waitForSelector("[data-screen=projects]");
        await page.getByText(texts.projectView.createNewProject, { exact: true }).first().waitFor();
        await screen("projects");
      });
    });
  }
}
