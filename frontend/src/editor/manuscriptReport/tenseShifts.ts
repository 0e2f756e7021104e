// SPDX-License-Identifier: MIT
// Narration lines that lean towards the other tense from the manuscript's: tense markers counted outside
// dialogue, line by line.

import { PAST_MARKERS, PRESENT_MARKERS } from "./wordLists";

export type Tense = "past" | "present";

export interface TenseShift {
  /** Index into the checked texts. */
  document: number;
  /** Offset of the line in its text. */
  start: number;
  /** The line, cut at 120 characters followed by "…". */
  snippet: string;
  /** The tense the line reads as. */
  tense: Tense;
}

export const TENSE_SHIFT_LIMIT = 50;
const SNIPPET_LENGTH = 120;
/** Least markers of the other tense a line needs, and how many times its main-tense markers they must be. */
const MIN_MARKERS = 3;
const LEAN = 2;

/** Quoted stretches: curly quotes to their closing quote, straight ones to the next, or the line's end. */
const DIALOGUE = /“[^”]*(?:”|$)|"[^"]*(?:"|$)/gu;
const LETTERS = /\p{L}+/gu;
const LINE = /[^\r\n]+/gu;

interface LineCount {
  document: number;
  start: number;
  line: string;
  past: number;
  present: number;
}

function countLine(line: string): { past: number; present: number } {
  let past = 0;
  let present = 0;
  for (const [word] of line.replace(DIALOGUE, " ").toLowerCase().matchAll(LETTERS)) {
    if (PAST_MARKERS.has(word)) past += 1;
    else if (PRESENT_MARKERS.has(word)) present += 1;
  }
  return { past, present };
}

function snippetOf(line: string): string {
  return line.length > SNIPPET_LENGTH ? `${line.slice(0, SNIPPET_LENGTH)}…` : line;
}

/** The manuscript's tense: one side with at least twice the other's markers, else none. */
function mainTense(past: number, present: number): Tense | null {
  if (past >= LEAN * present) return "past";
  if (present >= LEAN * past) return "present";
  return null;
}

/** The lines of `texts` that read in the other tense from the whole, at most `limit` of them. */
export function findTenseShifts(texts: readonly string[], limit = TENSE_SHIFT_LIMIT): TenseShift[] {
  const lines: LineCount[] = [];
  let past = 0;
  let present = 0;
  texts.forEach((text, document) => {
    for (const match of text.matchAll(LINE)) {
      const counted = countLine(match[0]);
      past += counted.past;
      present += counted.present;
      if (counted.past + counted.present > 0)
        lines.push({ document, start: match.index, line: match[0], ...counted });
    }
  });
  const main = mainTense(past, present);
  if (main === null) return [];
  const other: Tense = main === "past" ? "present" : "past";
  const shifts: TenseShift[] = [];
  for (const line of lines) {
    if (shifts.length >= limit) break;
    if (line[other] >= MIN_MARKERS && line[other] >= LEAN * line[main]) {
      shifts.push({
        document: line.document,
        start: line.start,
        snippet: snippetOf(line.line),
        tense: other,
      });
    }
  }
  return shifts;
}
