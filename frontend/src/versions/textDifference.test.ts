// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import { wordDifference } from "./textDifference";

describe("wordDifference", () => {
  it.each([
    [
      "The cat sat.",
      "The dog sat.",
      [
        ["equal", "The "],
        ["delete", "cat"],
        ["insert", "dog"],
        ["equal", " sat."],
      ],
    ],
    [
      "A storm rose.",
      "A storm rose. Then rain.",
      [
        ["equal", "A storm rose."],
        ["insert", " Then rain."],
      ],
    ],
    ["Same words.", "Same words.", [["equal", "Same words."]]],
  ])("compares %j with %j by whole words", (before, after, runs) => {
    expect(wordDifference(before, after).map((run) => [run.kind, run.text])).toEqual(runs);
  });

  it("tells more distinct words apart than one plane of code units holds", () => {
    const words = Array.from({ length: 70_000 }, (_, index) => `w${index}`).join(" ");
    const runs = wordDifference(words, `${words} end`);
    expect(runs.filter((run) => run.kind !== "equal").map((run) => run.text)).toEqual([" end"]);
  });
});
