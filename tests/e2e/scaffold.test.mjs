// SPDX-License-Identifier: MIT
// The magic scaffold against the real native side and a fake maker's service: a conversation streamed
// from the chat endpoint until the assistant hands over, the three generation phases (a fenced beat sheet
// in a stream, JSON answers, a detail batch that cannot be read), the outline edited in the review, the
// chapters created with their notes on disk, the first of them opened; and a failed generation and the
// session history.

import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import { account, routeServiceTo, startFakeService } from "./fakeService.mjs";
import { useScaffoldRoutes } from "./fakes/scaffold.mjs";
import * as workspace from "./workspace.mjs";

const NAMES = ["Mara", "Ivo", "Tess"];

let service;
let scaffold;
let devhost;
let browser;
let page;
const messages = [];

const dialog = () => page.getByRole("dialog", { name: "Magic Scaffold" });
const step = (name) =>
  page.waitForSelector(
    `[data-dialog=magic-scaffold][data-scaffold-step=${name}]`,
  );

const outline = () =>
  Array.from({ length: 9 }, (_, index) => ({
    title: `Harbor ${index + 1}`,
    order: index + 1,
    summary: `${NAMES[index % 3]} keeps the light.`,
    structuralRole:
      index < 3
        ? "Act 1 - Setup"
        : index < 7
          ? "Act 2 - Rising"
          : "Act 3 - Climax",
    suggestedWordCount: 4000,
  }));

async function send(text) {
  const input = dialog().getByPlaceholder("Share your thoughts...");
  await input.fill(text);
  await input.press("Enter");
}

before(async () => {
  service = await startFakeService();
  scaffold = useScaffoldRoutes(service);
  scaffold.beatSheet = {
    totalWordCount: 36000,
    chapterCount: 9,
    themes: ["duty", "home"],
    acts: [
      {
        name: "Act 1 - Setup",
        chapterRange: "Chapters 1-3",
        description: "The keeper arrives.",
      },
      {
        name: "Act 2 - Rising Action",
        chapterRange: "Chapters 4-7",
        description: "The storm comes.",
      },
      {
        name: "Act 3 - Climax & Resolution",
        chapterRange: "Chapters 8-9",
        description: "The light holds.",
      },
    ],
  };
  scaffold.chapters = outline();
  scaffold.details = outline().map((chapter) => ({
    order: chapter.order,
    goals: [`Goal ${chapter.order}`],
    keyBeats:
      chapter.order === 8
        ? ["The final battle at the rocks"]
        : [`Beat ${chapter.order}`],
    scenes: [
      {
        title: "Lamp room",
        summary: "the wick is trimmed.",
        suggestedWordCount: 1500,
        purpose: "Routine",
      },
    ],
  }));
  scaffold.brokenBatchFrom = 9;
  devhost = await startDevhost({ BACKEND_URL: service.url });
  browser = await launchChromium();
  const context = await browser.newContext({
    viewport: { width: 1400, height: 950 },
  });
  await routeServiceTo(context, service, devhost.origin);
  await workspace.answerDocumentsFolder(context, devhost);
  await context.addInitScript(() =>
    window.localStorage.setItem("vorlith-tour-completed", "true"),
  );
  page = await context.newPage();
  page.on("dialog", (box) => {
    messages.push(box.message());
    void box.accept();
  });
  await workspace.signIn(page, devhost, account);
  await workspace.createProject(page, "Harbor");
});

after(async () => {
  await browser?.close();
  await devhost?.stop();
  await service?.close();
  workspace.forgetStoredCredentials();
});

describe("magic scaffold", () => {
  test("from the planning page through the conversation and generation to created chapters", async () => {
    await workspace.openPlanningView(page, "magic-scaffold");
    await page.getByRole("button", { name: "Start Magic Scaffold" }).click();
    await step("intro");
    await dialog()
      .getByRole("button", { name: "Show Advanced Settings" })
      .click();
    await dialog().getByPlaceholder("e.g., Fantasy, Thriller").fill("Gothic");
    await dialog().getByRole("button", { name: "Start New Scaffold" }).click();
    await step("chat");
    await dialog()
      .getByText("I see you've already set your genre (Gothic)")
      .waitFor();
    const greeting = dialog().locator(
      "[data-scaffold-message=assistant] [data-chat-markdown]",
    );
    const look = await workspace.markdownLook(greeting);
    assert.equal(look.ol.type, "decimal", "the questions show their numbers");
    assert.ok(look.ol.padding >= 12, "the numbers have room in the bubble");

    scaffold.replies.push(["Who keeps ", "the **light**?"]);
    await send("My story is about a lighthouse keeper named Mara.");
    await dialog()
      .locator("[data-scaffold-message=assistant] strong", { hasText: "light" })
      .waitFor();
    const [turn] = scaffold.chatBodies;
    assert.equal(
      turn.message,
      "My story is about a lighthouse keeper named Mara.",
    );
    assert.equal(turn.stream, true);
    assert.deepEqual(
      turn.conversationHistory.map((message) => message.role),
      ["assistant"],
    );
    assert.match(
      turn.systemMessage,
      /Settings:\n- Structure: Chapters only\n- Naming: Named chapters\n\n- Genre: Gothic/,
    );
    assert.match(turn.systemMessage, /This is a blank project\./);

    scaffold.replies.push(["I have a great picture. ", "READY_TO_SCAFFOLD"]);
    await send("Mara, Ivo and Tess face a storm; it explores duty.");
    await step("review");
    assert.equal(
      scaffold.phaseBodies.length,
      4,
      "beat sheet, chapter list and two detail batches",
    );
    assert.match(
      scaffold.phaseBodies[1].message,
      /Generate the full list of 9 chapters/,
    );
    assert.equal(
      scaffold.phaseBodies[1].conversationHistory.at(-1).content,
      "I have a great picture.",
    );

    assert.equal(
      await dialog().locator("[data-scaffold-totals]").innerText(),
      "9 chapters · 36,000 words",
    );
    const ninth = dialog().locator("[data-scaffold-chapter='9']");
    assert.doesNotMatch(
      await ninth.innerText(),
      /Chapter Goals:/,
      "the unreadable batch keeps no details",
    );
    assert.match(
      await dialog().locator("[data-scaffold-chapter='2']").innerText(),
      /Chapter Goals:\s*Goal 2/,
    );

    await dialog().getByRole("tab", { name: "Pacing" }).click();
    assert.equal(
      await dialog()
        .locator("[data-pacing-bar='8']")
        .getAttribute("data-tension"),
      "Intense",
    );
    assert.equal(
      await dialog()
        .locator("[data-pacing-bar='2']")
        .getAttribute("data-tension"),
      "Moderate",
    );
    await dialog().getByRole("tab", { name: "Characters" }).click();
    await dialog().getByText("3 characters detected").waitFor();
    assert.equal(await dialog().locator("[data-character-strip]").count(), 3);

    await dialog().getByRole("tab", { name: "Chapters" }).click();
    await dialog().getByRole("button", { name: "Edit Scaffold" }).click();
    const first = dialog().locator("[data-scaffold-chapter='1']");
    await first.getByLabel("Chapter title").fill("The Keeper");
    await first.getByLabel("Target words").fill("35x00");
    await first.getByRole("button", { name: "Add Scene" }).click();
    await dialog().getByRole("button", { name: "Done Editing" }).click();
    assert.match(await first.innerText(), /Target: 35 words/);

    const created = await workspace.nextMessage(messages, () =>
      dialog().getByRole("button", { name: "Create Scaffold" }).click(),
    );
    assert.equal(
      created,
      "Successfully created 9 chapters! Your scaffold has been added to the project. You can now start writing.",
    );
    await dialog().waitFor({ state: "detached" });

    const project = await workspace.currentProject(page);
    const chapters = await workspace.native(devhost, "get_chapters", {
      projectId: project.id,
      projectPath: project.path,
    });
    assert.deepEqual(
      chapters.map((chapter) => chapter.title),
      [
        "The Keeper",
        ...outline()
          .slice(1)
          .map((chapter) => chapter.title),
      ],
    );
    const text = readFileSync(
      join(project.path, chapters[0].file_path),
      "utf8",
    );
    assert.ok(
      text.startsWith("# The Keeper\n\n📝 Mara keeps the light."),
      text,
    );
    for (const line of [
      "📝 Structural Role: Act 1 - Setup",
      "📝 Goal: Goal 1",
      "📝 Beat: Beat 1",
      "📝 Target: 35 words",
      "📝 Scene 1: Lamp room - the wick is trimmed. (Routine) [1500 words]",
      "📝 Scene 2: New Scene -  [1000 words]",
    ]) {
      assert.ok(text.includes(line), `${line} in ${text}`);
    }

    await page
      .locator("[data-testid=sidebar] button[data-tab=chapters]")
      .click();
    await page.waitForSelector(
      '[data-editor-document] .editor-input h1:has-text("The Keeper")',
    );
  });

  test("a failed generation returns to the chat, and the history lists both sessions", async () => {
    await workspace.openPlanningView(page, "magic-scaffold");
    await page.getByRole("button", { name: "Start Magic Scaffold" }).click();
    // The planning view was left, so the dialog starts afresh.
    await dialog().getByRole("button", { name: "Start New Scaffold" }).click();
    await dialog()
      .getByText("I see you already have 9 chapter(s) in your project.")
      .waitFor();

    scaffold.failPhases = true;
    scaffold.replies.push(["READY_TO_SCAFFOLD"]);
    await send("Restructure the middle.");
    await dialog()
      .getByText(
        'I hit an issue during scaffold generation: Phase call failed: 500 {"error":"scaffold service down"}. Would you like me to try again?',
      )
      .waitFor();
    assert.equal(
      await dialog().locator("[data-scaffold-message=assistant]").count(),
      2,
    );

    await dialog().getByRole("button", { name: "History" }).click();
    await step("history");
    const rows = dialog().locator("[data-scaffold-session]");
    assert.equal(await rows.count(), 2);
    assert.match(
      await rows.nth(0).innerText(),
      /Restructure the middle\.\s*3 messages/,
    );
    assert.match(
      await rows.nth(1).innerText(),
      /Scaffold Generated \(9 chapters\)/,
    );
    await rows.nth(1).getByRole("button", { name: "Resume" }).click();
    await step("review");
    await dialog().getByRole("heading", { name: "The Keeper" }).waitFor();
  });
});
