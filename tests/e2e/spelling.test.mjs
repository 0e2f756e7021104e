// SPDX-License-Identifier: MIT
// The spelling worker from the built files: a module worker under the page's content-security policy,
// loading only the dictionary of the locale it is asked about, and leaving words of other scripts alone.

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";

let devhost;
let browser;

before(async () => {
  devhost = await startDevhost();
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await devhost?.stop();
});

test("the built worker checks and suggests in en-GB and loads only the British dictionary", async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  const requested = [];
  const consoleLines = [];
  context.on("request", (request) => requested.push(new URL(request.url()).pathname));
  page.on("console", (message) => consoleLines.push(message.text()));
  await page.goto(devhost.pageUrl);
  await page.waitForSelector("[data-screen=welcome]");

  const answers = await page.evaluate(async () => {
    const { startSpellcheckWorker } = await import("/assets/spellcheck.js");
    const worker = startSpellcheckWorker();
    const requests = [
      { id: 1, kind: "check", text: "I saw teh colour of the color.", locale: "en-GB", options: {} },
      { id: 2, kind: "suggest", word: "recieve", locale: "en-GB" },
      { id: 3, kind: "check", text: "teh", locale: "fr-FR" },
      { id: 4, kind: "check", text: "Привет мир, مرحبا, 我爱写作, カタカナ teh", locale: "en-GB", options: {} },
      { id: 5, kind: "suggest", word: "Привет", locale: "en-GB" },
    ];
    // One message at a time, as an editor's sender posts them.
    const ask = (request) =>
      new Promise((resolve, reject) => {
        worker.onerror = (event) => reject(new Error(`worker failed: ${event.message ?? "no message"}`));
        worker.onmessage = (event) => resolve(event.data);
        worker.postMessage(request);
      });
    const received = [];
    for (const request of requests) received.push(await ask(request));
    worker.terminate();
    return received;
  });

  assert.deepEqual(answers[0], {
    id: 1,
    errors: [
      { type: "spelling", word: "teh", start: 6, end: 9, suggestions: ["the"] },
      { type: "spelling", word: "color", start: 24, end: 29, suggestions: [] },
    ],
  });
  assert.equal(answers[1].id, 2);
  assert.equal(answers[1].suggestions[0], "receive");
  assert.deepEqual(answers[2], { id: 3, errors: [] });
  // Words of scripts the dictionary does not cover are neither flagged nor given suggestions.
  assert.deepEqual(answers[3], {
    id: 4,
    errors: [{ type: "spelling", word: "teh", start: 30, end: 33, suggestions: ["the"] }],
  });
  assert.deepEqual(answers[4], { id: 5, suggestions: [] });

  const dictionaries = requested.filter((path) => path.startsWith("/assets/dictionary-")).sort();
  assert.equal(dictionaries.length, 2, requested.join("\n"));
  assert.ok(
    dictionaries.every((path) => path.startsWith("/assets/dictionary-en-gb-")),
    dictionaries.join("\n"),
  );
  assert.ok(requested.some((path) => /^\/assets\/spellcheck\.worker-[\w-]+\.js$/.test(path)), requested.join("\n"));
  assert.ok(!consoleLines.some((line) => /Content Security Policy|Refused to/.test(line)), consoleLines.join("\n"));
  await context.close();
});
