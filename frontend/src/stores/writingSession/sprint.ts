// SPDX-License-Identifier: MIT
// A timed writing sprint: today's words when it started, its end, and the words gained since.

export const SPRINT_MINUTES = [10, 15, 25, 45] as const;

export const SPRINT_TICK_MS = 1000;

export interface RunningSprint {
  /** Today's words when the sprint started. */
  baseline: number;
  startedAt: number;
  endsAt: number;
}

export function startSprint(minutes: number, todayWords: number, nowMs: number): RunningSprint {
  return { baseline: todayWords, startedAt: nowMs, endsAt: nowMs + minutes * 60_000 };
}

/** Today's words gained since the sprint started, never below 0. */
export function sprintGain(sprint: RunningSprint, todayWords: number): number {
  return Math.max(0, todayWords - sprint.baseline);
}

/** The time left as "m:ss", rounded up to whole seconds. */
export function remainingTime(sprint: RunningSprint, nowMs: number): string {
  const seconds = Math.max(0, Math.ceil((sprint.endsAt - nowMs) / 1000));
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}
