// SPDX-License-Identifier: MIT
// The answers the AI screens take from the demo novel while a demo runs, in place of asking the service.

import type { ChatResponse } from "@/api/records";
import { useDemoStore } from "@/stores/demoStore";

import { scaledWaitMs } from "./timing";
import type { StoryContent } from "./types";

/** The demo novel while a demo runs, else null. */
export function runningStory(): StoryContent | null {
  const { isRunning, storyContent } = useDemoStore.getState();
  return isRunning ? storyContent : null;
}

/** True while a demo runs. */
export function demoRunning(): boolean {
  return useDemoStore.getState().isRunning;
}

/**
 * Answers `value` after `delayMs`, as a slow service would; the delay follows the demo's speed and tempo as
 * the runner's waits do, so a faster demo does not reach the screen before its answer.
 */
export function afterDelay<T>(delayMs: number, value: T): Promise<T> {
  const ms = scaledWaitMs(useDemoStore.getState(), delayMs);
  return new Promise((resolve) => setTimeout(() => resolve(value), ms));
}

/**
 * The scripted item `pick` takes from the running demo's novel, after `delayMs`; null when no demo runs or the
 * novel holds no such item (an empty text or list).
 */
export function scriptedItem<T>(pick: (story: StoryContent) => T, delayMs: number): Promise<T> | null {
  const story = runningStory();
  if (!story) return null;
  const item = pick(story);
  const empty =
    item === "" || item === null || item === undefined || (Array.isArray(item) && item.length === 0);
  return empty ? null : afterDelay(delayMs, item);
}

/** A scripted text answered in the shape of an AI command's answer. */
export function scriptedChatResponse(
  pick: (story: StoryContent) => string,
  delayMs: number,
  usage: { tokens: number; cost: number; model: string },
): Promise<ChatResponse> | null {
  return (
    scriptedItem(pick, delayMs)?.then((message) => ({
      message,
      tokens_used: usage.tokens,
      cost_usd: usage.cost,
      model: usage.model,
      chat_id: "",
    })) ?? null
  );
}
