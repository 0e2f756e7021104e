// SPDX-License-Identifier: MIT
// @vitest-environment node
// The difference of a 10,000-word chapter with 50 scattered edits (target: at most 2 times the reference),
// beside a reference of the same difference without the semantic clean-up.
import { bench, describe } from "vitest";

import { countMarkdownWords } from "@/text/wordCount";

import { textDifference } from "./textDifference";

const CHAPTER_WORDS = 10_000;
const EDITS = 50;
const VOCABULARY = ["the", "harbour", "lights", "Anna", "said,", "“Wait”", "tide", "came", "in.", "slowly"];

function chapterWords(): string[] {
  return Array.from(
    { length: CHAPTER_WORDS },
    (_, at) => VOCABULARY[(at * 7 + (at >> 4)) % VOCABULARY.length] ?? "",
  );
}

/** Paragraphs of 80 words under a heading. */
function chapterText(words: string[]): string {
  const paragraphs = ["# Harbour Lights"];
  for (let at = 0; at < words.length; at += 80) paragraphs.push(words.slice(at, at + 80).join(" "));
  return paragraphs.join("\n\n");
}

const original = chapterWords();
const edited = [...original];
for (let edit = 0; edit < EDITS; edit += 1) {
  const at = Math.floor(((edit + 0.5) * CHAPTER_WORDS) / EDITS);
  edited[at] = edit % 2 === 0 ? "lanterns" : `${edited[at] ?? ""} brightly`;
}
const before = chapterText(original);
const after = chapterText(edited);
/** Keeps each run's answer, so that no run can be optimised away. */
let runs = 0;

describe(`a ${countMarkdownWords(after)}-word chapter with ${EDITS} edits`, () => {
  bench("reference: the difference without clean-up", () => {
    runs = textDifference(before, after, false).length;
  });
  bench("textDifference with the semantic clean-up", () => {
    runs = textDifference(before, after).length;
  });
});

export { runs };
