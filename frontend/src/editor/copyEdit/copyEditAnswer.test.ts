// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import { cleanCopyEditAnswer, looksTruncated } from "./copyEditAnswer";

const CHAPTER = "# Quay\n\nThe tide turned.\n\n";

describe("cleaning a copy-edit answer", () => {
  it("drops the preamble and keeps the editorial notes apart", () => {
    const message =
      "Here's the copy edited version:\n\n# Quay\n\nThe tide turned.\n\n## Editorial Notes\n\n- Fixed a comma.";
    expect(cleanCopyEditAnswer(message, CHAPTER)).toEqual({
      edited: "# Quay\n\nThe tide turned.\n\n",
      notes: "## Editorial Notes\n\n- Fixed a comma.",
    });
  });

  it("drops the second kind of preamble after the first", () => {
    const message =
      "Here is a thorough copy-edit of your chapter:\nI've copy-edited it as follows:\n# Quay\n\nText.";
    expect(cleanCopyEditAnswer(message, CHAPTER).edited).toBe("# Quay\n\nText.\n\n");
  });

  // Each marker cuts the answer; the earlier-listed marker wins over a later one that comes first.
  // Each marker cuts the answer there; the notes begin with it.
  const markers = [
    "\n\n---\nEditorial Notes",
    "\n\nEditorial Notes and Queries:",
    "\n\n## Editorial Notes",
    "\n\n## PATTERN NOTES",
    "\n\n##TRACKED CHANGES",
    "\n\nPATTERN NOTES:",
    "\n\n## Internal Consistency",
    "\n\n## Summary of Changes",
    "\n\n---\n\nSummary of",
    "\n\n**Editorial Notes",
  ];
  for (const marker of markers) {
    it(`cuts the notes at ${JSON.stringify(marker)}`, () => {
      const answer = cleanCopyEditAnswer(`# Quay\n\nText.${marker} x`, CHAPTER);
      expect(answer).toEqual({ edited: "# Quay\n\nText.\n\n", notes: `${marker.trim()} x` });
    });
  }

  it("tries the markers in their order, not by where they occur", () => {
    const message = "Text.\n\n## Summary of Changes\n\nOne.\n\n## Editorial Notes\n\nTwo.";
    expect(cleanCopyEditAnswer(message, CHAPTER)).toEqual({
      edited: "Text.\n\n## Summary of Changes\n\nOne.\n\n",
      notes: "## Editorial Notes\n\nTwo.",
    });
  });

  const headings: [name: string, chapter: string, message: string, edited: string][] = [
    [
      "drops headings the answer added above a chapter without one",
      "It rained.",
      "# Chapter 1\n\n## Rain\nIt rained.",
      "It rained.",
    ],
    ["drops at most five such lines", "It rained.", "#\n#\n#\n#\n#\n#\nIt rained.", "#\nIt rained."],
    ["keeps them when they are all there is", "It rained.", "# Only a heading", "# Only a heading"],
    [
      "keeps the heading of a chapter that has one",
      CHAPTER,
      "# Quay\n\nIt rained.",
      "# Quay\n\nIt rained.\n\n",
    ],
    ["ends as the chapter ends", "It rained.\n", "It rained hard.\n\n\n", "It rained hard.\n"],
    ["an empty answer stays empty", CHAPTER, "  \n", ""],
  ];
  for (const [name, chapter, message, edited] of headings) {
    it(name, () => expect(cleanCopyEditAnswer(message, chapter).edited).toBe(edited));
  }
});

describe("the warning of a cut-off answer", () => {
  const rows: [name: string, chapterLength: number, editedLength: number, warns: boolean][] = [
    ["2,000 characters edited to 800 warn", 2000, 800, true],
    ["2,000 characters edited to 900 do not", 2000, 900, false],
    ["a 400-character chapter never warns", 400, 10, false],
    ["an empty edited text does not warn", 2000, 0, false],
  ];
  for (const [name, chapterLength, editedLength, warns] of rows) {
    it(name, () => expect(looksTruncated("a".repeat(chapterLength), "b".repeat(editedLength))).toBe(warns));
  }
});
