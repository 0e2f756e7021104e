// SPDX-License-Identifier: MIT
// The AI chat panel against the real native side and a fake maker's service: a turn's answer grows in its
// bubble and is then shown from the stored thread, Stop keeps the partial text until the stored answer
// replaces it, and a reply reaches the chapter file.

import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import { account, modelPolicy, routeServiceTo, startFakeService } from "./fakeService.mjs";
import * as workspace from "./workspace.mjs";

let service;
let devhost;
let browser;
let context;
let page;
let chapterFile;

const streaming = () => page.locator("[data-chat-message=streaming]");
const answers = () => page.locator("[data-chat-message=assistant]");
const input = () => page.getByPlaceholder("Ask about your story...");

async function ask(text) {
  await input().fill(text);
  await input().press("Enter");
}

/** The stored threads of this page's session, each with its messages. */
async function storedThreads() {
  const project = await workspace.currentProject(page);
  const sessionId = await page.evaluate(() => window.localStorage.getItem("manuscript-session-id"));
  const chats = await workspace.native(devhost, "get_chats_by_session", { projectPath: project.path, sessionId });
  return Promise.all(
    chats.map((chat) => workspace.native(devhost, "get_chat_by_id", { projectPath: project.path, chatId: chat.id })),
  );
}

before(async () => {
  service = await startFakeService();
  devhost = await startDevhost({ BACKEND_URL: service.url });
  browser = await launchChromium();
  context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await routeServiceTo(context, service, devhost.origin);
  await workspace.answerDocumentsFolder(context, devhost);
  // No tour prompt over the panel.
  await context.addInitScript(() => window.localStorage.setItem("vorlith-tour-completed", "true"));
  page = await context.newPage();
  await workspace.signIn(page, devhost, account);
  await workspace.createProject(page, "Harbour");
  const chapterId = await workspace.addChapter(page, "Quay");
  const project = await workspace.currentProject(page);
  chapterFile = join(project.path, "chapters", `${chapterId}.md`);
  await workspace.chapterRow(page, "Quay").locator("[data-chapter-title]").click();
  await page.waitForSelector('[data-editor-document] .editor-input h1:has-text("Quay")');
});

after(async () => {
  await context?.close();
  await browser?.close();
  await devhost?.stop();
  await service?.close();
  workspace.forgetStoredCredentials();
});

describe("the chat panel", () => {
  test("a turn shows the growing answer, then the stored thread under the policy's model", async () => {
    assert.ok(await page.isVisible("[data-tour=right-sidebar]"));
    assert.ok(await page.isVisible("text=Vorlith Standard"));
    service.chat.pieces = ["The tide ", "came in ", "**slowly**."];
    service.chat.pauseMs = 400;
    let releaseTheRest;
    service.chat.holdAfterFirst = new Promise((resolve) => (releaseTheRest = resolve));
    await ask("How does chapter one open?");

    await streaming().getByText("The tide").waitFor();
    assert.ok(!(await streaming().innerText()).includes("came in"), "the answer grows piece by piece");
    releaseTheRest();
    service.chat.holdAfterFirst = null;
    await streaming().getByText("came in").waitFor();
    assert.ok(await input().isDisabled(), "the input waits for the turn");
    await answers().first().locator("strong", { hasText: "slowly" }).waitFor();
    await streaming().waitFor({ state: "detached" });

    const [thread, ...others] = await storedThreads();
    assert.equal(others.length, 0);
    assert.equal(thread.title, "How does chapter one open?");
    assert.deepEqual(
      thread.messages.map((message) => [message.role, message.content, message.context_scope]),
      [
        ["user", "How does chapter one open?", "chapter"],
        ["assistant", "The tide came in **slowly**.", "chapter"],
      ],
    );
    const turn = service.requests.findLast((request) => request.line === "POST /api/ai/chat");
    assert.equal(turn.body.model, modelPolicy.defaults.text);
    assert.equal(await page.locator("[data-chat-tab]").count(), 1);
  });

  test("Stop keeps the partial answer and frees the input; the stored answer replaces it", async () => {
    service.chat.pieces = ["Fog rolled ", "over the ", "harbour wall."];
    service.chat.pauseMs = 700;
    await ask("And then?");
    await streaming().getByText("Fog rolled").waitFor();
    await streaming().getByRole("button", { name: "Stop" }).click();

    await answers().last().getByText("(generation stopped)").waitFor();
    assert.match(await answers().last().innerText(), /Fog rolled/);
    assert.equal(await streaming().count(), 0);
    assert.ok(await input().isEnabled(), "the input is free at once");

    await answers().last().getByText("Fog rolled over the harbour wall.").waitFor({ timeout: 10000 });
    assert.equal(await page.getByText("(generation stopped)").count(), 0);
    const [thread] = await storedThreads();
    assert.equal(thread.messages.at(-1).content, "Fog rolled over the harbour wall.");
  });

  test("Insert at cursor puts the answer into the chapter file", async () => {
    await workspace.typeAtEnd(page, "Mist");
    await workspace.fileBecomes(chapterFile, "# Quay\n\nMist\n\n");
    await answers().last().getByRole("button", { name: "Insert at cursor" }).click();
    await workspace.waitUntil(() => readFileSync(chapterFile, "utf8").includes("harbour wall."), 10000);
    const text = readFileSync(chapterFile, "utf8");
    assert.ok(text.startsWith("# Quay\n\nMist"), text);
    assert.ok(text.includes("Fog rolled over the harbour wall."), text);
  });

  test("an answer shows its structure: list markers and headings larger than the text", async () => {
    service.chat.pieces = ["# Plan\n\n## Acts\n\n### Scenes\n\nThe quay.\n\n", "- tide\n- fog\n\n1. dawn\n2. dusk\n"];
    service.chat.pauseMs = 20;
    await ask("Outline it.");
    const answer = answers().last().locator("[data-chat-markdown]");
    await answer.locator("ol li", { hasText: "dusk" }).waitFor();
    const look = await workspace.markdownLook(answer);
    assert.equal(look.ul.type, "disc");
    assert.equal(look.ol.type, "decimal");
    assert.ok(look.ul.padding >= 12 && look.ol.padding >= 12, "the markers have room inside the bubble");
    assert.ok(look.h1.size > look.h2.size && look.h2.size > look.p.size, JSON.stringify(look));
    assert.ok(look.h3.weight > look.p.weight, JSON.stringify(look));
  });
});
