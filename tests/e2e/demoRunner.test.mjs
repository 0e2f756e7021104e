// SPDX-License-Identifier: MIT
// The demo runner against the real native side: an annotation's narration asked of the service and played,
// a run's characters stored in the project database, the overlay's replay running the script again, and a
// stopped run that stays stopped once the next one has started.

import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import * as demo from "./demo.mjs";
import { AUDIO_ORIGIN, audioRoutes, routeAudioTo } from "./fakes/audio.mjs";
import { currentProject, native, waitUntil } from "./workspace.mjs";

let session;
let page;
let audio;
let project;
let story;

/** Keeps every media element the page starts playing in `window.startedMedia`. */
function watchStartedMedia() {
  window.startedMedia = [];
  const play = HTMLMediaElement.prototype.play;
  HTMLMediaElement.prototype.play = function (...args) {
    window.startedMedia.push(this);
    return play.apply(this, args);
  };
}

/** The stored character fields a create step fills. */
const FILLED_FIELDS = ["name", "role", "description", "physical_description", "background", "motivations"]
  .concat(["character_arc", "age", "image_url"]);

const byName = (a, b) => a[0].localeCompare(b[0]);

/** The stored characters' filled fields, sorted by name. */
async function storedDetails() {
  const stored = await native(session.devhost, "get_characters", { projectId: project.id, projectPath: project.path });
  return stored.map((row) => FILLED_FIELDS.map((field) => row[field])).sort(byName);
}

/** The demo novel's characters as `storedDetails` reads them, each `copies` times. */
function expectedDetails(copies) {
  const details = story.characters.map((character) => [
    character.name,
    character.role,
    character.description,
    character.physicalDescription,
    character.backstory,
    character.motivation,
    character.arc,
    character.age,
    character.portraitUrl || null,
  ]);
  return details.flatMap((detail) => Array.from({ length: copies }, () => detail)).sort(byName);
}

before(async () => {
  const routes = audioRoutes();
  audio = routes.audio;
  session = await demo.openAdminWorkspace("Beacon", {
    routes: [routes],
    prepare: async (context, service) => {
      await routeAudioTo(context, service);
      await context.addInitScript(watchStartedMedia);
    },
  });
  page = session.page;
  project = await currentProject(page);
  story = await demo.storyContent(page);
});

after(async () => {
  await session?.close();
});

describe("the demo runner", () => {
  test("an annotation is narrated in the chosen voice and its speech plays to the end", async () => {
    await demo.openDemoTab(page);
    const panel = demo.settingsWindow(page);
    await panel.getByRole("switch", { name: "Enable Narration" }).check();
    const voice = panel.getByRole("combobox", { name: "Voice" });
    await voice.locator("option[value=eve]").waitFor({ state: "attached" });
    await voice.selectOption("eve");
    await demo.runFromPanel(page, "query-tracker");

    const bubble = page.getByTestId("demo-annotation");
    await bubble.waitFor();
    const text = (await bubble.innerText()).trim();
    await waitUntil(() => audio.speech.length > 0, 20000);
    assert.deepEqual(audio.speech[0], { text, voiceId: "eve", provider: "grok" });
    const asked = session.service.requests.find((request) => request.line === "POST /api/ai/text-to-speech");
    const bearer = /^Bearer (.+)$/.exec(asked.authorization ?? "")?.[1];
    assert.ok(session.service.tokens.has(bearer), "the speech is asked for with the session's token");

    const narration = `${AUDIO_ORIGIN}/audio/1.mp3`;
    const ended = (source) => window.startedMedia.some((media) => media.currentSrc === source && media.ended);
    await page.waitForFunction(ended, narration, { timeout: 30000 });
    const played = await page.evaluate((source) => {
      const media = window.startedMedia.find((entry) => entry.currentSrc === source);
      return { volume: media.volume, playedUntil: media.played.end(media.played.length - 1), duration: media.duration };
    }, narration);
    assert.equal(played.volume, 0.9);
    assert.ok(played.duration > 0 && played.playedUntil >= played.duration - 0.05, JSON.stringify(played));
    assert.equal(await demo.endState(page), "Complete");
    await demo.closeOverlay(page);
  });

  test("the characters a run creates are stored in the project database with their details", async () => {
    await demo.runFromPanel(page, "character-database");
    await demo.topSpeed(page);
    assert.equal(await demo.endState(page), "Complete");
    assert.deepEqual(await storedDetails(), expectedDetails(1));
  });

  test("the overlay's replay runs the whole script again", async () => {
    await page.getByRole("button", { name: "Replay demo" }).click();
    await page.getByTestId("demo-end").waitFor({ state: "detached" });
    assert.equal(await demo.endState(page), "Complete");
    assert.deepEqual(await storedDetails(), expectedDetails(2));
    await demo.closeOverlay(page);
  });

  test("a run stopped while its narration is pending stays stopped once the next run has started", async () => {
    let release;
    audio.holdNextSpeech = new Promise((resolve) => (release = resolve));
    const asked = audio.speech.length;
    await demo.runFromPanel(page, "character-database");
    await waitUntil(() => audio.speech.length === asked + 1, 20000);
    await demo.closeOverlay(page);
    await demo.runFromPanel(page, "character-database");
    await waitUntil(() => audio.speech.length === asked + 2, 20000);
    release();
    assert.equal(await demo.endState(page), "Complete");
    assert.deepEqual(await storedDetails(), expectedDetails(3));
    await demo.closeOverlay(page);
  });
});
