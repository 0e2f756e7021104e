// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import { computeStyleMetrics, type StyleMetricId } from "./styleMetrics";

const the = (count: number) => "the ".repeat(count);

describe("style metrics", () => {
  it.each<{
    name: string;
    text: string;
    id: StyleMetricId;
    value: number;
    examples?: string[];
    breakdown?: string[];
  }>([
    {
      name: "an echo 40 words on counts, one 41 words on does not",
      text: `lantern ${the(39)}lantern ${the(50)}harbour ${the(40)}harbour Harbour`,
      id: "echo-words",
      value: 1,
      examples: ["lantern"],
    },
    {
      name: "-ly words that are not adverbs are left out",
      text: "She quickly ran. The lonely family really only slowly went. Fly.",
      id: "adverbs",
      value: 18.2,
      examples: ["quickly", "slowly"],
    },
    {
      name: "filter words are broken down by falling count",
      text: "She saw it. He Felt cold. She saw the sea and heard it.",
      id: "filter-words",
      value: 4,
      examples: ["saw", "Felt", "saw", "heard"],
      breakdown: ["saw 2", "felt 1", "heard 1"],
    },
    {
      name: "a passive exception like 'was open' is no passive",
      text: "The door was opened by the guard. The window was open. They Were taken. It is seven.",
      id: "passive-voice",
      value: 2,
      examples: ["was opened by", "Were taken"],
    },
    {
      name: "sentences of 3 and 9 words spread by 3.0, a closing quote dropped after the stop",
      text: "\u201cCome here now!\u201d One two three four five six seven eight nine",
      id: "sentence-variety",
      value: 3,
      breakdown: ["average 6", "sentences 2"],
    },
    {
      name: "a tag after a closing quote, with or without a speaker",
      text: '\u201cWait,\u201d she whispered. \u201cNow,\u201d Tom said. "Go" said Anna. \u201cNo,\u201d he walked. He said.',
      id: "dialogue-tags",
      value: 3,
      breakdown: ["said 2", "whispered 1"],
    },
    {
      name: "stock phrases in any case and with either apostrophe, overlapping ones each counted",
      text: "Her Heart Pounded. She let out a breath she didn\u2019t know she held. Suddenly his jaw dropped.",
      id: "cliches",
      value: 5,
      examples: [
        "Heart Pounded",
        "let out a breath",
        "breath she didn\u2019t know",
        "Suddenly",
        "jaw dropped",
      ],
    },
  ])("$name", ({ text, id, value, examples, breakdown }) => {
    const metric = computeStyleMetrics(text).find((candidate) => candidate.id === id);
    expect(metric?.value).toBe(value);
    if (examples) expect(metric?.examples.map((example) => example.text)).toEqual(examples);
    if (breakdown) expect(metric?.breakdown?.map(({ word, count }) => `${word} ${count}`)).toEqual(breakdown);
  });

  it("give every metric with its examples' offsets, and none for a text without words", () => {
    const text = "The tide came in slowly. The tide went out.";
    const metrics = computeStyleMetrics(text);
    expect(metrics.map((metric) => [metric.id, metric.totalWords])).toEqual(
      [
        "echo-words",
        "adverbs",
        "filter-words",
        "passive-voice",
        "sentence-variety",
        "dialogue-tags",
        "cliches",
      ].map((id) => [id, 9]),
    );
    const [adverb] = metrics.find((metric) => metric.id === "adverbs")?.examples ?? [];
    expect(adverb && text.slice(adverb.offset, adverb.offset + adverb.text.length)).toBe("slowly");
    expect(computeStyleMetrics("1984 -- ... 42")).toEqual([]);
  });
});
