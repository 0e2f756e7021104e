// SPDX-License-Identifier: MIT
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { DEFAULT_MARKETING_TEMPO, useDemoStore } from "@/demo/demoStore";
import { currentStory } from "@/demo/story";

import { scriptedChatResponse, scriptedItem } from "./scriptedAnswers";

const initial = useDemoStore.getState();

beforeEach(() => {
  vi.useFakeTimers();
  useDemoStore.setState(initial, true);
});
afterEach(() => vi.useRealTimers());

describe("scripted answers", () => {
  it("are there only while a demo runs and its novel holds the item", () => {
    expect(scriptedItem((story) => story.pitch, 2000)).toBeNull();
    useDemoStore.getState().startDemo("s", [], currentStory());
    expect(scriptedItem((story) => story.coverImageUrl, 2000)).toBeNull();
    expect(scriptedItem(() => [], 2000)).toBeNull();
    expect(scriptedItem((story) => story.pitch, 2000)).not.toBeNull();
  });

  it.each([
    { what: "speed 1", change: {}, after: 2000 },
    { what: "speed 4", change: { playbackSpeed: 4 }, after: 500 },
    {
      what: "the marketing tempo",
      change: { marketingTempo: { ...DEFAULT_MARKETING_TEMPO, enabled: true } },
      after: 600,
    },
  ])(
    "come after their delay under $what in the shape of an AI command's answer",
    async ({ change, after }) => {
      useDemoStore.setState(change);
      useDemoStore.getState().startDemo("s", [], currentStory());
      const answered = vi.fn();
      void scriptedChatResponse((story) => story.lineEditResponse, 2000, {
        tokens: 1800,
        cost: 0.027,
        model: "m",
      })?.then(answered);
      await vi.advanceTimersByTimeAsync(after - 1);
      expect(answered).not.toHaveBeenCalled();
      await vi.advanceTimersByTimeAsync(1);
      expect(answered).toHaveBeenCalledWith({
        message: currentStory().lineEditResponse,
        tokens_used: 1800,
        cost_usd: 0.027,
        model: "m",
        chat_id: "",
      });
    },
  );
});
