// SPDX-License-Identifier: MIT
// The entity card against the real native side and a fake maker's service, reached from the cards of the
// world-building board: a generated profile saved into the project database without touching the record's id or
// picture, several pictures with one failing and the native refusal of saving one, research links opened
// through the opener and never a "javascript:" one.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import { account, MEDIA_ORIGIN, routeMediaTo, routeServiceTo, startFakeService } from "./fakeService.mjs";
import * as workspace from "./workspace.mjs";

let service;
let devhost;
let browser;
let context;
let page;
let project;
let character;
const messages = [];

const card = () => page.locator("[data-dialog=entity-card]");

async function nextMessage(seen) {
  await workspace.waitUntil(() => messages.length > seen, 20000);
  return messages[seen];
}

/** Opens the entity card of the board's card `id` ("character-" and the record's id, say). */
async function openCard(id) {
  await page.locator(`[data-board-card="${id}"]`).click();
  await card().waitFor();
}

before(async () => {
  service = await startFakeService();
  devhost = await startDevhost({ BACKEND_URL: service.url });
  browser = await launchChromium();
  context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await routeServiceTo(context, service, devhost.origin);
  await routeMediaTo(context, service);
  await workspace.answerDocumentsFolder(context, devhost);
  await context.addInitScript(() => window.localStorage.setItem("vorlith-tour-completed", "true"));
  page = await context.newPage();
  page.on("dialog", (dialog) => {
    messages.push(dialog.message());
    void dialog.accept();
  });
  await workspace.signIn(page, devhost, account);
  await workspace.createProject(page, "Tidewater");
  project = await workspace.currentProject(page);
  character = await workspace.native(devhost, "create_character", {
    projectId: project.id,
    projectPath: project.path,
    name: "Mara",
    role: "lead",
    description: null,
  });
  await workspace.openPlanningView(page, "world");
});

after(async () => {
  await context?.close();
  await browser?.close();
  await devhost?.stop();
  await service?.close();
  workspace.forgetStoredCredentials();
});

describe("the entity card", () => {
  test("Generate All fills the profile and a portrait; Save stores the fields under the same record", async () => {
    service.entity.profile = {
      id: "someone-else",
      project_id: "another-project",
      image_url: "https://evil.example/x.png",
      physical_description: "Salt-grey hair, a sailor's squint.",
      background: "Raised on the ferries.",
      personality_traits: ["stubborn", "kind"],
    };
    await openCard(`character-${character.id}`);
    const seen = messages.length;
    await card().getByRole("button", { name: "Generate All with AI" }).click();
    assert.equal(await nextMessage(seen), "Enhanced with AI!");
    assert.equal(await card().locator("[data-editing]").getAttribute("data-editing"), "true");
    await card().locator("[data-testid=image-results] img").first().waitFor();
    const generate = service.requests.find((request) => request.line === "POST /api/ai/generate-entity");
    assert.equal(generate.body.entityType, "character");
    assert.equal(generate.body.entityName, "Mara");
    assert.match(generate.authorization, /^Bearer tok-/);
    const image = service.requests.find((request) => request.line === "POST /api/ai/generate-image");
    assert.equal(image.body.prompt, "Salt-grey hair, a sailor's squint.");
    assert.equal(image.body.entityType, "character");

    await card().locator("#entity-personality_traits").fill("stubborn, , kind, wry");
    await card().getByRole("button", { name: "Save", exact: true }).click();
    await workspace.waitUntil(async () => (await card().locator("[data-editing]").getAttribute("data-editing")) === "false");
    const [stored] = await workspace.native(devhost, "get_characters", {
      projectId: project.id,
      projectPath: project.path,
    });
    assert.equal(stored.id, character.id);
    assert.equal(stored.project_id, project.id);
    assert.equal(stored.image_url, null);
    assert.equal(stored.physical_description, "Salt-grey hair, a sailor's squint.");
    assert.equal(stored.background, "Raised on the ferries.");
    assert.deepEqual(JSON.parse(stored.personality_traits), ["stubborn", "kind", "wry"]);
    await card().getByRole("button", { name: "Close" }).click();
  });

  test("three options with one failing show two; saving one shows the native refusal", async () => {
    await openCard(`character-${character.id}`);
    await card().getByRole("button", { name: "Edit", exact: true }).click();
    await card().getByTestId("image-count").selectOption("3");
    service.entity.failNext = 1;
    let seen = messages.length;
    await card().getByRole("button", { name: "Generate 3 Option(s)" }).click();
    assert.equal(await nextMessage(seen), "1 of 3 generations failed");
    const options = card().locator("[data-testid=image-results] button[aria-pressed]");
    assert.equal(await options.count(), 2);
    const prompts = service.requests
      .filter((request) => request.line === "POST /api/ai/generate-image")
      .slice(-3)
      .map((request) => request.body.prompt)
      .sort();
    assert.deepEqual(prompts, [
      "Salt-grey hair, a sailor's squint.",
      "Salt-grey hair, a sailor's squint.. (Variation 2: slightly different interpretation)",
      "Salt-grey hair, a sailor's squint.. (Variation 3: slightly different interpretation)",
    ]);
    await options.nth(1).click();
    seen = messages.length;
    await card().getByRole("button", { name: "Save Selected" }).click();
    // The native download of the media host does not reach the fake, and its failure is shown.
    assert.match(await nextMessage(seen), /^Failed to save: Failed to download image: /);
    const shown = await options.nth(1).locator("img").getAttribute("src");
    assert.ok(shown.startsWith(`${MEDIA_ORIGIN}/img/`), shown);
    await card().getByRole("button", { name: "Cancel" }).click();
    await card().getByRole("button", { name: "Close" }).click();
  });

  test("research results open through the opener, and a javascript: address is no link", async () => {
    service.entity.research = [
      { url: "https://harbours.example/tidewater", title: "Tidewater harbours", content: "Ferries and salt." },
      { url: "javascript:alert(1)", title: "Trap", content: "Never a link." },
    ];
    await openCard(`character-${character.id}`);
    await card().getByRole("button", { name: /Research/ }).click();
    await card().getByPlaceholder("Research about Mara...").fill("ferries");
    await card().getByRole("button", { name: "Search", exact: true }).click();
    await card().getByText("Ferries and salt.").waitFor();
    const search = service.requests.findLast((request) => request.line === "POST /api/ai/web-search");
    assert.deepEqual(search.body, { query: "ferries", maxResults: 5 });
    assert.equal(await card().getByRole("link", { name: "Trap" }).count(), 0);
    await card().getByRole("link", { name: "Tidewater harbours" }).click();
    await workspace.waitUntil(async () =>
      (await devhost.openedUrls()).includes("https://harbours.example/tidewater"),
    );
    await card().getByRole("button", { name: "Close" }).click();
  });

  test("a new location keeps its typed type under both keys", async () => {
    await page.getByRole("button", { name: "New Location" }).click();
    await page.getByPlaceholder("Name...").fill("Quay");
    await page.keyboard.press("Enter");
    const locations = () =>
      workspace.native(devhost, "get_locations", { projectId: project.id, projectPath: project.path });
    await workspace.waitUntil(async () => (await locations()).length === 1);
    const [quay] = await locations();
    await openCard(`location-${quay.id}`);
    await card().getByRole("button", { name: "Edit", exact: true }).click();
    await card().locator("#entity-location_type").fill("harbour");
    await card().getByRole("button", { name: "Save", exact: true }).click();
    await workspace.waitUntil(async () => (await card().locator("[data-editing]").getAttribute("data-editing")) === "false");
    const [stored] = await workspace.native(devhost, "get_locations", {
      projectId: project.id,
      projectPath: project.path,
    });
    assert.equal(stored.location_type, "harbour");
  });
});
