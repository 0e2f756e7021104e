// SPDX-License-Identifier: MIT
import { beforeEach, describe, expect, it } from "vitest";

import { demoPresets } from "@/demo/presets";
import type { StoryContent } from "@/records/storyContent";

import { DEMO_STORE_KEY, useDemoStore } from "./demoStore";
import { currentStory } from "./story";

const initial = useDemoStore.getState();
const first = demoPresets[0];

/** A story other than any preset's. */
const ownStory = { ...(first?.content as StoryContent), title: "My Own Novel" };

function stored(version: number, state: Record<string, unknown>) {
  window.localStorage.setItem(DEMO_STORE_KEY, JSON.stringify({ state, version }));
}

beforeEach(() => {
  window.localStorage.clear();
  useDemoStore.setState(initial, true);
});

describe("DemoStore", () => {
  it("keeps only the settings and the story in local storage", () => {
    useDemoStore.getState().setPlaybackSpeed(2);
    useDemoStore.getState().startDemo("format-manager", [{ type: "wait", ms: 1 }], currentStory());
    const saved = JSON.parse(window.localStorage.getItem(DEMO_STORE_KEY) ?? "{}") as {
      state: Record<string, unknown>;
      version: number;
    };
    expect(saved.version).toBe(3);
    expect(Object.keys(saved.state).sort()).toEqual([
      "_version",
      "activePresetId",
      "marketingTempo",
      "musicEnabled",
      "musicTrackUrl",
      "narrationEnabled",
      "narrationVoiceId",
      "playbackSpeed",
      "slowThresholdMs",
      "storyContent",
      "testingEnabled",
    ]);
    expect(saved.state.playbackSpeed).toBe(2);
  });

  it("starts a stored state of version 2 from the first preset, keeping its settings", async () => {
    stored(2, { activePresetId: "gatsby", storyContent: ownStory, playbackSpeed: 1.5, _version: 2 });
    await useDemoStore.persist.rehydrate();
    const state = useDemoStore.getState();
    expect(state.activePresetId).toBe(first?.id);
    expect(currentStory()).toBe(first?.content);
    expect(state.playbackSpeed).toBe(1.5);
    expect(state._version).toBe(3);
  });

  it("keeps a stored story of the current version", async () => {
    stored(3, { storyContent: ownStory, _version: 3 });
    await useDemoStore.persist.rehydrate();
    expect(currentStory().title).toBe("My Own Novel");
  });

  it("ignores an unknown preset, takes a chosen preset's story and resets to the active preset's", () => {
    const store = useDemoStore.getState();
    store.setStoryContent(ownStory);
    store.setActivePreset("no-such-preset");
    expect(currentStory().title).toBe("My Own Novel");
    useDemoStore.getState().resetStoryContent();
    expect(currentStory()).toBe(first?.content);
    useDemoStore.getState().setStoryContent(ownStory);
    useDemoStore.getState().setActivePreset("gatsby");
    expect(currentStory()).toBe(demoPresets[1]?.content);
  });

  it("queues the scaffold answers and hands them out in order", () => {
    const store = useDemoStore.getState();
    store.loadScaffoldResponses([
      { userMessage: "a", aiResponse: "one" },
      { userMessage: "b", aiResponse: "two" },
    ]);
    expect([
      store.consumeScaffoldResponse(),
      store.consumeScaffoldResponse(),
      store.consumeScaffoldResponse(),
    ]).toEqual(["one", "two", null]);
  });

  it("a stop clears the run, the queue and the recording; a start clears the live results", () => {
    const store = useDemoStore.getState();
    const id = store.startDemo("s", [{ type: "pause" }, { type: "wait", ms: 5 }], currentStory());
    store.setStep(1, "Second");
    store.setAnnotation({ text: "Hi", position: "top" });
    store.setRecording(true, { id: "r" });
    store.loadScaffoldResponses([{ userMessage: "a", aiResponse: "one" }]);
    store.pushStepResult({ index: 0, type: "pause", label: "pause", verdict: "pass", durationMs: 1 });
    store.stopDemo();
    expect(useDemoStore.getState()).toMatchObject({
      isRunning: false,
      currentScriptId: null,
      currentStepIndex: 0,
      totalSteps: 0,
      annotation: null,
      currentStepLabel: null,
      scaffoldResponseQueue: [],
      isRecording: false,
      recordingSession: null,
    });
    expect(useDemoStore.getState().liveStepResults).toHaveLength(1);
    expect(store.startDemo("s", [], currentStory())).toBe(id + 1);
    expect(useDemoStore.getState().liveStepResults).toEqual([]);
  });

  it("merges a marketing tempo change", () => {
    useDemoStore.getState().setMarketingTempo({ enabled: true, waitMultiplier: 0.5 });
    expect(useDemoStore.getState().marketingTempo).toEqual({
      enabled: true,
      typingSpeedMultiplier: 8,
      waitMultiplier: 0.5,
      annotationMinMs: 2000,
      scrollSpeedMultiplier: 3,
    });
  });
});
