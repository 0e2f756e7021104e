// SPDX-License-Identifier: MIT
// The runner's clock: every wait scaled by the playback speed and the marketing tempo, and the checkpoints at
// which a stopped, replaced or paused run notices it.

import { useDemoStore, type DemoState } from "@/demo/demoStore";

export const DEFAULT_TYPING_SPEED_MS = 40;
export const DEFAULT_SCROLL_MS = 1500;
const MIN_WAIT_MS = 16;
const MIN_TYPING_MS = 2;
const PAUSE_SLICE_MS = 100;

/** Raised at a checkpoint of a run that was stopped or replaced; it ends the run quietly. */
export class DemoCancelled extends Error {
  constructor() {
    super("Demo cancelled");
    this.name = "DemoCancelled";
  }
}

function tempo(state: DemoState) {
  return state.marketingTempo.enabled ? state.marketingTempo : null;
}

/** The factor the speed and the tempo put on every wait. */
export function waitScale(state: DemoState): number {
  return (tempo(state)?.waitMultiplier ?? 1) / state.playbackSpeed;
}

/** How long a wait of `ms` sleeps. */
export function scaledWaitMs(state: DemoState, ms: number): number {
  return Math.max(MIN_WAIT_MS, ms * waitScale(state));
}

/** The pause after each typed character at `speed` milliseconds a character. */
export function typingDelayMs(state: DemoState, speed = DEFAULT_TYPING_SPEED_MS): number {
  return Math.max(MIN_TYPING_MS, speed / (state.playbackSpeed * (tempo(state)?.typingSpeedMultiplier ?? 1)));
}

/** How long a scroll of `duration` lasts. */
export function scrollDurationMs(state: DemoState, duration = DEFAULT_SCROLL_MS): number {
  return duration / (state.playbackSpeed * (tempo(state)?.scrollSpeedMultiplier ?? 1));
}

/** The shortest an annotation stays under the current tempo. */
export function annotationMinMs(state: DemoState): number {
  return tempo(state)?.annotationMinMs ?? 0;
}

export function sleep(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** The run a step belongs to: its id in the demo store. */
export interface RunHandle {
  id: number;
}

/** Whether `run` is the store's current run (a later start replaces it). */
export function isCurrent(run: RunHandle): boolean {
  return useDemoStore.getState().runId === run.id;
}

function ended(run: RunHandle): boolean {
  return !isCurrent(run) || !useDemoStore.getState().isRunning;
}

/** Ends `run` when it was stopped or replaced; while it is paused, waits for it to resume. */
export async function checkpoint(run: RunHandle): Promise<void> {
  if (ended(run)) throw new DemoCancelled();
  while (useDemoStore.getState().isPaused) {
    await sleep(PAUSE_SLICE_MS);
    if (ended(run)) throw new DemoCancelled();
  }
}

/**
 * Sleeps a wait of `ms` under the current speed and tempo. A stop takes effect at the next checkpoint, but a
 * run replaced during the sleep ends here, so it never acts beside the run that replaced it.
 */
export async function wait(run: RunHandle, ms: number): Promise<void> {
  await sleepInRun(run, scaledWaitMs(useDemoStore.getState(), ms));
}

/** Ends `run` when a later run replaced it. */
export function ensureCurrent(run: RunHandle): void {
  if (!isCurrent(run)) throw new DemoCancelled();
}

/** Sleeps `ms` as they stand; a replaced run ends afterwards. */
export async function sleepInRun(run: RunHandle, ms: number): Promise<void> {
  await sleep(ms);
  ensureCurrent(run);
}
