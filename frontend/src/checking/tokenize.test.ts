// SPDX-License-Identifier: MIT
import { expect, it } from "vitest";

import { forEachWord } from "./tokenize";

it.each([
  {
    text: "well-known 3rd",
    words: [
      ["well", 0],
      ["known", 5],
      ["rd", 12],
    ],
  },
  {
    text: "rock'n'roll don’t it`s maʼam ա՚բ",
    words: [
      ["rock'n'roll", 0],
      ["don’t", 12],
      ["it`s", 18],
      ["maʼam", 23],
      ["ա՚բ", 29],
    ],
  },
  {
    text: "dogs' 'tis a''b",
    words: [
      ["dogs", 0],
      ["tis", 7],
      ["a", 11],
      ["b", 14],
    ],
  },
  {
    text: "😀wrold naïve Ärger",
    words: [
      ["wrold", 2],
      ["naïve", 8],
      ["Ärger", 14],
    ],
  },
  { text: "", words: [] },
])("$text", ({ text, words }) => {
  const visited: [string, number, number][] = [];
  forEachWord(text, (word, start, end) => visited.push([word, start, end]));
  expect(visited).toEqual(
    words.map(([word, start]) => [word, start, (start as number) + (word as string).length]),
  );
});
