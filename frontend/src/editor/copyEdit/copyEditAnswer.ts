// SPDX-License-Identifier: MIT
// The copy edit's answer split into the edited chapter and the editor's notes, and the check that the
// edited chapter was not cut off.

const PREAMBLES = [
  /^Here(?:'s| is) (?:the |a )?(?:thorough |complete )?copy[- ]edit(?:ed version)?.*?:\s*\n*/i,
  /^(?:Below is|I've (?:copy[- ])?edited).*?:\s*\n*/i,
];

/** Where the notes begin, tried in this order; the first that occurs cuts the answer. */
const NOTE_MARKERS = [
  /\n\n---\s*\n*Editorial Notes/i,
  /\n\nEditorial Notes and Queries:/i,
  /\n\n##\s*Editorial Notes/i,
  /\n\n##\s*PATTERN NOTES/i,
  /\n\n##\s*TRACKED CHANGES/i,
  /\n\nPATTERN NOTES:/i,
  /\n\n##\s*INTERNAL CONSISTENCY/i,
  /\n\n##\s*Summary of Changes/i,
  /\n\n---\s*\n*Summary of/i,
  /\n\n\*\*Editorial Notes/i,
];

/** At most this many heading or blank lines are dropped from the top of the edited text. */
const MAX_DROPPED_LINES = 5;
/** Chapters up to this length never warn of a cut-off answer. */
const WARN_MIN_CHAPTER_LENGTH = 500;
/** An edited text shorter than this share of the chapter looks cut off. */
const WARN_SHARE = 0.45;

export interface CopyEditAnswer {
  edited: string;
  notes: string;
}

function withoutPreambles(message: string): string {
  return PREAMBLES.reduce((text, preamble) => text.replace(preamble, ""), message.trimStart());
}

/** Drops headings and blank lines the answer put above a chapter that has no heading of its own. */
function withoutAddedHeading(edited: string, chapter: string): string {
  if (chapter.trimStart().startsWith("#")) return edited;
  const lines = edited.split("\n");
  let dropped = 0;
  while (dropped < MAX_DROPPED_LINES && dropped < lines.length) {
    const line = lines[dropped]?.trimStart() ?? "";
    if (line !== "" && !line.startsWith("#")) break;
    dropped += 1;
  }
  return dropped < lines.length ? lines.slice(dropped).join("\n") : edited;
}

/** The edited chapter (ending as `chapter` ends) and the notes of an answer to the copy edit of `chapter`. */
export function cleanCopyEditAnswer(message: string, chapter: string): CopyEditAnswer {
  const text = withoutPreambles(message);
  let edited = text;
  let notes = "";
  for (const marker of NOTE_MARKERS) {
    const found = marker.exec(text);
    if (!found) continue;
    edited = text.slice(0, found.index);
    notes = text.slice(found.index).trim();
    break;
  }
  const body = withoutAddedHeading(edited.trim(), chapter);
  // The chapter's own closing line breaks stay, so they do not show as a change of the AI's.
  return { edited: body === "" ? "" : body + (/\s*$/.exec(chapter)?.[0] ?? ""), notes };
}

/** True when the edited text is so much shorter than a long chapter that the answer looks cut off. */
export function looksTruncated(chapter: string, edited: string): boolean {
  return (
    edited !== "" && chapter.length > WARN_MIN_CHAPTER_LENGTH && edited.length < WARN_SHARE * chapter.length
  );
}
