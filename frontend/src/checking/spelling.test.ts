// SPDX-License-Identifier: MIT
import { expect, it } from "vitest";

import { withNameHints } from "./spelling";
import type { CheckError } from "@/records/findings";

function flagged(word: string, suggestions: string[] = []): CheckError {
  return { type: "spelling", word, start: 0, end: word.length, suggestions };
}

it.each([
  { why: "one edit from a short name", word: "Zarah", names: ["Zara"], first: "Zara" },
  { why: "the possessive ending carries over", word: "Zarra’s", names: ["Zara"], first: "Zara’s" },
  {
    why: "two edits from a name of seven letters or more",
    word: "Katharyne",
    names: ["Katherine"],
    first: "Katherine",
  },
  { why: "two edits are too many for a shorter name", word: "Zarahh", names: ["Zara"], first: null },
  { why: "the first letter must match", word: "Xara", names: ["Zara"], first: null },
  { why: "a word in lower case is no name", word: "zarah", names: ["Zara"], first: null },
  { why: "fewer than four letters without the ending", word: "Zar's", names: ["Zara"], first: null },
  { why: "the closest name wins", word: "Torvenn", names: ["Torvald", "Torvenna"], first: "Torvenna" },
  {
    why: "the first of equally close names wins",
    word: "Torven",
    names: ["Torvin", "Torvan"],
    first: "Torvin",
  },
])("$why", ({ word, names, first }) => {
  const [finding] = withNameHints([flagged(word)], names);
  if (first === null) {
    expect(finding).toEqual(flagged(word));
  } else {
    expect(finding?.suggestions[0]).toBe(first);
    expect(finding?.explanation).toBe(
      `Possible misspelling of "${first.replace(/’s$/, "")}" from your Story Bible`,
    );
  }
});

it("moves an equal suggestion up instead of repeating it", () => {
  const [finding] = withNameHints([flagged("Zarah", ["Sarah", "Zara", "Zora"])], ["Zara"]);
  expect(finding?.suggestions).toEqual(["Zara", "Sarah", "Zora"]);
});
