// SPDX-License-Identifier: MIT
// @vitest-environment node
// The engine with the real dictionaries and checker, as the worker runs it.
import { beforeAll, describe, expect, it, vi } from "vitest";

import { ProviderRegistry } from "./providerRegistry";
import { SpellCheckEngine } from "./spellCheckEngine";
import type { CheckOptions } from "@/records/findings";

const LOAD_TIMEOUT_MS = 120_000;
const NAME_HINT = 'Possible misspelling of "Zara" from your Story Bible';

let engine: SpellCheckEngine;

beforeAll(async () => {
  engine = new SpellCheckEngine();
  // Both dictionaries load up front so that each case runs on a warm engine.
  await engine.check("", "en-GB");
  await engine.check("", "en-US");
}, LOAD_TIMEOUT_MS);

interface Finding {
  word: string;
  start: number;
  suggestions?: string[];
  explanation?: string;
}

describe("a check", () => {
  const cases: { name: string; text: string; locale: string; options?: CheckOptions; flagged: Finding[] }[] =
    [
      {
        name: "a story name and its possessive pass, near misses get the name with its ending",
        text: "Zara Zara's Zarah Zarra's",
        locale: "en-US",
        options: { names: ["Zara"] },
        flagged: [
          { word: "Zarah", start: 12, suggestions: ["Zara"], explanation: NAME_HINT },
          { word: "Zarra's", start: 18, suggestions: ["Zara's"], explanation: NAME_HINT },
        ],
      },
      {
        name: "capitals up to four letters are acronyms, longer ones are checked in lower case",
        text: "NASA HTML QWERT FRIEND",
        locale: "en-US",
        flagged: [{ word: "QWERT", start: 10, suggestions: [] }],
      },
      {
        name: "apostrophe words other than possessives pass, a possessive is checked by its stem",
        text: "don't o'clock rock'n'roll y’all gorp`d Dog's Dgo's",
        locale: "en-US",
        flagged: [{ word: "Dgo's", start: 45 }],
      },
      {
        name: "common misspellings carry the table's corrections in order",
        text: "teh wich",
        locale: "en-US",
        flagged: [
          { word: "teh", start: 0, suggestions: ["the"] },
          { word: "wich", start: 4, suggestions: ["which", "witch"] },
        ],
      },
      {
        name: "one- and two-letter words are never flagged",
        text: "q xz Zq qx",
        locale: "en-US",
        flagged: [],
      },
      {
        name: "offsets count UTF-16 units: a word after an emoji starts two units later",
        text: "😀wrold",
        locale: "en-US",
        flagged: [{ word: "wrold", start: 2 }],
      },
      {
        name: "extra words and names count in any case; words added to every dictionary pass",
        text: "Quillby QUILLBYS smartphone worldbuilding Vexmoor",
        locale: "en-US",
        options: { extraWords: ["quillby", "Quillbys"], names: ["vexmoor"] },
        flagged: [],
      },
      {
        name: "British spelling in en-GB",
        text: "colour color",
        locale: "en-GB",
        flagged: [{ word: "color", start: 7 }],
      },
      {
        name: "American spelling in en-US",
        text: "colour color",
        locale: "en-US",
        flagged: [{ word: "colour", start: 0 }],
      },
      { name: "an unsupported locale answers nothing", text: "teh wrold", locale: "fr-FR", flagged: [] },
      {
        name: "words of scripts the dictionary does not cover pass, Latin letters beyond ASCII do not",
        text: "Привет мир, ПРИВЕТСТВУЮ, مرحبا بالعالم, 我爱写作, こんにちは, カタカナ, Ελληνικά, wröld",
        locale: "en-US",
        flagged: [{ word: "wröld", start: 69 }],
      },
    ];

  it.each(cases)("$name", async ({ text, locale, options, flagged }) => {
    const errors = (await engine.check(text, locale, options)).filter(({ type }) => type === "spelling");
    expect(errors).toHaveLength(flagged.length);
    flagged.forEach((expected, index) => {
      expect(errors[index]).toMatchObject({
        type: "spelling",
        ...expected,
        end: expected.start + expected.word.length,
      });
    });
  });
});

describe("grammar in a check", () => {
  const findings = (errors: { type: string; start: number; ruleId?: string }[]) =>
    errors.map(({ type, start, ruleId }) => `${type}:${start}:${ruleId ?? ""}`);

  it("follows the spelling findings, filtered by the check's options", async () => {
    const text = "The end. then teh man could of left.";
    expect(findings(await engine.check(text, "en-US"))).toEqual([
      "spelling:14:",
      "grammar:7:capitalize-sentence",
      "grammar:22:modal-of",
    ]);
    expect(findings(await engine.check(text, "en-US", { minConfidence: "high" }))).toEqual([
      "spelling:14:",
      "grammar:22:modal-of",
    ]);
    expect(await engine.check(text, "fr-FR")).toEqual([]);
  });

  it("still runs when the dictionary cannot be loaded", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const failing = new ProviderRegistry({
      "en-US": {
        dictionary: () => Promise.reject(new Error("missing")),
        checker: () => Promise.reject(new Error("missing")),
        scripts: ["Latin"],
      },
    });
    const text = "He could of gone, wrold.";
    expect(findings(await new SpellCheckEngine(failing).check(text, "en-US"))).toEqual([
      "grammar:3:modal-of",
    ]);
  });
});

describe("suggestions", () => {
  it("rank the likely word first and keep at most eight", async () => {
    const suggestions = await engine.getSuggestions("recieve", "en-US");
    expect(suggestions[0]).toBe("receive");
    expect(suggestions.length).toBeLessThanOrEqual(8);
  });

  it("are empty for a word of a script the dictionary does not cover", async () => {
    expect(await engine.getSuggestions("Привет", "en-US")).toEqual([]);
    expect(await engine.getSuggestions("こんにちは", "en-US")).toEqual([]);
  });

  it("are empty in an unsupported locale", async () => {
    expect(await engine.getSuggestions("colour", "fr-FR")).toEqual([]);
  });
});
