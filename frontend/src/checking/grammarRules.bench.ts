// SPDX-License-Identifier: MIT
// @vitest-environment node
// The 31 pattern rules over a 100,000-character chapter (target: at most the reference), beside a
// reference over the same text: the spelling pass of a warm en-US provider.
import { bench, describe } from "vitest";

import { LOCALES } from "./dictionaries";
import { grammarFindings } from "./grammarRules";
import { LanguageProvider } from "./languageProvider";
import { spellingFindings } from "./spelling";

const CHAPTER_CHARACTERS = 100_000;

/** Narration, dialogue with tags, and now and then a slip that a rule flags or declines. */
const SENTENCES = [
  "The harbour lights came on one by one along the quay.",
  "\u201cWait,\u201d she said, \u201cthe tide is turning.\u201d",
  "He could of gone back, but the the boat was already moving.",
  "\u201cI'm here\u201d he whispered. Mr. Hale waited by the door.",
  "It was an hour before dawn\u2014 the gulls were quiet.",
  'Anna laughed. "Not yet," Said Tom, and a apple rolled away...',
  "They walked passed the chandlery  and a FBI agent watched them go \u2026",
  "e.g. the nets, the ropes, the lamps; everything smelled of salt.",
  "\u201cRun, she said, and do not look back at the lighthouse",
  "Its been years since the storm took the pier, more then anyone says.",
];

function chapterText(): string {
  const paragraphs: string[] = [];
  let length = 0;
  for (let index = 0; length < CHAPTER_CHARACTERS; index += 1) {
    const paragraph = Array.from(
      { length: 6 },
      (_, at) => SENTENCES[(index * 3 + at * 7) % SENTENCES.length],
    ).join(" ");
    paragraphs.push(paragraph);
    length += paragraph.length + 2;
  }
  return paragraphs.join("\n\n").slice(0, CHAPTER_CHARACTERS);
}

const english = LOCALES["en-US"];
if (!english) throw new Error("no en-US dictionary");
const provider = new LanguageProvider(english);
await provider.initialize();
const chapter = chapterText();
const known = new Set<string>();
spellingFindings(chapter, known, provider);
/** Keeps each run's answer, so that no run can be optimised away. */
let found = 0;

describe(`a ${chapter.length}-character chapter, ${grammarFindings(chapter).length} grammar findings`, () => {
  bench("reference: the spelling pass", () => {
    found = spellingFindings(chapter, known, provider).length;
  });
  bench("the 31 pattern rules", () => {
    found = grammarFindings(chapter).length;
  });
});

export { found };
