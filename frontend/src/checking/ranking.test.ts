// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import { keyboardDistance, levenshtein, phoneticCodes, rankSuggestions } from "./ranking";

describe("keyboardDistance", () => {
  it.each([
    { slip: "a vowel for a vowel", a: "cat", b: "cot", distance: 0.7 },
    { slip: "a sound-alike, even where it is also a neighbour key", a: "sip", b: "zip", distance: 0.5 },
    { slip: "a neighbour key", a: "cat", b: "cst", distance: 0.6 },
    { slip: "two letters swapped", a: "form", b: "from", distance: 0.4 },
    { slip: "a weak letter left out", a: "the", b: "te", distance: 0.5 },
    { slip: "weak letters are never taken as swapped", a: "teh", b: "the", distance: 1 },
    { slip: "any other letter", a: "cat", b: "cbt", distance: 1 },
    { slip: "case is ignored", a: "Cat", b: "cAT", distance: 0 },
    { slip: "an empty word", a: "", b: "abc", distance: 3 },
  ])("$slip: $a → $b = $distance", ({ a, b, distance }) => {
    expect(keyboardDistance(a, b)).toBeCloseTo(distance, 10);
  });
});

describe("phoneticCodes", () => {
  it.each([
    { word: "Washington", codes: ["AXNK", "FXNK"] },
    { word: "Émile", codes: ["ML", "ML"] },
    { word: "çava", codes: ["F", "F"] },
    { word: "ñu", codes: ["N", "N"] },
    { word: "o'brien", codes: ["APRN", "APRN"] },
  ])("$word → $codes", ({ word, codes }) => {
    expect(phoneticCodes(word)).toEqual(codes);
  });
});

describe("rankSuggestions", () => {
  it.each([
    {
      why: "the frequency bonus outweighs a later place",
      word: "qay",
      candidates: ["day", "may"],
      ranked: ["may", "day"],
    },
    {
      why: "otherwise the checker's order holds",
      word: "qat",
      candidates: ["mat", "rat"],
      ranked: ["mat", "rat"],
    },
    {
      why: "a sound-alike outranks a closer typing slip",
      word: "fisic",
      candidates: ["fist", "physic"],
      ranked: ["physic", "fist"],
    },
    { why: "one candidate is answered as it is", word: "teh", candidates: ["zzz"], ranked: ["zzz"] },
  ])("$why", ({ word, candidates, ranked }) => {
    expect(rankSuggestions(word, candidates)).toEqual(ranked);
  });

  it("keeps the eight best", () => {
    const candidates = [
      "ab",
      "abc",
      "abcd",
      "abcde",
      "abcdef",
      "abcdefg",
      "abcdefgh",
      "abcdefghi",
      "abcdefghij",
    ];
    expect(rankSuggestions("abcdefghij", candidates)).toEqual(candidates.slice(1).reverse());
  });
});

describe("levenshtein", () => {
  it.each([
    ["zara", "zarah", 1],
    ["zarra", "zara", 1],
    ["katharyne", "katherine", 2],
    ["", "abc", 3],
    ["same", "same", 0],
  ])("%s → %s = %i", (a, b, distance) => {
    expect(levenshtein(a, b)).toBe(distance);
  });
});
