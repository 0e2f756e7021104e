// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import { findTenseShifts } from "./tenseShifts";

const PAST = "She walked to the door and looked out. The rain was heavy and she felt cold.";

describe("tense shifts", () => {
  it("report a narration line in the present tense of a past-tense manuscript", () => {
    const shifted = "The house is quiet. She looks around and turns to the stairs.";
    const texts = [
      `${PAST}\n${PAST}`,
      `${PAST}\n\n${shifted}\n\u201cIt is late, he looks tired, she turns,\u201d he said.`,
    ];
    expect(findTenseShifts(texts)).toEqual([
      { document: 1, start: PAST.length + 2, snippet: shifted, tense: "present" },
    ]);
  });

  it.each([
    ["curly quotes", "\u201cIt is late. He looks tired. She turns away.\u201d"],
    ["straight quotes", '"It is late. He looks tired. She turns away."'],
    ["a quote open to the line's end", "He said \u201cit is late, he looks tired, she turns away"],
  ])("ignore the present markers of dialogue in %s", (_, line) => {
    expect(findTenseShifts([`${PAST}\n${line}\n${PAST}`])).toEqual([]);
  });

  it("need three markers of the other tense and twice the line's main-tense markers", () => {
    const lines = ["It is dark and she looks up.", "It is dark, she looks up, turns, and was gone."];
    expect(findTenseShifts([[PAST, PAST, ...lines].join("\n")])).toEqual([]);
  });

  it("find nothing when neither tense has twice the other's markers", () => {
    const present = "He is here. She looks up, turns, and says no.";
    expect(findTenseShifts([`${PAST}\n${present}`])).toEqual([]);
  });

  it("cut long lines at 120 characters and stop at the limit", () => {
    const long = `She is here, he looks up and turns; ${"and on and on ".repeat(10)}`;
    const texts = [Array.from({ length: 8 }, () => `${PAST}\n${PAST}\n${PAST}\n${long}`).join("\n")];
    const shifts = findTenseShifts(texts, 5);
    expect(shifts).toHaveLength(5);
    expect(shifts[0]?.snippet).toBe(`${long.slice(0, 120)}\u2026`);
  });
});
