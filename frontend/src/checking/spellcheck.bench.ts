// SPDX-License-Identifier: MIT
// @vitest-environment node
// A spelling check of a 5,000-word chapter on a warm engine (target: at most 1.5 times the reference),
// beside a reference of the same words: the checker's own correct() over every token.
import { bench, describe } from "vitest";

import { LOCALES } from "./dictionaries";
import { SpellCheckEngine } from "./spellCheckEngine";
import { MISSPELLINGS, WORD_FREQUENCIES } from "./tables";
import { forEachWord } from "./tokenize";

const CHAPTER_WORDS = 5000;
const DICTIONARY_WORDS = 3000;
const NAMES = ["Zara", "Mira", "Tobiah"];
const EXTRAS = ["Zara's", "Mira's", "didn't", "she'd", "o'clock", "NASA", ...MISSPELLINGS.keys()].slice(
  0,
  24,
);

/** A fixed pseudo-random sequence in [0, 1), so that every run checks the same chapter. */
function sequence(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2 ** 31;
    return state / 2 ** 31;
  };
}

/** Sentences drawn from frequent words, dictionary words and a few names, contractions and slips,
 *  with word ranks falling off as in prose (about a third of the tokens are distinct). */
function chapterText(dic: string): string {
  const random = sequence(7);
  const pick = (list: readonly string[], at: number): string => list[Math.floor(at)] ?? "";
  const dictionary = dic
    .split("\n")
    .slice(1)
    .map((line) => line.split("/", 1)[0] ?? "")
    .filter((word) => /^[a-z]{3,}$/.test(word));
  const picked = Array.from({ length: DICTIONARY_WORDS }, () =>
    pick(dictionary, random() * dictionary.length),
  );
  const vocabulary = [...WORD_FREQUENCIES.keys(), ...NAMES, ...picked];
  const words: string[] = [];
  while (words.length < CHAPTER_WORDS) {
    const length = 6 + Math.floor(random() * 14);
    for (let index = 0; index < length; index += 1) {
      let word =
        random() < 0.02
          ? pick(EXTRAS, random() * EXTRAS.length)
          : pick(vocabulary, vocabulary.length ** random() - 1);
      if (index === 0) word = word.charAt(0).toUpperCase() + word.slice(1);
      words.push(index === length - 1 ? `${word}.` : word);
    }
  }
  return words.join(" ");
}

const english = LOCALES["en-US"];
if (!english) throw new Error("no en-US dictionary");
const { aff, dic } = await english.dictionary();
const checker = (await english.checker())(aff, dic);
const chapter = chapterText(dic);
const words: string[] = [];
forEachWord(chapter, (word) => words.push(word));
const options = { names: NAMES };
const engine = new SpellCheckEngine();
await engine.check(chapter, "en-US", options);

describe(`a ${words.length}-word chapter, ${new Set(words).size} distinct`, () => {
  bench("reference: the checker's correct() over every token", () => {
    for (const word of words) checker.correct(word);
  });
  bench("spelling check", async () => {
    await engine.check(chapter, "en-US", options);
  });
});
