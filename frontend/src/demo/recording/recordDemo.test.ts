// SPDX-License-Identifier: MIT
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import "@/i18n";
import { useDemoStore } from "@/demo/demoStore";

import type { DemoScript } from "../types";
import { recordBatch, recordDemo, SLIDES } from "./recordDemo";
import { ScreenRecorder } from "./screenRecorder";

const runDemo = vi.hoisted(() =>
  vi.fn<(id: string, steps: unknown[]) => Promise<void>>(() => Promise.resolve()),
);
vi.mock("../runner", () => ({ runDemo }));

vi.mock("../scripts", () => {
  const ids = ["magic-scaffold", "developmental-edit", "corkboard", "query-letter-builder", "format-manager"];
  const demoScripts: DemoScript[] = ids.map((id) => ({
    id,
    name: id,
    description: "",
    feature: "All Features",
    buildSteps: () => [{ type: "wait", ms: 1, label: "full" }],
    buildHighlightSteps: () => [{ type: "wait", ms: 1, label: "highlight" }],
  }));
  return { demoScripts };
});

const initial = useDemoStore.getState();
const video = { data: new Blob(["x"]), mimeType: "video/mp4" };

function stubRecorder(failOnStart: (call: number) => boolean = () => false) {
  let calls = 0;
  const stop = vi.fn(() => Promise.resolve(video));
  vi.spyOn(ScreenRecorder, "start").mockImplementation(() => {
    calls += 1;
    return failOnStart(calls)
      ? Promise.reject(new Error("RECORDING_UNAVAILABLE"))
      : Promise.resolve({ stop, cancel: vi.fn() });
  });
  const save = vi.spyOn(ScreenRecorder, "save").mockResolvedValue();
  return { stop, save };
}

beforeEach(() => {
  useDemoStore.setState(initial, true);
  runDemo.mockClear();
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe("recordDemo", () => {
  it("records the highlight steps while flagged as recording, then saves under the given name", async () => {
    const { save } = stubRecorder();
    runDemo.mockImplementationOnce(() => {
      expect(useDemoStore.getState().isRecording).toBe(true);
      return Promise.resolve();
    });
    expect(await recordDemo("corkboard", "clip-03-planning", true)).toBe(true);
    expect(runDemo.mock.calls[0]?.[1]).toEqual([{ type: "wait", ms: 1, label: "highlight" }]);
    expect(save).toHaveBeenCalledWith(video, "clip-03-planning");
    expect(useDemoStore.getState().isRecording).toBe(false);
  });

  it("names an unnamed video after the script and the time", async () => {
    const { save } = stubRecorder();
    await recordDemo("format-manager");
    expect(save.mock.calls[0]?.[1]).toMatch(/^demo-format-manager-\d{13}$/);
  });

  it("answers false for an unknown script, a recorder that cannot start, or a failed save", async () => {
    const { save } = stubRecorder((call) => call === 1);
    expect(await recordDemo("no-such-script")).toBe(false);
    expect(await recordDemo("corkboard")).toBe(false);
    expect(runDemo).not.toHaveBeenCalled();
    save.mockRejectedValueOnce(new Error("disk full"));
    expect(await recordDemo("corkboard")).toBe(false);
    expect(useDemoStore.getState().isRecording).toBe(false);
  });
});

describe("recordBatch", () => {
  it.each([
    ["carousel", 'Recording failed on "planning". 2 videos saved before failure. Try Cmd+Shift+5'],
    ["clips", 'Clip recording failed on "planning". 2 clip(s) saved.'],
  ] as const)(
    "a %s batch failing on the third slide stops there and reports two saved",
    async (kind, status) => {
      vi.useFakeTimers();
      const { save } = stubRecorder((call) => call === 3);
      const batch = recordBatch(kind);
      expect(useDemoStore.getState().batchRunning).toBe(true);
      await vi.runAllTimersAsync();
      expect(await batch).toBe(2);
      expect(save).toHaveBeenCalledTimes(2);
      expect(useDemoStore.getState().batchRunning).toBe(false);
      expect(useDemoStore.getState().batchStatus).toContain(status);
    },
  );

  it("records all five slides with their files, shows the progress, and ends with the done line", async () => {
    vi.useFakeTimers();
    const { save } = stubRecorder();
    const batch = recordBatch("carousel");
    expect(useDemoStore.getState().batchStatus).toBe("Recording 1/5: scaffold");
    await vi.runAllTimersAsync();
    expect(await batch).toBe(5);
    expect(save.mock.calls.map((call) => call[1])).toEqual(SLIDES.map((slide) => slide.carouselFile));
    expect(useDemoStore.getState().batchStatus).toBe("Done — all 5 carousel videos recorded!");
  });

  it("does not start a second batch on top of a running one", async () => {
    vi.useFakeTimers();
    stubRecorder();
    const first = recordBatch("carousel");
    expect(await recordBatch("clips")).toBe(0);
    await vi.runAllTimersAsync();
    expect(await first).toBe(5);
    expect(runDemo).toHaveBeenCalledTimes(5);
  });
});
