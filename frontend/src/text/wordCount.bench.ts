// SPDX-License-Identifier: MIT
// @vitest-environment node
// The live word count over a 10,000-word chapter (target: at most 4 times the reference), beside a
// reference of the same text: a plain split at whitespace.
import { bench, describe } from "vitest";

import { countMarkdownWords } from "./wordCount";

const CHAPTER_WORDS = 10_000;
const VOCABULARY = ["the", "harbour", "lights", "Anna", "said,", "“Wait”", "über", "tide", "came", "in."];

/** Paragraphs of about 80 words with emphasis, a link, a comment marker and a scene break now and then. */
function chapterText(): string {
  const paragraphs: string[] = ["# Harbour Lights"];
  let words = 0;
  for (let index = 0; words < CHAPTER_WORDS; index += 1) {
    const paragraph = Array.from(
      { length: 80 },
      (_, at) => VOCABULARY[(index * 7 + at * 3) % VOCABULARY.length],
    );
    paragraph[5] = `**${paragraph[5]}**`;
    paragraph[20] = `[[c:n${index}]]_${paragraph[20]}_[[/c]]`;
    paragraph[40] = `[${paragraph[40]}](https://example.org/${index})`;
    paragraphs.push(paragraph.join(" "));
    if (index % 10 === 9) paragraphs.push("* * *");
    words += paragraph.length;
  }
  return paragraphs.join("\n\n");
}

const chapter = chapterText();
/** Keeps each run's answer, so that no run can be optimised away. */
let counted = 0;

describe(`a ${countMarkdownWords(chapter)}-word chapter`, () => {
  bench("reference: a split at whitespace", () => {
    counted = chapter.split(/\s+/).filter((piece) => piece !== "").length;
  });
  bench("countMarkdownWords", () => {
    counted = countMarkdownWords(chapter);
  });
});

export { counted };
