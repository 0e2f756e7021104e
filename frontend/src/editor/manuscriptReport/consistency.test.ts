// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import { findConsistencyIssues, type ConsistencyIssue } from "./consistency";

/** A finding as kind, preferred form and "form×count" entries. */
function summary(issue: ConsistencyIssue): [string, string, string[]] {
  return [issue.kind, issue.preferred, issue.variants.map((use) => `${use.form}×${use.count}`)];
}

describe("consistency findings", () => {
  it.each([
    {
      name: "the more frequent of a spelling pair is preferred",
      texts: ["The grey sea. A grey gull, grey sky and grey stone.", "Grey dawn; a gray cat, a gray dog."],
      names: [],
      expected: [["spelling-variant", "grey", ["grey×5", "gray×2"]]],
    },
    {
      name: "a two-word form of a pair counts from the word pairs",
      texts: ["It was all right. Alright, then. All right!"],
      names: [],
      expected: [["spelling-variant", "all right", ["all right×2", "alright×1"]]],
    },
    {
      name: "hyphenated, closed and open forms make one finding",
      texts: ["An e-mail came.", "Send the email and the e-mail.", "Her e mail was short."],
      names: [],
      expected: [["hyphenation", "e-mail", ["e-mail×2", "email×1", "e mail×1"]]],
    },
    {
      name: "a hyphenated word alone is no finding, nor are joins by double hyphens",
      texts: ["A well-known face--known to all."],
      names: [],
      expected: [],
    },
    {
      name: "capitalisation away from sentence starts, the second form used at least twice",
      texts: ["We met the Captain, then the captain, the captain and the Captain.", "See the Captain go."],
      names: [],
      expected: [["capitalisation", "Captain", ["Captain×3", "captain×2"]]],
    },
    {
      name: "a capital at a sentence start or after an opening quote does not count",
      texts: ['the captain waved. Captain! \u201cCaptain,\u201d she said. "Captain." the captain.'],
      names: [],
      expected: [],
    },
    {
      name: "a close spelling of a name is a variant, a short form is not",
      texts: ["Katherine ran. Then Katharine stopped, and Kate laughed. Katherine’s coat was red."],
      names: ["Katherine"],
      expected: [["name-variant", "Katherine", ["Katherine×1", "Katharine×1"]]],
    },
    {
      name: "other names and names under four letters are no candidates",
      texts: ["Marra smiled at Mara. MARRA waved. Mark shrugged."],
      names: ["Mara", "Mark", "Tom"],
      expected: [["name-variant", "Mara", ["Mara×1", "Marra×1", "MARRA×1"]]],
    },
  ])("$name", ({ texts, names, expected }) => {
    expect(findConsistencyIssues(texts, names).map(summary)).toEqual(expected);
  });

  it("lists a name never written with no uses, and each form's documents once in order of first use", () => {
    const [issue] = findConsistencyIssues(
      ["Jonathon left.", "Then Jonathon came", "and Jonathon went."],
      ["Jonathan"],
    );
    expect(issue?.variants).toEqual([
      { form: "Jonathan", count: 0, documents: [] },
      { form: "Jonathon", count: 3, documents: [0, 1, 2] },
    ]);
  });

  it("orders spelling variants by pair, then hyphenation, capitalisation and names", () => {
    const text = "okay ok OK. the Grey, the grey, the grey, the Grey. colour color. Re-use reuse. Sara";
    expect(findConsistencyIssues([text], ["Sarah"]).map((issue) => issue.kind)).toEqual([
      "spelling-variant",
      "spelling-variant",
      "hyphenation",
      "capitalisation",
      "name-variant",
    ]);
  });
});
