// SPDX-License-Identifier: MIT
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { serviceClient } from "@/api/serviceClient";
import { DEFAULT_MARKETING_TEMPO, useDemoStore, type DemoState } from "@/demo/demoStore";
import { usePlanningStore } from "@/stores/planningStore";
import { useProjectStore } from "@/stores/projectStore";

import { aProject } from "../../tests/helpers/records";
import { replayDemo } from "./DemoOverlay";
import { COMPLETE_LABEL, runDemo } from "./runner";
import { demoScripts } from "./scripts";
import { currentStory } from "./story";
import { scaledWaitMs, scrollDurationMs, typingDelayMs } from "./timing";
import type { DemoStep } from "./types";
import type { StoryCharacter } from "@/records/storyContent";

const initial = useDemoStore.getState();

function demoState(change: Partial<DemoState> = {}): DemoState {
  return { ...useDemoStore.getState(), ...change };
}

const tempoOn = { marketingTempo: { ...DEFAULT_MARKETING_TEMPO, enabled: true } };

/** Adds an element with `data-demo-id` to the page. */
function place<K extends keyof HTMLElementTagNameMap>(
  tag: K,
  id: string,
  text = "",
): HTMLElementTagNameMap[K] {
  const element = document.createElement(tag);
  element.dataset.demoId = id;
  element.textContent = text;
  document.body.appendChild(element);
  return element;
}

/** Starts `steps` and answers the run's promise; the fake clock moves it on. */
function start(steps: DemoStep[], scriptId = "test-script"): Promise<void> {
  return runDemo(scriptId, steps);
}

const done = () => useDemoStore.getState().currentStepLabel === COMPLETE_LABEL;

beforeEach(() => {
  vi.useFakeTimers({
    toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "performance", "Date"],
  });
  useDemoStore.setState(initial, true);
});

afterEach(() => {
  vi.useRealTimers();
  document.body.innerHTML = "";
  useProjectStore.setState({ currentProject: null });
});

describe("timing", () => {
  it.each([
    { what: "speed 2, tempo off", ms: 800, state: { playbackSpeed: 2 }, sleeps: 400 },
    { what: "speed 2, tempo on", ms: 800, state: { playbackSpeed: 2, ...tempoOn }, sleeps: 120 },
    { what: "never below 16 ms", ms: 10, state: {}, sleeps: 16 },
  ])("a wait of $ms ms with $what sleeps $sleeps ms", async ({ ms, state, sleeps }) => {
    useDemoStore.setState(state);
    const run = start([{ type: "wait", ms }]);
    await vi.advanceTimersByTimeAsync(sleeps - 1);
    expect(done()).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(done()).toBe(true);
    await run;
  });

  it("scales typing and scrolling by speed and tempo multipliers", () => {
    expect(typingDelayMs(demoState())).toBe(40);
    expect(typingDelayMs(demoState({ playbackSpeed: 2, ...tempoOn }), 40)).toBe(2.5);
    expect(typingDelayMs(demoState({ playbackSpeed: 4, ...tempoOn }), 20)).toBe(2);
    expect(scrollDurationMs(demoState({ playbackSpeed: 2, ...tempoOn }))).toBe(250);
    expect(scaledWaitMs(demoState({ playbackSpeed: 0.5 }), 100)).toBe(200);
  });
});

/** A fake of the page's audio element: answers a length of `seconds` once asked to play. */
function fakeAudio(seconds: number) {
  const played: { url: string; volume: number }[] = [];
  class FakeAudio extends EventTarget {
    volume = 1;
    duration = seconds;
    constructor(readonly src: string) {
      super();
    }
    play() {
      played.push({ url: this.src, volume: this.volume });
      setTimeout(() => this.dispatchEvent(new Event("loadedmetadata")), 50);
      return Promise.resolve();
    }
  }
  vi.stubGlobal("Audio", FakeAudio);
  return played;
}

describe("annotations", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("stays as long as its narration when that is longer than its duration", async () => {
    const played = fakeAudio(4);
    const post = vi
      .spyOn(serviceClient, "post")
      .mockResolvedValue({ data: { audioUrls: ["https://audio/1.mp3"] } });
    useDemoStore.setState({ narrationEnabled: true, narrationVoiceId: "eve" });
    const run = start([{ type: "annotation", text: "Hello", position: "top", duration: 2500 }]);
    await vi.advanceTimersByTimeAsync(0);
    expect(useDemoStore.getState().annotation).toEqual({ text: "Hello", position: "top" });
    expect(post).toHaveBeenCalledWith(
      "/api/ai/text-to-speech",
      { text: "Hello", voiceId: "eve", provider: "grok" },
      undefined,
    );
    // The length is known 50 ms in; the bubble then stays 4000 ms.
    await vi.advanceTimersByTimeAsync(50 + 3999);
    expect(useDemoStore.getState().annotation).not.toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(useDemoStore.getState().annotation).toBeNull();
    await run;
    expect(played).toEqual([{ url: "https://audio/1.mp3", volume: 0.9 }]);
  });

  it("keeps the tempo's minimum, scaled by its wait multiplier", async () => {
    useDemoStore.setState(tempoOn);
    const run = start([{ type: "annotation", text: "Quick", duration: 1200 }]);
    await vi.advanceTimersByTimeAsync(599);
    expect(useDemoStore.getState().annotation).toEqual({ text: "Quick", position: "bottom" });
    await vi.advanceTimersByTimeAsync(1);
    expect(useDemoStore.getState().annotation).toBeNull();
    await run;
  });

  it("goes on without narration when the service fails", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    vi.spyOn(serviceClient, "post").mockRejectedValue(new Error("offline"));
    useDemoStore.setState({ narrationEnabled: true, narrationVoiceId: "eve" });
    const run = start([{ type: "annotation", text: "Silent", duration: 1000 }]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(useDemoStore.getState().annotation).toBeNull();
    await run;
  });
});

describe("typing", () => {
  it("empties a prefilled field, types through its setter with bubbling events, and a pause holds before the next character", async () => {
    const field = place("input", "title");
    field.value = "300";
    const events: string[] = [];
    document.body.addEventListener("input", () => events.push(`input ${field.value}`));
    document.body.addEventListener("change", () => events.push("change"));
    const run = start([{ type: "typeText", selector: "title", text: "abc", speed: 40 }]);
    await vi.advanceTimersByTimeAsync(0);
    expect(field.value).toBe("a");
    useDemoStore.getState().pauseDemo();
    await vi.advanceTimersByTimeAsync(2000);
    expect(field.value).toBe("a");
    useDemoStore.getState().resumeDemo();
    await vi.runAllTimersAsync();
    await run;
    expect(field.value).toBe("abc");
    expect(events).toEqual([
      "input ",
      "change",
      "input a",
      "change",
      "input ab",
      "change",
      "input abc",
      "change",
    ]);
    expect(document.activeElement).toBe(field);
  });

  it("fails each step whose target is missing, with the step's name, and goes on", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    useDemoStore.setState({ testingEnabled: true });
    const run = start([
      { type: "typeText", selector: "nowhere", text: "x", label: "Type the title" },
      { type: "click", selector: "gone", label: "Open Locations" },
      { type: "selectOption", selector: "absent", value: "es" },
      { type: "scrollElement", selector: "missing", scrollBy: 100 },
      { type: "wait", ms: 10 },
    ]);
    await vi.runAllTimersAsync();
    await run;
    const report = useDemoStore.getState().lastReport;
    expect(report?.steps.map((step) => [step.label, step.verdict, step.error])).toEqual([
      ["Type the title", "error", "Element not found: nowhere"],
      ["Open Locations", "error", "Click target not found: gone"],
      ["selectOption", "error", "Select not found: absent"],
      ["scrollElement", "error", "Scroll target not found: missing"],
      ["wait", "pass", undefined],
    ]);
    expect([report?.errors, report?.passed]).toEqual([4, 1]);
  });
});

describe("scrolling", () => {
  /** Gives each `data-size="content/shown"` element those heights, which the page has no layout for. */
  function layOut(html: string): void {
    document.body.innerHTML = html;
    for (const element of document.querySelectorAll<HTMLElement>("[data-size]")) {
      const [content, shown] = (element.dataset.size ?? "").split("/").map(Number);
      Object.defineProperty(element, "scrollHeight", { value: content });
      Object.defineProperty(element, "clientHeight", { value: shown });
    }
  }

  it.each([
    {
      what: "the element, when it scrolls",
      html: `<div data-demo-id="area" data-moves data-size="900/300" style="overflow-y: auto">
        <div data-size="500/100" style="overflow-y: auto"></div></div>`,
    },
    {
      what: "both columns set side by side inside it",
      html: `<div style="overflow-y: auto" data-size="900/300"><div data-demo-id="area" data-size="400/400">
        <label><textarea data-moves data-size="900/300"></textarea></label>
        <div><div data-moves data-size="900/300" style="overflow-y: auto"></div></div>
        <div data-size="900/300" style="overflow-y: hidden"></div></div></div>`,
    },
    {
      what: "the pane it sits in, past a box that overflows only by rounding",
      html: `<div data-moves data-size="900/300" style="overflow-y: auto"><div data-size="900/900">
        <article data-demo-id="area"><div data-size="101/100" style="overflow-x: auto; overflow-y: auto"></div></article></div></div>`,
    },
  ])("moves $what", async ({ html }) => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "performance", "requestAnimationFrame"] });
    layOut(html);
    const run = start([{ type: "scrollElement", selector: "area", scrollBy: 200, duration: 500 }]);
    await vi.runAllTimersAsync();
    await run;
    const offsets = [...document.querySelectorAll<HTMLElement>("*")]
      .filter((element) => element.scrollTop !== 0 || element.hasAttribute("data-moves"))
      .map((element) => [element.tagName, element.hasAttribute("data-moves"), element.scrollTop]);
    expect(offsets.length).toBeGreaterThan(0);
    for (const [tag, moves, offset] of offsets) expect([tag, moves, offset]).toEqual([tag, true, 200]);
  });
});

const character: StoryCharacter = {
  name: "Wren",
  role: "Protagonist",
  age: "12",
  description: "Curious",
  physicalDescription: "Freckled",
  backstory: "Boston",
  motivation: "The truth",
  arc: "Trust",
  portraitUrl: "",
  portraitPrompt: "",
};

describe("testing mode", () => {
  it("records a failed assertion and a thrown create, goes on, and lists the slow steps", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    vi.spyOn(console, "info").mockImplementation(() => undefined);
    useProjectStore.setState({ currentProject: aProject() });
    usePlanningStore.setState({ createCharacter: vi.fn().mockRejectedValue(new Error("disk full")) });
    place("p", "heading", "Format Manager");
    useDemoStore.setState({ testingEnabled: true });
    const run = start([
      { type: "assertText", selector: "heading", contains: "Pricing", label: "Heading" },
      { type: "createCharacter", data: character },
      { type: "wait", ms: 2500, label: "Long wait" },
      { type: "assertText", selector: "heading", contains: "Format" },
    ]);
    expect(useDemoStore.getState().navCallbacks).toBeNull();
    await vi.runAllTimersAsync();
    await run;

    const report = useDemoStore.getState().lastReport;
    expect(report).toMatchObject({ scriptId: "test-script", passed: 2, failed: 1, errors: 1, skipped: 0 });
    expect(report?.steps.map((step) => [step.verdict, step.error])).toEqual([
      ["fail", 'Expected text "Pricing" in heading, got: "Format Manager"'],
      ["error", "disk full"],
      ["pass", undefined],
      ["pass", undefined],
    ]);
    expect(report?.slowSteps.map((step) => [step.label, step.durationMs])).toEqual([["Long wait", 2500]]);
    expect(report?.totalDurationMs).toBe(2500);
    expect(useDemoStore.getState().liveStepResults).toEqual(report?.steps);
    expect(logged).toHaveBeenCalledWith("[DemoTest] Step 1 (assertText) FAILED:", expect.any(String));
    expect(logged).toHaveBeenCalledWith("[DemoTest] Step 2 (createCharacter) FAILED:", "disk full");
    const state = useDemoStore.getState();
    expect([state.isRunning, state.currentStepIndex, state.currentStepLabel]).toEqual([
      true,
      4,
      COMPLETE_LABEL,
    ]);
  });

  it("fails a create step without an open project", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    vi.spyOn(console, "info").mockImplementation(() => undefined);
    useDemoStore.setState({ testingEnabled: true });
    const run = start([{ type: "createAct", name: "One", actNumber: 1, description: "" }]);
    await vi.runAllTimersAsync();
    await run;
    expect(useDemoStore.getState().lastReport?.steps[0]?.error).toBe(
      "No project loaded -- open a project before running a demo",
    );
  });

  it("does nothing for a step type it does not know", async () => {
    useDemoStore.setState({ testingEnabled: true });
    vi.spyOn(console, "info").mockImplementation(() => undefined);
    const before = document.body.innerHTML;
    const run = start([{ type: "teleport" } as unknown as DemoStep]);
    await vi.runAllTimersAsync();
    await run;
    expect(useDemoStore.getState().lastReport?.steps).toEqual([
      { index: 0, type: "teleport", label: "teleport", verdict: "pass", durationMs: 0 },
    ]);
    expect(document.body.innerHTML).toBe(before);
  });
});

describe("assertStoreValue", () => {
  it.each([
    { path: "playbackSpeed", expected: 1, error: undefined },
    { path: "marketingTempo", expected: DEFAULT_MARKETING_TEMPO, error: undefined },
    { path: "playbackSpeed", expected: "1", error: 'Store demo.playbackSpeed: expected "1", got 1' },
    {
      path: "activePresetId",
      expected: "gatsby",
      error: 'Store demo.activePresetId: expected "gatsby", got "lighthouse-keeper"',
    },
    {
      path: "marketingTempo.enabled.deeper",
      expected: true,
      error: 'Path "marketingTempo.enabled.deeper" is not traversable at "deeper"',
    },
    { path: "annotation.text", expected: "", error: 'Path "annotation.text" is not traversable at "text"' },
  ])("$path against $expected", async ({ path, expected, error }) => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    vi.spyOn(console, "info").mockImplementation(() => undefined);
    useDemoStore.setState({ testingEnabled: true });
    const run = start([{ type: "assertStoreValue", store: "demo", path, expected }]);
    await vi.runAllTimersAsync();
    await run;
    expect(useDemoStore.getState().lastReport?.steps[0]?.error).toBe(error);
  });

  it("names an unknown store, and a step's own message replaces the text", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    vi.spyOn(console, "info").mockImplementation(() => undefined);
    useDemoStore.setState({ testingEnabled: true });
    const run = start([
      { type: "assertStoreValue", store: "editor" as "demo", path: "x", expected: 1 },
      {
        type: "assertStoreValue",
        store: "demo",
        path: "playbackSpeed",
        expected: 3,
        message: "Speed is wrong",
      },
    ]);
    await vi.runAllTimersAsync();
    await run;
    expect(useDemoStore.getState().lastReport?.steps.map((step) => [step.verdict, step.error])).toEqual([
      ["fail", "Unknown store: editor"],
      ["fail", "Speed is wrong"],
    ]);
  });
});

describe("stopping and replaying", () => {
  it("a run stopped in a long wait does not go on once a replay has started", async () => {
    const button = place("button", "later");
    const clicks = vi.fn();
    button.addEventListener("click", clicks);
    const first = start(
      [
        { type: "wait", ms: 4000 },
        { type: "click", selector: "later" },
      ],
      "first",
    );
    await vi.advanceTimersByTimeAsync(1000);
    useDemoStore.getState().stopDemo();
    await vi.advanceTimersByTimeAsync(300);
    const second = start([{ type: "wait", ms: 5000, label: "Second's wait" }], "second");
    // The first run's wait ends here; it must leave the second alone.
    await vi.advanceTimersByTimeAsync(3000);
    await first;
    expect(clicks).not.toHaveBeenCalled();
    let state = useDemoStore.getState();
    expect([state.currentScriptId, state.currentStepIndex, state.currentStepLabel]).toEqual([
      "second",
      0,
      "Second's wait",
    ]);
    await vi.runAllTimersAsync();
    await second;
    state = useDemoStore.getState();
    expect([state.currentScriptId, state.currentStepIndex, state.currentStepLabel]).toEqual([
      "second",
      1,
      COMPLETE_LABEL,
    ]);
  });

  it("a stop ends the run at its next checkpoint", async () => {
    const button = place("button", "after-stop");
    const clicks = vi.fn();
    button.addEventListener("click", clicks);
    const run = start([
      { type: "wait", ms: 1000 },
      { type: "click", selector: "after-stop" },
    ]);
    await vi.advanceTimersByTimeAsync(500);
    useDemoStore.getState().stopDemo();
    await vi.runAllTimersAsync();
    await run;
    expect(clicks).not.toHaveBeenCalled();
    expect(useDemoStore.getState()).toMatchObject({
      isRunning: false,
      currentStepIndex: 0,
      currentStepLabel: null,
    });
  });

  it("replay stops the demo and reruns the same script's steps 300 ms later", async () => {
    const script = demoScripts[0];
    if (!script) throw new Error("no script");
    const steps = script.buildSteps(currentStory());
    useDemoStore.setState({ playbackSpeed: 4 });
    const first = runDemo(script.id, steps);
    await vi.runAllTimersAsync();
    await first;
    expect(useDemoStore.getState().currentStepIndex).toBe(steps.length);
    const runsBefore = useDemoStore.getState().runId;
    replayDemo();
    expect(useDemoStore.getState().isRunning).toBe(false);
    await vi.advanceTimersByTimeAsync(299);
    expect(useDemoStore.getState().isRunning).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(useDemoStore.getState()).toMatchObject({
      isRunning: true,
      currentScriptId: script.id,
      totalSteps: steps.length,
      runId: runsBefore + 1,
    });
    await vi.runAllTimersAsync();
    expect(useDemoStore.getState().currentStepLabel).toBe(COMPLETE_LABEL);
  });
});
