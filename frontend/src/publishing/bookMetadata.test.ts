// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import { addChip, defaultMetadata, KEYWORD_LIMIT, removeChip } from "./bookMetadata";

const seven = ["a", "b", "c", "d", "e", "f", "g"];

describe("chip lists", () => {
  it.each([
    ["a trimmed new entry is appended", ["noir"], "  rain ", ["noir", "rain"]],
    ["an exact duplicate is refused", ["noir"], "noir", ["noir"]],
    ["a duplicate after trimming is refused", ["noir"], " noir  ", ["noir"]],
    ["a different case is no duplicate", ["noir"], "Noir", ["noir", "Noir"]],
    ["a blank entry is refused", ["noir"], "   ", ["noir"]],
    ["the eighth keyword is refused", seven, "h", seven],
  ])("%s", (_name, list, entry, expected) => {
    expect(addChip(list, entry, KEYWORD_LIMIT)).toEqual(expected);
  });

  it("removing a chip at the limit makes room for a new one", () => {
    const fewer = removeChip(seven, "c");
    expect(fewer).toEqual(["a", "b", "d", "e", "f", "g"]);
    expect(addChip(fewer, "h", KEYWORD_LIMIT)).toEqual([...fewer, "h"]);
  });
});

describe("defaults", () => {
  it("hold all sixteen keys, the project's name as title, English, General and zero pages", () => {
    const form = defaultMetadata("Salt Road");
    expect(Object.keys(form)).toHaveLength(16);
    expect(form).toMatchObject({ title: "Salt Road", language: "English", age_rating: "General", pages: 0 });
    expect(form.keywords).toEqual([]);
    expect(defaultMetadata(null).title).toBe("");
  });
});
