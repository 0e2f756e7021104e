// SPDX-License-Identifier: MIT
// The query tab's submission tracker, response analyzer and A/B testing view against the real native side:
// submissions added and edited through the dialog and read back from the project, a query sent from a row
// through the mail client, an agent's reply read by the (fake) AI service, and A/B test groups created,
// listed again after a reload, and one stopped part-way.

import assert from "node:assert/strict";
import { chmodSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import { startFakeService } from "./fakeService.mjs";
import { analysisReplies, queryTrackerRoutes } from "./fakes/queryTracker.mjs";
import * as workspace from "./workspace.mjs";

let folder;
let service;
let replies;
let devhost;
let browser;
let page;
let project;
/** Every message and question box the page showed, in order. */
const messages = [];

const native = (command, args) => workspace.native(devhost, command, args);
const at = () => ({ projectId: project.id, projectPath: project.path });
const submissions = () => native("get_query_submissions", at());
const nextMessage = (press) => workspace.nextMessage(messages, press);
const tile = (key) => page.locator(`[data-statistic=${key}] p`).first();
const row = (agent) => page.locator("[data-submission-id]", { hasText: agent });
const submissionDialog = (name) => page.getByRole("dialog", { name });
const testDialog = () => page.getByRole("dialog", { name: "Create A/B Test" });

async function openTool(id) {
  await page.locator(`[data-testid=sidebar] button[data-tool-id=${id}]`).click();
  await page.waitForSelector(`[data-testid=query-hub][data-query-tool=${id}]`);
}

/** A stand-in for the desktop's URL opener, so the mail-client road opens nothing. */
function fakeOpener() {
  const bin = join(folder, "bin");
  mkdirSync(bin);
  writeFileSync(join(bin, "xdg-open"), "#!/bin/sh\nexit 0\n");
  chmodSync(join(bin, "xdg-open"), 0o755);
  return bin;
}

/** `date` ("yyyy-mm-dd") in the page's own short date format. */
function pageDate(year, month, day) {
  return page.evaluate(([y, m, d]) => new Date(y, m - 1, d).toLocaleDateString(), [year, month, day]);
}

async function letter(title) {
  return native("create_query_letter", { ...at(), title, content: `${title} body` });
}

before(async () => {
  folder = mkdtempSync(join(tmpdir(), "vorlith-e2e-tracker-"));
  service = await startFakeService();
  replies = analysisReplies();
  service.use(queryTrackerRoutes(replies));
  devhost = await startDevhost({ BACKEND_URL: service.url, PATH: `${fakeOpener()}:${process.env.PATH}` });
  browser = await launchChromium();
  ({ page, project } = await workspace.openQueryTab(browser, devhost, service, messages));
});

after(async () => {
  await browser?.close();
  await devhost?.stop();
  await service?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

describe("the submission tracker", () => {
  test("stores a new submission with the dialog's status, response and notes", async () => {
    await openTool("tracker");
    await page.getByTestId("query-statistics").waitFor();
    assert.equal(await tile("total_submissions").innerText(), "0");
    assert.equal(await tile("request_rate").innerText(), "0%");

    await page.getByRole("button", { name: "Add Submission" }).click();
    const dialog = submissionDialog("New Submission");
    assert.equal(
      await nextMessage(() => dialog.getByRole("button", { name: "Save" }).click()),
      "Please provide agent name, email, and submission date",
    );
    await dialog.getByLabel("Agent Name *").fill("Jo Rowe");
    await dialog.getByLabel("Agency").fill("Rowe & Co");
    await dialog.getByLabel("Email *").fill("jo@rowe.example");
    await dialog.getByLabel("Submission Date *").fill("2026-03-01");
    await dialog.getByLabel("Status").selectOption({ label: "Rejected" });
    await dialog.getByLabel("Response Date").fill("2026-03-20");
    await dialog.getByLabel("Response Type").selectOption({ label: "Personalized Rejection" });
    await dialog.getByLabel("Response Notes").fill("Loved the voice, not the pacing.");
    await dialog.getByLabel("Internal Notes").fill("Try again with the revision.");
    await dialog.getByRole("button", { name: "Save" }).click();
    await dialog.waitFor({ state: "detached" });

    const [stored] = await submissions();
    assert.deepEqual(
      [stored.status, stored.response_date, stored.response_type, stored.response_notes, stored.notes],
      ["rejected", "2026-03-20", "personalized", "Loved the voice, not the pacing.", "Try again with the revision."],
    );
    await workspace.waitUntil(async () => (await tile("rejections_personalized").innerText()) === "1");
    assert.equal(await tile("total_submissions").innerText(), "1");
    const shown = row("Jo Rowe");
    assert.equal(await shown.locator("[data-column=submitted]").innerText(), await pageDate(2026, 3, 1));
    assert.deepEqual(await shown.locator("[data-column=response] p").allInnerTexts(), [
      await pageDate(2026, 3, 20),
      "(personalized)",
    ]);
    assert.equal(await shown.locator("[data-status=rejected]").innerText(), "Rejected");
  });

  test("an edit keeps agent and date, changes the response and clears follow-up and materials", async () => {
    const [stored] = await submissions();
    await native("update_query_submission", {
      submissionId: stored.id,
      projectPath: project.path,
      status: "rejected",
      responseNotes: "kept",
      followUpDate: "2026-04-01",
      materialsRequested: "first 50 pages",
    });
    // The tracker loads again when it is shown again.
    await openTool("query-letter");
    await openTool("tracker");
    await row("Jo Rowe").getByRole("button", { name: "Edit submission" }).click();
    const dialog = submissionDialog("Edit Submission");
    assert.equal(await dialog.getByLabel("Agent Name *").getAttribute("readonly"), "");
    assert.equal(await dialog.getByLabel("Submission Date *").inputValue(), "2026-03-01");
    assert.equal(await dialog.getByLabel("Response Notes").inputValue(), "kept");
    await dialog.getByLabel("Status").selectOption({ label: "Partial Request" });
    await dialog.getByRole("button", { name: "Save" }).click();
    await dialog.waitFor({ state: "detached" });

    const [edited] = await submissions();
    assert.deepEqual(
      [edited.agent_name, edited.status, edited.response_notes, edited.follow_up_date, edited.materials_requested],
      ["Jo Rowe", "partial_request", "kept", null, null],
    );
    await workspace.waitUntil(async () => (await tile("request_rate").innerText()) === "100.0%");
    await page.locator("[data-filter=rejected]").click();
    assert.equal(await page.locator("[data-submission-id]").count(), 0);
    await page.locator("[data-filter=partial_request]").click();
    assert.equal(await page.locator("[data-submission-id]").count(), 1);
    await page.locator("[data-filter=all]").click();
  });

  test("a query sent from a row through the mail client raises the total once the composer closes", async () => {
    await letter("Query v1");
    await row("Jo Rowe").getByRole("button", { name: "Send email to this agent" }).click();
    const composer = page.getByRole("dialog", { name: "Send Query via Email" });
    assert.equal(await composer.getByPlaceholder("agent@literaryagency.com").inputValue(), "jo@rowe.example");
    assert.equal(await composer.getByPlaceholder("Agent Name").inputValue(), "Jo Rowe");
    await composer.getByLabel("Select Query Letter *").selectOption({ label: "Query v1" });
    assert.equal(
      await nextMessage(() => composer.getByRole("button", { name: "Open in Email Client" }).click()),
      "Email client opened! Please review and send your email.",
    );
    await composer.waitFor({ state: "detached" });
    await workspace.waitUntil(async () => (await tile("total_submissions").innerText()) === "2");
    assert.equal(await row("Jo Rowe").count(), 2);
    assert.equal(await tile("pending_responses").innerText(), "1");
  });

  test("a submission is deleted after the question", async () => {
    const before = await submissions();
    const pending = page.locator("[data-submission-id]", { has: page.locator("[data-status=pending]") });
    assert.equal(
      await nextMessage(() => pending.getByRole("button", { name: "Delete submission" }).click()),
      "Are you sure you want to delete this submission?",
    );
    await workspace.waitUntil(async () => (await submissions()).length === before.length - 1);
    await workspace.waitUntil(async () => (await tile("total_submissions").innerText()) === "1");
  });
});

describe("the response analyzer", () => {
  test("shows the service's reading of a reply, and a failure keeps it", async () => {
    replies.analysis = {
      response_type: "personalized_rejection",
      tone: "encouraging",
      feedback_summary: "Strong voice, slow start.",
      actionable_items: ["Cut the prologue", "Open on the storm"],
      sentiment_score: 7,
      is_personalized: true,
      suggests_revise_and_resubmit: true,
    };
    await openTool("response-analyzer");
    const analyze = page.getByRole("button", { name: "Analyze Response" });
    assert.equal(await analyze.isDisabled(), true);
    const reply = "  Dear Wren,\nI enjoyed the voice but the start is slow.  ";
    await page.getByPlaceholder("Paste the agent's response email here...").fill(reply);
    assert.equal(await page.getByTestId("response-word-count").innerText(), "11 words");
    await analyze.click();

    const result = page.getByTestId("response-analysis");
    await result.waitFor();
    const sent = service.requests.findLast((entry) => entry.line === "POST /api/ai/analyze-query-response");
    assert.equal(sent.body.responseText, reply);
    assert.equal(await page.getByTestId("response-type").innerText(), "Personalized Rejection");
    assert.equal(await page.getByTestId("response-tone").innerText(), "Encouraging");
    assert.equal(await page.getByTestId("sentiment-score").innerText(), "7/10");
    assert.equal(await page.getByTestId("sentiment-bar").evaluate((bar) => bar.style.width), "70%");
    assert.deepEqual(await page.getByTestId("actionable-items").locator("li").allInnerTexts(), [
      "Cut the prologue",
      "Open on the storm",
    ]);
    const meaning = await page.getByTestId("response-meaning").innerText();
    assert.match(meaning, /This rejection includes personal feedback!/);
    assert.match(meaning, /The agent is open to seeing a revised version\./);

    replies.status = 503;
    replies.error = "analysis unavailable";
    const failure = await nextMessage(() => analyze.click());
    assert.match(failure, /^Failed to analyze response: .+/);
    assert.equal(await page.getByTestId("response-type").innerText(), "Personalized Rejection");
    replies.status = 200;
  });
});

describe("the A/B testing view", () => {
  let letters;

  test("creates groups of two and three that are listed again after a reload", async () => {
    letters = {};
    for (const title of ["L1", "L2", "L3", "L4"]) letters[title] = await letter(title);
    await openTool("ab-testing");
    await page.getByText("No A/B Tests Yet").waitFor();

    const create = async (name, [a, b, c]) => {
      await page.getByRole("button", { name: "Create Test Group" }).first().click();
      await testDialog().getByPlaceholder("e.g., Hook Comparison Test").fill(name);
      await testDialog().getByLabel("Variant A *").selectOption({ label: `${a} (v1)` });
      const offered = await testDialog().getByLabel("Variant B *").locator("option").allInnerTexts();
      assert.ok(!offered.includes(`${a} (v1)`), `B offers no ${a}`);
      await testDialog().getByLabel("Variant B *").selectOption({ label: `${b} (v1)` });
      const third = await testDialog().getByLabel("Variant C (Optional)").locator("option").allInnerTexts();
      assert.ok(!third.includes(`${a} (v1)`) && !third.includes(`${b} (v1)`), "C offers neither A nor B");
      if (c) await testDialog().getByLabel("Variant C (Optional)").selectOption({ label: `${c} (v1)` });
      return nextMessage(() => testDialog().getByRole("button", { name: "Create Test Group" }).click());
    };
    assert.equal(await create("Hooks", ["L1", "L2"]), "A/B test created successfully!");
    assert.equal(await create("Openings", ["L2", "L3", "L4"]), "A/B test created successfully!");
    await testDialog().waitFor({ state: "detached" });

    const notes = Object.fromEntries(
      (await native("get_query_letters", at())).map((entry) => [entry.title, entry.notes]),
    );
    assert.deepEqual(
      [notes.L1, notes.L2, notes.L3, notes.L4],
      ["Part of A/B test: Hooks", "Part of A/B test: Openings", "Part of A/B test: Openings", "Part of A/B test: Openings"],
    );
    const groups = JSON.parse(
      await native("get_preference", { ...at(), key: "ab_test_groups" }),
    );
    assert.equal(groups.length, 2);
    assert.match(groups[0], /^test-\d{13}$/);
    const [, , variantC] = await native("get_ab_test_variants", { variantGroupId: groups[1], projectPath: project.path });
    await native("update_ab_test_stats", {
      variantId: variantC.id,
      projectPath: project.path,
      submissionsCount: 4,
      partialRequests: 1,
      fullRequests: 1,
    });

    await page.reload();
    await page.getByRole("button", { name: "Resume Writing" }).click();
    await page.waitForSelector("[data-screen=workspace]");
    await page.locator("[data-testid=sidebar] button[data-tab=query]").click();
    await openTool("ab-testing");
    const cards = page.locator("[data-test-group]");
    await workspace.waitUntil(async () => (await cards.count()) === 2);
    assert.deepEqual(await cards.evaluateAll((all) => all.map((card) => card.dataset.testGroup)), groups);
    const first = cards.nth(0);
    assert.match(await first.innerText(), /Variant A Leading \(0\.0%\)/);
    assert.equal(await first.locator("[data-variant]").count(), 2);
    assert.match(await first.locator("[data-variant=A]").innerText(), /WINNER/);
    const second = cards.nth(1);
    assert.match(await second.innerText(), /4 total submissions/);
    assert.match(await second.innerText(), /Variant C Leading \(50\.0%\)/);
    assert.match(await second.locator("[data-variant=C]").innerText(), /WINNER/);
    assert.doesNotMatch(await second.locator("[data-variant=A]").innerText(), /WINNER/);
    assert.equal(await second.locator("[data-variant=C] [data-testid=conversion-rate]").innerText(), "50.0%");
  });

  test("a failure before variant B stops the creation and lists no new group", async () => {
    const doomed = await letter("L5");
    await openTool("tracker");
    await openTool("ab-testing");
    await page.locator("[data-test-group]").nth(1).waitFor();
    await page.getByRole("button", { name: "Create Test Group" }).first().click();
    await testDialog().getByPlaceholder("e.g., Hook Comparison Test").fill("Doomed");
    await testDialog().getByLabel("Variant A *").selectOption({ label: "L1 (v1)" });
    await testDialog().getByLabel("Variant B *").selectOption({ label: "L5 (v1)" });
    await native("delete_query_letter", { letterId: doomed.id, projectPath: project.path });
    assert.equal(
      await nextMessage(() => testDialog().getByRole("button", { name: "Create Test Group" }).click()),
      "Failed to create test: FOREIGN KEY constraint failed",
    );
    assert.equal(await testDialog().isVisible(), true);
    await testDialog().getByRole("button", { name: "Cancel" }).click();
    assert.equal(await page.locator("[data-test-group]").count(), 2);
    const groups = JSON.parse(await native("get_preference", { ...at(), key: "ab_test_groups" }));
    assert.equal(groups.length, 2);
    const l1 = (await native("get_query_letters", at())).find((entry) => entry.title === "L1");
    assert.equal(l1.notes, "Part of A/B test: Hooks");
  });
});
