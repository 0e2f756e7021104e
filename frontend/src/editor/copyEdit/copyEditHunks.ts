// SPDX-License-Identifier: MIT
// The changes of a copy edit as hunks to review one by one: built from the character difference, walked
// cyclically over the pending ones, and each accepted one put into the chapter where it belongs.

import { textDifference } from "@/versions/textDifference";

import { nearestOccurrence } from "../selection/selectionSnapshot";

export type HunkStatus = "pending" | "accepted" | "rejected";

export interface CopyEditHunk {
  /** "h" and the hunk's 0-based number. */
  id: string;
  deleteText: string;
  insertText: string;
  /** Where the change lies in the original text. */
  originalOffset: number;
  status: HunkStatus;
}

/** The hunks of original → revised: a deletion and the insertion right after it make one hunk. */
export function buildHunks(original: string, revised: string): CopyEditHunk[] {
  const runs = textDifference(original, revised);
  const hunks: CopyEditHunk[] = [];
  const add = (deleteText: string, insertText: string, originalOffset: number) =>
    hunks.push({ id: `h${hunks.length}`, deleteText, insertText, originalOffset, status: "pending" });
  let offset = 0;
  for (let at = 0; at < runs.length; at += 1) {
    const run = runs[at];
    if (!run) continue;
    if (run.kind === "insert") {
      add("", run.text, offset);
      continue;
    }
    if (run.kind === "delete") {
      const next = runs[at + 1];
      const merged = next?.kind === "insert";
      if (merged) at += 1;
      add(run.text, merged ? next.text : "", offset);
    }
    offset += run.text.length;
  }
  return hunks;
}

function pendingIndexes(hunks: readonly CopyEditHunk[]): number[] {
  return hunks.flatMap((hunk, index) => (hunk.status === "pending" ? [index] : []));
}

/** The first pending hunk, or `current` when none is pending. */
export function firstPending(hunks: readonly CopyEditHunk[], current: number): number {
  return pendingIndexes(hunks)[0] ?? current;
}

/** One step (1 forward, -1 back) through the pending hunks, cyclically; from the first one when `current` is not pending. */
export function stepPending(hunks: readonly CopyEditHunk[], current: number, step: 1 | -1): number {
  const pending = pendingIndexes(hunks);
  const at = pending.indexOf(current);
  if (at < 0) return firstPending(hunks, current);
  return pending[(at + step + pending.length) % pending.length] ?? current;
}

/** "Change {{current}} of {{total}}" of the current hunk among the pending ones; null when none is left. */
export function pendingPosition(
  hunks: readonly CopyEditHunk[],
  current: number,
): { current: number; total: number } | null {
  const pending = pendingIndexes(hunks);
  if (pending.length === 0) return null;
  return { current: Math.max(0, pending.indexOf(current)) + 1, total: pending.length };
}

/**
 * Where hunk `index` lies in the text now: its original offset moved by the length change of the hunks
 * before it that were put in (`applied` holds their ids).
 */
export function expectedOffset(
  hunks: readonly CopyEditHunk[],
  index: number,
  applied: ReadonlySet<string>,
): number {
  const hunk = hunks[index];
  if (!hunk) return 0;
  let shift = 0;
  for (const before of hunks.slice(0, index)) {
    if (applied.has(before.id)) shift += before.insertText.length - before.deleteText.length;
  }
  return hunk.originalOffset + shift;
}

/**
 * `text` with `hunk` put in near `expected`: its deleted text replaced where it is expected, else at its
 * occurrence nearest to there (the writer may have typed meanwhile); a pure insertion goes to `expected`,
 * clipped to the text. Null when the deleted text no longer occurs.
 */
export function placeHunk(text: string, hunk: CopyEditHunk, expected: number): string | null {
  const { deleteText, insertText } = hunk;
  const near = Math.min(Math.max(expected, 0), text.length);
  const at =
    deleteText === "" || text.startsWith(deleteText, near) ? near : nearestOccurrence(text, deleteText, near);
  if (at === null) return null;
  return text.slice(0, at) + insertText + text.slice(at + deleteText.length);
}
