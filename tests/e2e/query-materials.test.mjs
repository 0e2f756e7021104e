// SPDX-License-Identifier: MIT
// The query tab's synopsis and pitch generators and the comparable-title finder against the real native
// side, with a fake AI service: every field the writer typed is stored, a stored synopsis keeps its type,
// pitches are starred and copied, and comps move between the primary and secondary lists.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import { startFakeService } from "./fakeService.mjs";
import * as workspace from "./workspace.mjs";

const SYNOPSIS =
  "Mara keeps the lamp. She learns the map is false. She burns it and stays.";
const LOGLINE =
  "A lighthouse keeper must read a map drawn in light before the storm erases her town.";

let service;
let devhost;
let browser;
let page;
let project;
/** Every message and question box the page showed, in order. */
const messages = [];

const demo = (id) => page.locator(`[data-demo-id=${id}]`);
const at = () => ({ projectId: project.id, projectPath: project.path });
const native = (command) => workspace.native(devhost, command, at());

const nextMessage = (press) => workspace.nextMessage(messages, press);

async function openTool(id) {
  await page
    .locator(`[data-testid=sidebar] button[data-tool-id=${id}]`)
    .click();
  await page.waitForSelector(`[data-testid=query-hub][data-query-tool=${id}]`);
}

before(async () => {
  service = await startFakeService();
  Object.assign(service.querying, {
    "generate-synopsis": SYNOPSIS,
    "generate-pitch": LOGLINE,
    "find-comp-titles":
      "Here you go:\n```json\n" +
      JSON.stringify([
        {
          title: "The Lamp Room",
          author: "A. Reyes",
          year: 2021,
          reason: "Coastal gothic",
        },
        {
          title: "Saltglass",
          author: "M. Ito",
          year: 0,
          reason: "A keeper's grief",
        },
      ]) +
      "\n```",
  });
  devhost = await startDevhost({ BACKEND_URL: service.url });
  browser = await launchChromium();
  ({ page, project } = await workspace.openQueryTab(
    browser,
    devhost,
    service,
    messages,
    ["clipboard-read", "clipboard-write"],
  ));
});

after(async () => {
  await browser?.close();
  await devhost?.stop();
  await service?.close();
  workspace.forgetStoredCredentials();
});

describe("the synopsis generator", () => {
  test("stores a new synopsis with its notes, and a later generation updates it without changing its type", async () => {
    await openTool("synopsis");
    await page
      .getByPlaceholder("e.g., One-Page Synopsis v1")
      .fill("Synopsis v1");
    await page
      .getByPlaceholder("Optional notes about this synopsis")
      .fill("For agents who ask for one page");
    await demo("synopsis-generate").click();
    await page.waitForFunction(
      (text) =>
        document.querySelector("[data-demo-id=synopsis-content]")?.value ===
        text,
      SYNOPSIS,
    );
    assert.equal(
      await page.getByTestId("synopsis-target").innerText(),
      "Target: 500 words",
    );
    assert.equal(
      await nextMessage(() =>
        page.getByRole("button", { name: "Save", exact: true }).click(),
      ),
      "Synopsis saved successfully!",
    );
    let [stored] = await native("get_synopses");
    assert.deepEqual(
      [stored.synopsis_type, stored.notes, stored.content],
      ["one-page", "For agents who ask for one page", SYNOPSIS],
    );

    await page
      .locator("[data-synopsis-group=one-page]")
      .getByRole("button", { name: /Synopsis v1/ })
      .click();
    await demo("synopsis-type-select").selectOption("extended");
    service.querying["generate-synopsis"] = `${SYNOPSIS} The end.`;
    await demo("synopsis-generate").click();
    await page.waitForFunction(() =>
      document
        .querySelector("[data-demo-id=synopsis-content]")
        ?.value.endsWith("The end."),
    );
    const sent = service.requests.findLast(
      (request) => request.line === "POST /api/ai/generate-synopsis",
    ).body;
    assert.equal(sent.synopsisType, "extended");
    await nextMessage(() =>
      page.getByRole("button", { name: "Save", exact: true }).click(),
    );
    const synopses = await native("get_synopses");
    assert.equal(synopses.length, 1);
    [stored] = synopses;
    assert.deepEqual(
      [stored.synopsis_type, stored.notes, stored.content],
      ["one-page", "For agents who ask for one page", `${SYNOPSIS} The end.`],
    );
  });
});

describe("the pitch generator", () => {
  test("saves a generated logline, stars it and copies it to the clipboard", async () => {
    await openTool("pitch");
    await demo("pitch-type-logline").click();
    await demo("pitch-generate").click();
    await page.waitForFunction(
      (text) =>
        document.querySelector("[data-demo-id=pitch-content]")?.value === text,
      LOGLINE,
    );
    assert.equal(
      await nextMessage(() =>
        page.getByRole("button", { name: "Save", exact: true }).click(),
      ),
      "Pitch saved successfully!",
    );
    assert.equal(await demo("pitch-content").inputValue(), "");
    const card = page.locator("[data-pitch-section=logline] li");
    await card.waitFor();

    await card.getByRole("button", { name: "Mark as favorite" }).click();
    await card.getByRole("button", { name: "Remove from favorites" }).waitFor();
    const [pitch] = await native("get_pitches");
    assert.deepEqual(
      [pitch.pitch_type, pitch.content, pitch.is_favorite],
      ["logline", LOGLINE, true],
    );

    await card.hover();
    assert.equal(
      await nextMessage(() =>
        card.getByRole("button", { name: "Copy pitch" }).click(),
      ),
      "Pitch copied to clipboard!",
    );
    assert.equal(
      await page.evaluate(() => navigator.clipboard.readText()),
      LOGLINE,
    );
  });
});

describe("the comparable-title finder", () => {
  test("a comp added with every field and primary ticked is listed as primary, and unticked moves to secondary", async () => {
    await openTool("comp-titles");
    await demo("comp-finder-genre").fill("Gothic");
    await demo("comp-finder-themes").fill("grief, the sea");
    await demo("comp-finder-search").click();
    const suggestions = page.getByTestId("comp-suggestions");
    await suggestions.getByText("Published: 0").waitFor();
    assert.deepEqual(
      service.requests.findLast(
        (request) => request.line === "POST /api/ai/find-comp-titles",
      ).body.themes,
      ["grief", "the sea"],
    );

    await suggestions
      .locator("li")
      .nth(1)
      .getByRole("button", { name: "Add" })
      .click();
    const dialog = page.getByRole("dialog", { name: "Add Comp Title" });
    await dialog
      .getByPlaceholder("e.g., YA Fantasy, Literary Fiction")
      .fill("Literary Gothic");
    await dialog
      .getByPlaceholder("e.g., national bestseller, major genre award winner")
      .fill("Indie award");
    await dialog
      .getByPlaceholder("Personal notes about this comp")
      .fill("Lead comp");
    await dialog.getByLabel("Mark as primary comp (for query letter)").check();
    await dialog.getByRole("button", { name: "Save" }).click();
    await dialog.waitFor({ state: "detached" });

    const primary = page.getByTestId("primary-comps");
    await primary.getByText("Saltglass").waitFor();
    assert.equal(
      await primary.getByTestId("comp-byline").innerText(),
      "by M. Ito",
    );
    const [comp] = await native("get_comp_titles");
    assert.deepEqual(
      [
        comp.title,
        comp.author,
        comp.publication_year,
        comp.genre,
        comp.similarity_reason,
        comp.market_performance,
        comp.notes,
        comp.is_primary,
      ],
      [
        "Saltglass",
        "M. Ito",
        0,
        "Literary Gothic",
        "A keeper's grief",
        "Indie award",
        "Lead comp",
        true,
      ],
    );

    await primary.getByRole("button", { name: "Edit" }).click();
    const editing = page.getByRole("dialog", { name: "Edit Comp Title" });
    await editing
      .getByLabel("Mark as primary comp (for query letter)")
      .uncheck();
    await editing.getByRole("button", { name: "Save" }).click();
    await page.getByTestId("secondary-comps").getByText("Saltglass").waitFor();
    assert.equal(
      await primary
        .getByText(
          "No primary comps yet. Add 2-3 primary comps for your query letter.",
        )
        .count(),
      1,
    );
    const [edited] = await native("get_comp_titles");
    assert.deepEqual(
      [edited.is_primary, edited.notes, edited.genre],
      [false, "Lead comp", "Literary Gothic"],
    );
  });
});
