// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import { followedStretches, textEdit } from "./markMapping";

/** The words the marks cover after `before` became `after`; the marks are every "teh" of `before`. */
function followed(before: string, after: string): string[] {
  const marks = [...before.matchAll(/teh/g)].map((match) => ({ start: match.index, end: match.index + 3 }));
  return followedStretches(marks, before, after).map(
    (mark) => `${mark.start}:${after.slice(mark.start, mark.end)}`,
  );
}

describe("marks following the text", () => {
  it.each([
    ["an insertion before a mark moves it", "I saw teh cat.", "Then I saw teh cat.", ["11:teh"]],
    ["a deletion before a mark moves it back", "I saw teh cat.", "saw teh cat.", ["4:teh"]],
    ["a space typed right before a mark moves it", "I sawteh cat.", "I saw teh cat.", ["6:teh"]],
    ["an edit after a mark leaves it", "I saw teh cat.", "I saw teh cats.", ["6:teh"]],
    ["a space typed right after a mark leaves it", "I saw teh", "I saw teh ", ["6:teh"]],
    ["a letter typed inside a mark drops it", "I saw teh cat.", "I saw txeh cat.", []],
    ["a letter typed right after a mark drops it", "I saw teh cat.", "I saw tehs cat.", []],
    ["a letter typed right before a mark drops it", "I saw teh cat.", "I saw xteh cat.", []],
    ["deleting the space before a mark drops it", "I saw teh cat.", "I sawteh cat.", []],
    ["a replacement of the word drops it", "I saw teh cat.", "I saw the cat.", []],
    ["a deletion across two marks drops both, the third moves", "teh teh and teh", "t and teh", ["6:teh"]],
    ["an edit between two marks keeps both", "teh and teh", "teh, and so teh", ["0:teh", "12:teh"]],
    ["an unchanged text keeps every mark", "teh teh", "teh teh", ["0:teh", "4:teh"]],
  ])("%s", (_, before, after, marks) => {
    expect(followed(before, after)).toEqual(marks);
  });

  it("finds the one replaced stretch between two texts", () => {
    expect(textEdit("abcdef", "abXYef")).toEqual({ start: 2, oldEnd: 4, newEnd: 4 });
    expect(textEdit("aaa", "aaaa")).toEqual({ start: 3, oldEnd: 3, newEnd: 4 });
    expect(textEdit("same", "same")).toBeNull();
  });

  const chapter = Array.from({ length: 900 }, (_, index) => `word${index}`).join(" ");
  it.each([
    ["an insertion at a chunk's edge", 1024, 0, "xyz"],
    ["a replacement in the middle", 2500, 7, "abc"],
    ["a deletion near the start", 3, 2000, ""],
    ["an insertion at the end", chapter.length, 0, "!"],
  ])("finds the replaced stretch of a long text: %s", (_, at, removed, inserted) => {
    const after = chapter.slice(0, at) + inserted + chapter.slice(at + removed);
    expect(textEdit(chapter, after)).toEqual({
      start: at,
      oldEnd: at + removed,
      newEnd: at + inserted.length,
    });
  });

  it("takes the longest shared start when a long run of one letter grows", () => {
    expect(textEdit("a".repeat(3000), "a".repeat(3001))).toEqual({ start: 3000, oldEnd: 3000, newEnd: 3001 });
  });
});
