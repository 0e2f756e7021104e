// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import {
  buildHunks,
  expectedOffset,
  firstPending,
  pendingPosition,
  placeHunk,
  stepPending,
  type CopyEditHunk,
  type HunkStatus,
} from "./copyEditHunks";

const shape = (hunks: CopyEditHunk[]) =>
  hunks.map(({ id, deleteText, insertText, originalOffset }) => [id, deleteText, insertText, originalOffset]);

describe("building hunks", () => {
  const rows: [name: string, original: string, revised: string, expected: (string | number)[][]][] = [
    ["a replaced word is one hunk", "The cat sat.", "The dog sat.", [["h0", "cat", "dog", 4]]],
    [
      "a lone deletion and a lone insertion at the offset they lie at",
      "Well, the tide turned.",
      "Well the tide turned, slowly.",
      [
        ["h0", ",", "", 4],
        ["h1", "", ", slowly", 21],
      ],
    ],
    ["identical texts have none", "Same.", "Same.", []],
  ];
  for (const [name, original, revised, expected] of rows) {
    it(name, () => {
      const hunks = buildHunks(original, revised);
      expect(shape(hunks)).toEqual(expected);
      expect(hunks.every((hunk) => hunk.status === "pending")).toBe(true);
    });
  }
});

function hunksWith(...statuses: HunkStatus[]): CopyEditHunk[] {
  return statuses.map((status, index) => ({
    id: `h${index}`,
    deleteText: "x",
    insertText: "y",
    originalOffset: index * 10,
    status,
  }));
}

describe("stepping through the review", () => {
  it("with A, B, C: rejecting A and accepting C leaves B current, and the steps stay on B", () => {
    let current = 0;
    let hunks = hunksWith("rejected", "pending", "pending");
    current = firstPending(hunks, current);
    expect(current).toBe(1);
    current = stepPending(hunks, current, 1);
    expect(current).toBe(2);
    hunks = hunksWith("rejected", "pending", "accepted");
    current = firstPending(hunks, current);
    expect(current).toBe(1);
    expect(stepPending(hunks, current, 1)).toBe(1);
    expect(stepPending(hunks, current, -1)).toBe(1);
    expect(pendingPosition(hunks, current)).toEqual({ current: 1, total: 1 });
  });

  it("steps cyclically, from the first pending one when the current one is decided", () => {
    const hunks = hunksWith("pending", "accepted", "pending", "pending");
    expect(stepPending(hunks, 3, 1)).toBe(0);
    expect(stepPending(hunks, 0, -1)).toBe(3);
    expect(stepPending(hunks, 1, 1)).toBe(0);
    expect(pendingPosition(hunks, 2)).toEqual({ current: 2, total: 3 });
    expect(pendingPosition(hunksWith("accepted", "rejected"), 1)).toBeNull();
  });
});

describe("putting an accepted hunk in", () => {
  it("changes the second of two equal words when the hunk is about the second", () => {
    const original = "Then the cat saw the dog.";
    const hunks = buildHunks(original, "Then the cat saw a dog.");
    expect(shape(hunks)).toEqual([["h0", "the", "a", 17]]);
    const [hunk] = hunks;
    if (!hunk) throw new Error("no hunk");
    expect(placeHunk(original, hunk, expectedOffset(hunks, 0, new Set()))).toBe("Then the cat saw a dog.");
  });

  it("moves later hunks by the length change of the earlier ones that were put in", () => {
    const original = "A cat, a cat, a cat.";
    const hunks = buildHunks(original, "A big cat, a cat, a dog.");
    expect(shape(hunks)).toEqual([
      ["h0", "", "big ", 2],
      ["h1", "cat", "dog", 16],
    ]);
    const [first, second] = hunks;
    if (!first || !second) throw new Error("two hunks expected");
    const afterFirst = placeHunk(original, first, expectedOffset(hunks, 0, new Set()));
    expect(afterFirst).toBe("A big cat, a cat, a cat.");
    expect(placeHunk(afterFirst ?? "", second, expectedOffset(hunks, 1, new Set(["h0"])))).toBe(
      "A big cat, a cat, a dog.",
    );
    // Rejected (not put in), the first hunk does not move the second.
    expect(placeHunk(original, second, expectedOffset(hunks, 1, new Set()))).toBe("A cat, a cat, a dog.");
  });

  const hunk = (deleteText: string, insertText: string): CopyEditHunk => ({
    id: "h0",
    deleteText,
    insertText,
    originalOffset: 0,
    status: "pending",
  });
  const rows: [name: string, text: string, hunk: CopyEditHunk, expected: number, result: string | null][] = [
    [
      "after typing before it, the occurrence nearest the place",
      "New. the end, the end",
      hunk("the", "an"),
      14,
      "New. the end, an end",
    ],
    ["a deleted text that is gone changes nothing", "Nothing here.", hunk("the", "a"), 3, null],
    ["an insertion past the end goes to the end", "Short.", hunk("", " More."), 40, "Short. More."],
  ];
  for (const [name, text, change, expected, result] of rows) {
    it(name, () => expect(placeHunk(text, change, expected)).toBe(result));
  }
});
