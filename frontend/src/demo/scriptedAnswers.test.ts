// SPDX-License-Identifier: MIT
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { useDemoStore } from "@/stores/demoStore";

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
    useDemoStore.getState().startDemo("s", []);
    expect(scriptedItem((story) => story.coverImageUrl, 2000)).toBeNull();
    expect(scriptedItem(() => [], 2000)).toBeNull();
    expect(scriptedItem((story) => story.pitch, 2000)).not.toBeNull();
  });

  it("come after their delay in the shape of an AI command's answer", async () => {
    useDemoStore.getState().startDemo("s", []);
    const answered = vi.fn();
    void scriptedChatResponse((story) => story.lineEditResponse, 2000, {
      tokens: 1800,
      cost: 0.027,
      model: "m",
    })?.then(answered);
    await vi.advanceTimersByTimeAsync(1999);
    expect(answered).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(answered).toHaveBeenCalledWith({
      message: useDemoStore.getState().storyContent.lineEditResponse,
      tokens_used: 1800,
      cost_usd: 0.027,
      model: "m",
      chat_id: "",
    });
  });
});
