// SPDX-License-Identifier: MIT
// Dictating a chat message through the real native capture of a PulseAudio null sink and a fake maker's
// service: a tone, then silence, sends the transcript by itself; collapsing the panel stops the microphone.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import { account, routeServiceTo, startFakeService } from "./fakeService.mjs";
import { startMicrophone } from "./microphone.mjs";
import * as workspace from "./workspace.mjs";

let service;
let microphone;
let devhost;
let browser;
let context;
let page;

const isRecording = () => workspace.native(devhost, "audio_is_recording", {});
const startButton = () =>
  page.getByRole("button", { name: "Start voice input" });

before(async () => {
  service = await startFakeService();
  microphone = await startMicrophone();
  devhost = await startDevhost({ BACKEND_URL: service.url, ...microphone.env });
  browser = await launchChromium();
  context = await browser.newContext({
    viewport: { width: 1400, height: 900 },
  });
  await routeServiceTo(context, service, devhost.origin);
  await workspace.answerDocumentsFolder(context, devhost);
  await context.addInitScript(() =>
    window.localStorage.setItem("vorlith-tour-completed", "true"),
  );
  page = await context.newPage();
  await workspace.signIn(page, devhost, account);
  await workspace.createProject(page, "Foghorn");
});

after(async () => {
  await context?.close();
  await browser?.close();
  await devhost?.stop();
  microphone?.stop();
  await service?.close();
  workspace.forgetStoredCredentials();
});

describe("voice input", () => {
  test("collapsing the panel while recording stops the microphone", async () => {
    await startButton().click();
    await page.getByText(/^Recording 0:0\d$/).waitFor();
    assert.equal(await isRecording(), true);
    await page
      .locator("[data-right-sidebar=open]")
      .getByRole("button", { name: "Collapse sidebar" })
      .click();
    await workspace.waitUntil(async () => (await isRecording()) === false);
    assert.equal(
      service.transcription.received.length,
      0,
      "the dropped sound is not transcribed",
    );
    await page.getByRole("button", { name: "Expand Vorlith" }).click();
  });

  test("with auto-send on, a tone then silence sends the transcript about 2 s after the tone", async () => {
    await page
      .locator("[data-chat-input]")
      .getByRole("button", { name: "Settings" })
      .click();
    await page.getByLabel("Voice auto-send").check();
    await page
      .locator("[data-chat-input]")
      .getByRole("button", { name: "Settings" })
      .click();
    service.transcription.text = "  The lamp is lit.  ";

    const tone = microphone.playTone(2.5);
    await startButton().click();
    await page.getByText(/^Recording/).waitFor();
    await tone;
    const toneEnded = Date.now();
    await page
      .locator("[data-chat-message=user]", { hasText: "The lamp is lit." })
      .waitFor({ timeout: 10000 });
    const sentAfter = Date.now() - toneEnded;
    assert.ok(
      sentAfter >= 1500 && sentAfter < 5000,
      `sent ${sentAfter} ms after the tone`,
    );

    const project = await workspace.currentProject(page);
    const [form] = service.transcription.received;
    assert.equal(form.fileName, "recording.wav");
    assert.equal(form.sessionId, project.id);
    assert.ok(
      form.size > 48000,
      `the recording holds sound (${form.size} bytes)`,
    );
    assert.equal(await isRecording(), false);
    const chat = service.requests.findLast(
      (request) => request.line === "POST /api/ai/chat",
    );
    assert.match(JSON.stringify(chat.body), /The lamp is lit\./);
  });
});
