// SPDX-License-Identifier: MIT
// @vitest-environment node
// Splitting a 150,000-word novel with 60 chapter headings (target: at most 3 times the reference), beside a
// reference of the same text: a plain split into lines.
import { bench, describe } from "vitest";

import { splitIntoChapters } from "./splitChapters";

const NOVEL_WORDS = 150_000;
const CHAPTERS = 60;
const VOCABULARY = ["the", "harbour", "lights", "Anna", "said,", "“Wait”", "über", "tide", "came", "in."];

/** Chapters of indented paragraphs of about 80 words, blank lines between, headings in several forms. */
function novelText(): string {
  const lines: string[] = ["A note before the story begins."];
  const paragraphsPerChapter = Math.ceil(NOVEL_WORDS / 80 / CHAPTERS);
  for (let chapter = 1; chapter <= CHAPTERS; chapter += 1) {
    lines.push("", chapter % 2 === 0 ? `## Chapter ${chapter}: The Crossing` : `Chapter ${chapter}`, "");
    for (let index = 0; index < paragraphsPerChapter; index += 1) {
      const words = Array.from(
        { length: 80 },
        (_, at) => VOCABULARY[(chapter * 13 + index * 7 + at * 3) % VOCABULARY.length],
      );
      lines.push(`   ${words.join(" ")}  `, "");
    }
  }
  return lines.join("\n");
}

const novel = novelText();
/** Keeps each run's answer, so that no run can be optimised away. */
let pieces = 0;

describe(`a novel of ${NOVEL_WORDS} words with ${CHAPTERS} headings`, () => {
  bench("reference: a split into lines", () => {
    pieces = novel.split("\n").length;
  });
  bench("splitIntoChapters", () => {
    pieces = splitIntoChapters(novel).length;
  });
});

export { pieces };
