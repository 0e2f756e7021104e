// SPDX-License-Identifier: MIT
// Word tokens of a text: runs of letters joined by single apostrophe-like characters.

/** Straight apostrophe, right single quote, backtick, modifier apostrophe, Armenian apostrophe. */
export const APOSTROPHES = "'\u2019`\u02BC\u055A";

const APOSTROPHE_CODES = new Set([...APOSTROPHES].map((character) => character.charCodeAt(0)));
const LETTER = /^\p{L}$/u;
/** Below this code no character outside A–Z and a–z is a letter. */
const FIRST_OTHER_LETTER = 0xaa;
const letterCache = new Map<number, boolean>();

/** The UTF-16 length of the letter at `index`, or 0 when no letter starts there. */
function letterAt(text: string, index: number): number {
  const code = text.charCodeAt(index);
  if ((code >= 0x61 && code <= 0x7a) || (code >= 0x41 && code <= 0x5a)) return 1;
  if (!(code >= FIRST_OTHER_LETTER)) return 0;
  // Letters beyond ASCII are rare in English prose; the Unicode test is remembered per code point.
  const point = text.codePointAt(index) ?? 0;
  let letter = letterCache.get(point);
  if (letter === undefined) {
    letter = LETTER.test(String.fromCodePoint(point));
    letterCache.set(point, letter);
  }
  return letter ? (point > 0xffff ? 2 : 1) : 0;
}

function afterLetters(text: string, index: number): number {
  let at = index;
  for (let width = letterAt(text, at); width > 0; width = letterAt(text, at)) at += width;
  return at;
}

/** Calls `visit` for every word of `text` in order with its UTF-16 offsets (end exclusive); digits,
 *  hyphens and other marks separate words. */
export function forEachWord(text: string, visit: (word: string, start: number, end: number) => void): void {
  let index = 0;
  while (index < text.length) {
    if (letterAt(text, index) === 0) {
      index += 1;
      continue;
    }
    const start = index;
    index = afterLetters(text, index);
    while (APOSTROPHE_CODES.has(text.charCodeAt(index)) && letterAt(text, index + 1) > 0) {
      index = afterLetters(text, index + 1);
    }
    visit(text.slice(start, index), start, index);
  }
}
