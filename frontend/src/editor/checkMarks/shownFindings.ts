// SPDX-License-Identifier: MIT
// Which of a check's findings the writer sees: those on text runs of the document, italics and switches
// respected, words ignored for the session and single findings ignored by their surroundings left out.

import type { CheckError } from "@/records/findings";

import type { FlatSegment } from "../flatText/flatText";

const CONTEXT = 16;

/** The word or text a finding covers. */
export function findingText(finding: CheckError): string {
  return (finding.type === "spelling" ? finding.word : finding.text) ?? "";
}

/** The key of one finding in its text: type, word or text, and up to 16 characters on either side. */
export function ignoreKey(finding: CheckError, text: string): string {
  const before = text.slice(Math.max(0, finding.start - CONTEXT), finding.start);
  const after = text.slice(finding.end, finding.end + CONTEXT);
  return `${finding.type}|${findingText(finding)}|${before}|${after}`;
}

/** The writer's choices a check's findings pass. */
export interface FindingChoices {
  spellCheckEnabled: boolean;
  grammarCheckEnabled: boolean;
  spellCheckItalics: boolean;
  /** Words ignored for the session, in lower case. */
  ignoredWords: ReadonlySet<string>;
  /** Ignore keys of single findings. */
  ignoredKeys: ReadonlySet<string>;
}

/** The segments `finding` overlaps; `segments` are in text order. */
function overlapped(segments: readonly FlatSegment[], finding: CheckError): FlatSegment[] {
  return segments.filter((segment) => segment.start < finding.end && finding.start < segment.end);
}

function passesSwitches(finding: CheckError, choices: FindingChoices): boolean {
  if (finding.type === "spelling") {
    return choices.spellCheckEnabled && !choices.ignoredWords.has(findingText(finding).toLowerCase());
  }
  return choices.grammarCheckEnabled;
}

/** The findings of `text` (the document's flat text, of `segments`) that are shown, in their given order. */
export function shownFindings(
  findings: readonly CheckError[],
  text: string,
  segments: readonly FlatSegment[],
  choices: FindingChoices,
): CheckError[] {
  return findings.filter((finding) => {
    const runs = overlapped(segments, finding);
    if (runs.length === 0) return false;
    if (finding.type === "spelling" && !choices.spellCheckItalics) {
      if (runs.every((run) => run.node.hasFormat("italic"))) return false;
    }
    return passesSwitches(finding, choices) && !choices.ignoredKeys.has(ignoreKey(finding, text));
  });
}
