// SPDX-License-Identifier: MIT
import { afterEach, describe, expect, it, vi } from "vitest";

import {
  applyAcceptedEdits,
  DEFAULT_EXPLANATION,
  parseLineEditAnswer,
  type LineEditItem,
} from "./lineEditAnswer";

type Edit = [original: string, rewrite: string, why: string];

const edits = (items: LineEditItem[]): Edit[] =>
  items.map((item) => [item.original, item.rewrite, item.explanation]);

afterEach(() => vi.restoreAllMocks());

describe("reading a line-edit answer", () => {
  const rows: [name: string, message: string, expected: Edit[]][] = [
    [
      "JSON after a preamble, with missing fields filled in",
      'Sure! Here you go: {"edits": [{"original": "It was cold.", "rewrite": "Cold bit.", "why": "Vivid"}, {"original": "He ran."}]}',
      [
        ["It was cold.", "Cold bit.", "Vivid"],
        ["He ran.", "He ran.", ""],
      ],
    ],
    [
      "JSON followed by text falls back to the text layouts",
      '{"edits": [{"original": "A.", "rewrite": "B."}]}\nORIGINAL: It was cold.\nREWRITE: Cold bit.\nWHY: Vivid',
      [["It was cold.", "Cold bit.", "Vivid"]],
    ],
    [
      "labelled sentences, values over several lines, a why mentioning a sentence",
      "SENTENCE 1:\nORIGINAL: It was cold.\nREWRITE: Cold bit\nhard.\nWHY: This sentence is sharper.\n\nSentence 2: ORIGINAL: He ran. REWRITE: He fled. WHY: Urgency",
      [
        ["It was cold.", "Cold bit\nhard.", "This sentence is sharper."],
        ["He ran.", "He fled.", "Urgency"],
      ],
    ],
    [
      "bold sentence numbers and bold labels",
      "**Sentence 1**\n**ORIGINAL:** It was cold.\n**REWRITE:** Cold bit.\n**WHY:** Vivid\n**Sentence 2**\n**ORIGINAL**: He ran.\n**REWRITE**: He fled.",
      [
        ["It was cold.", "Cold bit.", "Vivid"],
        ["He ran.", "He fled.", DEFAULT_EXPLANATION],
      ],
    ],
    [
      "numbered lines",
      "1. ORIGINAL: It was cold. REWRITE: Cold bit. WHY: Vivid\n2) ORIGINAL: He ran. REWRITE: He fled. WHY: Urgency",
      [
        ["It was cold.", "Cold bit.", "Vivid"],
        ["He ran.", "He fled.", "Urgency"],
      ],
    ],
    [
      "ORIGINAL blocks after a preamble",
      "Here are my edits.\n\nORIGINAL: It was cold.\nREWRITE: Cold bit.\n\nORIGINAL: He ran.\nREWRITE: He fled.\nWHY: Urgency",
      [
        ["It was cold.", "Cold bit.", DEFAULT_EXPLANATION],
        ["He ran.", "He fled.", "Urgency"],
      ],
    ],
    [
      "a rewrite reading NO EDIT NEEDED gives no card",
      "SENTENCE 1: ORIGINAL: It was cold. REWRITE: No edit needed. WHY: Fine\nSENTENCE 2: ORIGINAL: He ran. REWRITE: He fled. WHY: Urgency",
      [["He ran.", "He fled.", "Urgency"]],
    ],
    [
      "a repeated REWRITE label gives its tail to a missing why",
      "ORIGINAL: It was cold. REWRITE: Cold bit. REWRITE: tighter",
      [["It was cold.", "Cold bit.", "tighter"]],
    ],
    ["JSON with an empty list and no text layout", '{"edits": []}', []],
  ];
  for (const [name, message, expected] of rows) {
    it(name, () => {
      vi.spyOn(console, "warn").mockImplementation(() => undefined);
      const items = parseLineEditAnswer(message);
      expect(edits(items)).toEqual(expected);
      expect(items.map((item) => item.sentenceIndex)).toEqual(expected.map((_, index) => index));
      expect(items.every((item) => item.accepted === null && !item.manuallyEdited)).toBe(true);
    });
  }

  it("logs an answer it cannot read, and only then", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    parseLineEditAnswer("I could not edit this.");
    expect(warn).toHaveBeenCalledWith(expect.any(String), "I could not edit this.");
    warn.mockClear();
    parseLineEditAnswer("");
    parseLineEditAnswer("ORIGINAL: a REWRITE: b");
    expect(warn).not.toHaveBeenCalled();
  });
});

describe("applying the accepted rewrites", () => {
  const item = (original: string, rewrite: string, accepted: boolean | null): LineEditItem => ({
    sentenceIndex: 0,
    original,
    rewrite,
    explanation: "",
    accepted,
    editing: false,
    manuallyEdited: false,
  });
  const rows: [name: string, selected: string, items: LineEditItem[], expected: string][] = [
    [
      "the longer original first when one contains the other",
      "He ran. He ran home.",
      [item("He ran.", "He fled.", true), item("He ran home.", "He went home.", true)],
      "He fled. He went home.",
    ],
    [
      "only accepted items, each at its first occurrence",
      "Go. Go. Stop.",
      [item("Go.", "Leave.", true), item("Stop.", "Halt.", false), item("Stop.", "Wait.", null)],
      "Leave. Go. Stop.",
    ],
    [
      "a rewrite with replacement patterns is put in as written",
      "It was cold.",
      [item("cold", "$& $1", true)],
      "It was $& $1.",
    ],
    ["an empty original changes nothing", "It was cold.", [item("", "Oops ", true)], "It was cold."],
  ];
  for (const [name, selected, items, expected] of rows) {
    it(name, () => expect(applyAcceptedEdits(selected, items)).toBe(expected));
  }
});
