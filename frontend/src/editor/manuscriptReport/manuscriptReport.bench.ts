// SPDX-License-Identifier: MIT
// @vitest-environment node
// Consistency, tense shifts and style over a 150,000-word manuscript of 60 chapters (target: at most 50
// times the reference), beside a reference of the live word count over the same texts.
import { bench, describe } from "vitest";

import { countMarkdownWords } from "@/text/wordCount";
import { findConsistencyIssues } from "./consistency";
import { computeStyleMetrics } from "./styleMetrics";
import { findTenseShifts } from "./tenseShifts";

const CHAPTERS = 60;
const CHAPTER_WORDS = 2_500;
const VOCABULARY = [
  "the",
  "harbour",
  "lights",
  "Anna",
  "said,",
  "\u201cWait,\u201d",
  "she",
  "whispered.",
  "grey",
  "gray",
  "e-mail",
  "email",
  "Captain",
  "captain",
  "was",
  "opened",
  "by",
  "slowly",
  "looks",
  "felt",
  "Katharine",
  "heart",
  "pounded.",
  "tide",
  "came",
  "in.",
  "It\u2019s",
  "late!",
  "is",
  "turns",
];
const NAMES = ["Anna", "Katherine", "Tom"];

/** Paragraphs of 50 words taken from the vocabulary in changing order. */
function chapterText(chapter: number): string {
  const paragraphs: string[] = [];
  for (let words = 0, index = chapter; words < CHAPTER_WORDS; index += 1, words += 50) {
    const paragraph = Array.from(
      { length: 50 },
      (_, at) => VOCABULARY[(index * 7 + at * 13) % VOCABULARY.length],
    );
    paragraphs.push(paragraph.join(" "));
  }
  return paragraphs.join("\n\n");
}

const texts = Array.from({ length: CHAPTERS }, (_, chapter) => chapterText(chapter));
/** Keeps each run's answer, so that no run can be optimised away. */
let kept = 0;

describe(`${texts.reduce((sum, text) => sum + countMarkdownWords(text), 0)} words in ${CHAPTERS} chapters`, () => {
  bench("reference: countMarkdownWords over every chapter", () => {
    kept = texts.reduce((sum, text) => sum + countMarkdownWords(text), 0);
  });
  bench("consistency, tense shifts and style", () => {
    kept =
      findConsistencyIssues(texts, NAMES).length +
      findTenseShifts(texts).length +
      computeStyleMetrics(texts.join("\n\n")).length;
  });
});

export { kept };
