// SPDX-License-Identifier: MIT
// The answers the AI screens take from the demo novel while a demo runs, in place of asking the service. The
// demo registers its source when the interface starts; without one no demo runs.

import { useSyncExternalStore } from "react";

import type { ChatResponse } from "@/api/records";
import type { StoryContent } from "@/records/storyContent";

/** What a running demo lends the screens. */
export interface ScriptSource {
  /** True while a demo runs. */
  running: () => boolean;
  /** The demo novel. */
  story: () => StoryContent;
  /** How long a wait of `ms` lasts at the demo's speed and tempo. */
  scaledWaitMs: (ms: number) => number;
  /** The factor the demo's speed and tempo put on its waits. */
  waitScale: () => number;
  /** Takes the next queued reply of the scaffold conversation, or null when none is queued. */
  takeScaffoldReply: () => string | null;
  /** Calls `listener` on every change of the demo until the returned function is called. */
  subscribe: (listener: () => void) => () => void;
}

const noDemo: ScriptSource = {
  running: () => false,
  story: () => {
    throw new Error("No demo source is registered");
  },
  scaledWaitMs: (ms) => ms,
  waitScale: () => 1,
  takeScaffoldReply: () => null,
  subscribe: () => () => {},
};

let source = noDemo;

/** Puts the demo's `next` source in place of the one the screens consult. */
export function registerScriptSource(next: ScriptSource): void {
  source = next;
}

/** The demo novel while a demo runs, else null. */
export function runningStory(): StoryContent | null {
  return source.running() ? source.story() : null;
}

/** True while a demo runs. */
export function demoRunning(): boolean {
  return source.running();
}

/** True while a demo runs, for a component that changes with it. */
export function useDemoRunning(): boolean {
  return useSyncExternalStore(subscribeToDemo, demoRunning);
}

function subscribeToDemo(listener: () => void): () => void {
  return source.subscribe(listener);
}

/** `ms` at the demo's speed and tempo, as a steady pace (a word shown, say) that keeps step with its waits. */
export function demoPaceMs(ms: number): number {
  return ms * source.waitScale();
}

/** Takes the next scripted reply of the scaffold conversation, or null when none is queued. */
export function takeScaffoldReply(): string | null {
  return source.takeScaffoldReply();
}

/**
 * Answers `value` after `delayMs`, as a slow service would; the delay follows the demo's speed and tempo as
 * the runner's waits do, so a faster demo does not reach the screen before its answer.
 */
export function afterDelay<T>(delayMs: number, value: T): Promise<T> {
  const ms = source.scaledWaitMs(delayMs);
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
