// SPDX-License-Identifier: MIT
// Word tokens of a text: runs of letters joined by single apostrophe-like characters.

/** Straight apostrophe, right single quote, backtick, modifier apostrophe, Armenian apostrophe. */
export const APOSTROPHES = "'\u2019`\u02BC\u055A";

const WORD = new RegExp(`\\p{L}+(?:[${APOSTROPHES}]\\p{L}+)*`, "gu");

/** One word of a text and where it sits, in UTF-16 code units (end exclusive). */
export interface WordToken {
  word: string;
  start: number;
  end: number;
}

/** Every word of `text` in order; digits, hyphens and other marks separate words. */
export function tokenize(text: string): WordToken[] {
  const tokens: WordToken[] = [];
  for (const match of text.matchAll(WORD)) {
    tokens.push({ word: match[0], start: match.index, end: match.index + match[0].length });
  }
  return tokens;
}
