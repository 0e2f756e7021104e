// SPDX-License-Identifier: MIT
// Where a finding of the report opens its document: the query the find bar is given and which of its
// matches it selects.

import type { ManuscriptText } from "@/api/records";
import type { CheckError } from "@/records/findings";

import { findMatches } from "../find/matching";
import { eitherApostrophe } from "./apostrophes";
import type { TenseShift } from "./tenseShifts";

export interface ReportJump {
  chapterId: string;
  sceneId: string | null;
  query: string;
  occurrence: number;
}

/** Up to four words of one line. */
const FIRST_FOUR_WORDS = /\S+(?:[^\S\r\n]+\S+){0,3}/u;

/** How many matches of `query` (ignoring case, without overlaps, counted from the start) begin before `offset`. */
export function earlierOccurrences(text: string, query: string, offset: number): number {
  return findMatches(text, query, { matchCase: false, wholeWord: false }).filter(
    (match) => match.start < offset,
  ).length;
}

function jump(document: ManuscriptText, query: string, occurrence: number): ReportJump {
  return { chapterId: document.chapterId, sceneId: document.sceneId, query, occurrence };
}

/** A finding's text: the word of a spelling finding, else the flagged text. */
export function problemText(finding: CheckError, text: string): string {
  const written = finding.type === "spelling" ? finding.word : finding.text;
  return written ?? text.slice(finding.start, finding.end);
}

export function problemJump(document: ManuscriptText, finding: CheckError): ReportJump {
  const query = problemText(finding, document.text);
  return jump(document, query, earlierOccurrences(document.text, query, finding.start));
}

/** A form of a consistency finding, as `document` writes its apostrophes, at its first occurrence. */
export function formJump(document: ManuscriptText, form: string): ReportJump {
  const written = eitherApostrophe(form, "iu").exec(document.text)?.[0] ?? form;
  return jump(document, written, 0);
}

/** A tense shift's line, found by its first four words. */
export function tenseJump(document: ManuscriptText, shift: TenseShift): ReportJump {
  const query = FIRST_FOUR_WORDS.exec(document.text.slice(shift.start))?.[0] ?? shift.snippet;
  return jump(document, query, earlierOccurrences(document.text, query, shift.start));
}
