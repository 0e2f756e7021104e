// SPDX-License-Identifier: MIT
// The developmental edit's pure pieces: which progress text a run shows, the elapsed-time figure, the record
// made from a fresh answer and the titles of a record.

import type { ChatResponse, DevEditRecord } from "@/api/records";

export type DevEditScope = DevEditRecord["scope"];

/** A running review shows the next progress text after this many seconds. */
export const PROGRESS_STEP_SECONDS = 3;

/** How many progress texts the pack holds ("devEdit.progressTexts"); after the last the first comes again. */
export const PROGRESS_TEXT_COUNT = 30;

/** The index of the progress text shown after `elapsedSeconds` of a run. */
export function progressIndex(elapsedSeconds: number): number {
  return Math.floor(elapsedSeconds / PROGRESS_STEP_SECONDS) % PROGRESS_TEXT_COUNT;
}

/** Minutes and two-digit seconds: 65 gives "1:05". */
export function elapsedFigure(seconds: number): string {
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}

/** The chapter a chapter-scope review is about. */
export interface ReviewedChapter {
  id: string;
  title: string;
}

/** The record of a fresh answer that arrived at `now`. */
export function freshRecord(
  answer: ChatResponse,
  scope: DevEditScope,
  chapter: ReviewedChapter | null,
  selectedModel: string,
  now: Date,
): DevEditRecord {
  const record: DevEditRecord = {
    id: `dev-edit-${now.getTime()}`,
    scope,
    content: answer.message,
    tokens_used: answer.tokens_used,
    cost_usd: answer.cost_usd,
    model: answer.model || selectedModel,
    timestamp: now.toISOString(),
  };
  if (scope === "chapter" && chapter) {
    record.chapter_id = chapter.id;
    record.chapter_title = chapter.title;
  }
  return record;
}
