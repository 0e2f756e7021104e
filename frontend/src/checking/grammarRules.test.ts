// SPDX-License-Identifier: MIT
// @vitest-environment node
import { describe, expect, it, vi } from "vitest";

import { filterFindings } from "./grammarFilter";
import { CONSISTENCY_LIMIT, grammarFindings, type PhraseRule } from "./grammarRules";
import type { CheckError, CheckOptions } from "@/records/findings";

/** A finding as [rule id, start, end, first suggestion or null]. */
type Row = [string, number, number, string | null];

const rows = (findings: CheckError[]): Row[] =>
  findings.map(({ ruleId, start, end, suggestions }) => [ruleId ?? "", start, end, suggestions[0] ?? null]);

/** The findings the worker reports for `text` under `options`. */
const check = (text: string, options: CheckOptions = {}) =>
  rows(filterFindings(grammarFindings(text), text, options));

describe("the pattern rules and their filter", () => {
  const cases: [string, CheckOptions, Row[]][] = [
    ["He could of gone.", {}, [["modal-of", 3, 11, "could have"]]],
    ["Could Of", {}, [["modal-of", 0, 8, "Could Have"]]],
    ["I think your going home.", {}, [["your-youre", 8, 12, "you're"]]],
    ["Its a trap.", {}, [["its-its", 0, 3, "It's"]]],
    ["an hour, a unicorn, a one-off, an honest man", {}, []],
    ["a apple", {}, [["a-an", 0, 7, "an apple"]]],
    ["An dog", {}, [["an-a", 0, 6, "A dog"]]],
    ["a FBI agent", {}, [["a-an-acronym", 0, 5, "an FBI"]]],
    ["an FBI agent and a UFO", {}, []],
    ["An UFO", {}, [["a-an-acronym", 0, 6, "A UFO"]]],
    ["Mr. smith and e.g. this and U.S. troops", {}, []],
    ["the end. then", {}, [["capitalize-sentence", 7, 10, ". T"]]],
    ["had had, the the, was was", {}, []],
    ["they went went home", {}, [["repeated-word", 5, 14, "went"]]],
    ["It was  late.", {}, [["spacing-double", 6, 8, " "]]],
    ["  Indented line\nand  \nend", {}, []],
    ["Stop , now . . . Wait .. ok", {}, [["spacing-before-punct", 4, 6, ","]]],
    ["Yes,sir", {}, [["spacing-after-punct", 3, 5, ", s"]]],
    ["Its self", {}, [["its-self", 0, 8, "Itself"]]],
    ["\u201cI'm here,\u201d Said Tom.", {}, [["dialogue-tag-case", 12, 16, "said"]]],
    ["\u201cI'm here\u201d she said.", {}, [["dialogue-tag-comma", 9, 10, ",\u201d"]]],
    ["\u201cI'm here.\u201d she said.", {}, [["dialogue-tag-period", 9, 11, ",\u201d"]]],
    ["\u201cWait, Dr.\u201d he said.", {}, []],
    // A common rule's finding keeps its span; a dialogue rule on the same span is dropped.
    ["\u201cCome,\u201d Asked asked Tom.", {}, [["repeated-word", 8, 19, "Asked"]]],
    [
      '"One," "two," "three" and \u201cfour\u201d',
      {},
      [
        ["quotes-mixed", 26, 27, '"'],
        ["quotes-mixed", 31, 32, '"'],
      ],
    ],
    [
      '"a" and \u201cb\u201d',
      {},
      [
        ["quotes-mixed", 0, 1, "\u201c"],
        ["quotes-mixed", 2, 3, "\u201d"],
      ],
    ],
    ["Wait... no\u2026 so... yes.... end", {}, [["ellipsis-mixed", 10, 11, "..."]]],
    ["a\u2014b and c \u2014 d and e \u2014 f", {}, [["dash-spacing", 0, 3, "a \u2014 b"]]],
    ["\u201cRun, she said,\n\n\u201cand keep running.\u201d", {}, []],
    [
      "\u201cRun, she said,\n\nHe ran.\u201d",
      {},
      [
        ["quotes-unmatched", 0, 1, null],
        ["quotes-unmatched", 24, 25, null],
      ],
    ],
    ["He was taller then me.", { checkGrammarInDialogue: false }, [["then-than", 7, 18, "taller than"]]],
    [
      'She said "taller then  me" and left.',
      { checkGrammarInDialogue: false },
      [["spacing-double", 21, 23, " "]],
    ],
    [
      "\u201cOpen quote, taller then me\nnext line taller then you",
      { checkGrammarInDialogue: false },
      [
        ["quotes-unmatched", 0, 1, null],
        ["then-than", 38, 49, "taller than"],
      ],
    ],
    [
      "I walked passed it. the end. then less people had lead.",
      { minConfidence: "high" },
      [["passed-past", 2, 15, "walked past"]],
    ],
    [
      "The affect was odd. a apple",
      { minConfidence: "medium" },
      [
        ["affect-effect", 0, 10, "The effect"],
        ["a-an", 20, 27, "an apple"],
      ],
    ],
    ["He could of gone.", { ignoredRules: ["modal-of"] }, []],
  ];

  it.each(cases)("%j with %j", (text, options, expected) => {
    expect(check(text, options)).toEqual(expected);
  });

  it("counts a finding without a confidence as medium", () => {
    const bare: CheckError = { type: "grammar", start: 0, end: 1, suggestions: [], ruleId: "x" };
    expect(filterFindings([bare], "x", { minConfidence: "medium" })).toEqual([bare]);
    expect(filterFindings([bare], "x", { minConfidence: "high" })).toEqual([]);
  });

  it("caps a consistency rule at 40 findings however many the rarer form has", () => {
    const text = `${'"said" '.repeat(100)}${"\u201csaid\u201d ".repeat(100)}`;
    const found = check(text).filter(([rule]) => rule === "quotes-mixed");
    expect(found).toHaveLength(CONSISTENCY_LIMIT);
    expect(found[0]).toEqual(["quotes-mixed", 0, 1, "\u201c"]);
  });

  it("keeps the phrase findings before any later rule's overlapping one, sorted by start", () => {
    expect(check("its been said. peaked his interest, it could of of course")).toEqual([
      ["its-its", 0, 3, "it's"],
      ["piqued", 15, 34, "piqued his interest"],
      ["modal-of", 39, 47, "could have"],
    ]);
  });

  it("drops only the phrase findings when that step fails, logging it", () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const failing: PhraseRule = {
      id: "broken",
      pattern: /could of/g,
      replace: {
        [Symbol.replace]: () => {
          throw new Error("broken rule");
        },
      } as unknown as RegExp,
      replacement: "",
      explanation: "",
      confidence: "high",
    };
    expect(rows(grammarFindings("He could of gone  home.", [failing]))).toEqual([
      ["spacing-double", 16, 18, " "],
    ]);
    expect(logged).toHaveBeenCalledWith("NLP grammar check failed:", expect.any(Error));
  });
});
