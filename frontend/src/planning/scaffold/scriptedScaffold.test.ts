// SPDX-License-Identifier: MIT
import { afterEach, describe, expect, it, vi } from "vitest";

import { useDemoStore } from "@/demo/demoStore";
import { scaledWaitMs } from "@/demo/timing";

import { playScriptedReply } from "./scriptedScaffold";

const REPLY = Array.from({ length: 100 }, (_, index) => `word${index}`).join(" ");

afterEach(() => {
  vi.useRealTimers();
  useDemoStore.getState().stopDemo();
});

/** How long the scripted reply takes to show in full, in the demo's time. */
async function replyMs(): Promise<number> {
  vi.useFakeTimers();
  useDemoStore.getState().loadScaffoldResponses([{ userMessage: "", aiResponse: REPLY }]);
  const started = Date.now();
  const played = playScriptedReply(() => undefined);
  await vi.runAllTimersAsync();
  expect(await played).toBe(REPLY);
  return Date.now() - started;
}

describe("the scripted scaffold reply", () => {
  it.each([
    ["at speed 1", { playbackSpeed: 1 }],
    ["at speed 2", { playbackSpeed: 2 }],
    [
      "in marketing tempo",
      { playbackSpeed: 1, marketingTempo: { ...useDemoStore.getState().marketingTempo, enabled: true } },
    ],
  ])("has shown every word before the runner's wait after sending ends, %s", async (_, settings) => {
    useDemoStore.setState(settings);
    const runnerWaitMs = scaledWaitMs(useDemoStore.getState(), Math.max(2000, 50 * 100));
    const shownMs = await replyMs();
    expect(shownMs).toBeGreaterThan(0);
    expect(shownMs).toBeLessThan(runnerWaitMs);
  });
});
