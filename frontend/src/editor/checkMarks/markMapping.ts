// SPDX-License-Identifier: MIT
// How marks follow the text between checks: the one stretch an edit replaced is found by comparing the text
// before and after it; a mark after the edit moves with it, a mark the edit touched is dropped.

/** One replacement: the text's [start, oldEnd) became [start, newEnd). */
export interface TextEdit {
  start: number;
  oldEnd: number;
  newEnd: number;
}

/** A stretch [start, end) of the text. */
export interface Stretch {
  start: number;
  end: number;
}

/** Compared a stretch at a time first: a chapter's text is long, and an edit changes a short stretch of it. */
const CHUNK = 1024;

/** How many code units `a` and `b` share at their starts, up to `limit`. */
function sharedStart(a: string, b: string, limit: number): number {
  let start = 0;
  while (start + CHUNK <= limit && a.slice(start, start + CHUNK) === b.slice(start, start + CHUNK)) {
    start += CHUNK;
  }
  while (start < limit && a.charCodeAt(start) === b.charCodeAt(start)) start += 1;
  return start;
}

/** How many code units `a` and `b` share at their ends, up to `limit`. */
function sharedEnd(a: string, b: string, limit: number): number {
  let tail = 0;
  while (
    tail + CHUNK <= limit &&
    a.slice(a.length - tail - CHUNK, a.length - tail) === b.slice(b.length - tail - CHUNK, b.length - tail)
  ) {
    tail += CHUNK;
  }
  while (tail < limit && a.charCodeAt(a.length - 1 - tail) === b.charCodeAt(b.length - 1 - tail)) tail += 1;
  return tail;
}

/** The stretch that differs between `before` and `after`, or null when they are equal. */
export function textEdit(before: string, after: string): TextEdit | null {
  if (before === after) return null;
  const shorter = Math.min(before.length, after.length);
  const start = sharedStart(before, after, shorter);
  const tail = sharedEnd(before, after, shorter - start);
  return { start, oldEnd: before.length - tail, newEnd: after.length - tail };
}

const WORD_CHARACTER = /[\p{L}\p{M}\p{N}'\u2019]/u;

function isWordCharacter(text: string, at: number): boolean {
  return at >= 0 && at < text.length && WORD_CHARACTER.test(text.charAt(at));
}

/**
 * Where `mark` stands in `after` once `edit` made it, or null when the edit changed it: an edit inside the
 * mark, or one at its edge that joins a letter to its word, drops it.
 */
export function followedStretch<T extends Stretch>(mark: T, edit: TextEdit, after: string): T | null {
  const shift = edit.newEnd - edit.oldEnd;
  if (edit.oldEnd <= mark.start) {
    const start = mark.start + shift;
    const joined = edit.oldEnd === mark.start && isWordCharacter(after, start - 1);
    return joined ? null : { ...mark, start, end: mark.end + shift };
  }
  if (edit.start >= mark.end) {
    const joined = edit.start === mark.end && isWordCharacter(after, mark.end);
    return joined ? null : mark;
  }
  return null;
}

/** The marks of `before` as they stand in `after`, those the change touched left out. */
export function followedStretches<T extends Stretch>(
  marks: readonly T[],
  before: string,
  after: string,
): T[] {
  const edit = textEdit(before, after);
  if (edit === null) return [...marks];
  return marks.flatMap((mark) => followedStretch(mark, edit, after) ?? []);
}
