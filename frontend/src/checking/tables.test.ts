// SPDX-License-Identifier: MIT
// @vitest-environment node
import { describe, expect, it } from "vitest";

import { LOCALES } from "./dictionaries";
import {
  CONTRACTIONS,
  KEYBOARD_NEIGHBOURS,
  MISSPELLINGS,
  MODERN_WORDS,
  SOUND_ALIKES,
  WORD_FREQUENCIES,
} from "./tables";

describe("the fixed tables", () => {
  it("hold every entry once, in lower case", () => {
    const lists = {
      CONTRACTIONS,
      MODERN_WORDS,
      misspellings: [...MISSPELLINGS.keys()],
      frequencies: [...WORD_FREQUENCIES.keys()],
    };
    expect(
      Object.fromEntries(Object.entries(lists).map(([name, list]) => [name, new Set(list).size])),
    ).toEqual({
      CONTRACTIONS: 77,
      MODERN_WORDS: 57,
      misspellings: 135,
      frequencies: 305,
    });
    for (const list of Object.values(lists)) {
      for (const word of list) expect(word).toBe(word.toLowerCase());
    }
    expect(CONTRACTIONS.every((word) => word.includes("'"))).toBe(true);
    expect([...WORD_FREQUENCIES.values()].every((weight) => weight > 0)).toBe(true);
  });

  it("give every letter its keyboard neighbours and the sound-alikes their pairs", () => {
    expect(Object.keys(KEYBOARD_NEIGHBOURS).sort().join("")).toBe("abcdefghijklmnopqrstuvwxyz");
    for (const [letter, alikes] of Object.entries(SOUND_ALIKES)) {
      for (const alike of alikes) expect(SOUND_ALIKES[alike]).toContain(letter);
    }
  });
});

describe("the dictionaries", () => {
  it.each([
    ["en-US", "English (US)", 49_568],
    ["en-GB", "English (UK)", 49_601],
    ["en-CA", "English (Canada)", 49_563],
    ["en-AU", "English (Australia)", 49_823],
  ])("%s: %s with %i words", async (locale, name, words) => {
    const entry = LOCALES[locale];
    if (!entry) throw new Error(`no entry for ${locale}`);
    expect(entry.name).toBe(name);
    const dictionary = await entry.dictionary();
    expect(dictionary.aff).toMatch(/^SET UTF-8$/m);
    expect(Number(dictionary.dic.split("\n", 1)[0])).toBe(words);
  });

  it("cover only the four English locales", () => {
    expect(Object.keys(LOCALES).sort()).toEqual(["en-AU", "en-CA", "en-GB", "en-US"]);
  });
});
