// SPDX-License-Identifier: MIT
import { afterEach, describe, expect, it, vi } from "vitest";

import type { VeskerLint } from "@/api/records";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { veskerDisabledRules, withLocalLints, type LocalLintSwitches } from "./localLints";
import type { CheckError } from "@/records/findings";

const ON: LocalLintSwitches = { grammarCheckEnabled: true, advancedGrammarEnabled: true, locale: "en-GB" };

//              0         1         2         3
//              0123456789012345678901234567890123456
const TEXT = "Teh dog said \u201cWait ,now\u201d to a owl.";

const worker: CheckError[] = [
  { type: "spelling", word: "Teh", start: 0, end: 3, suggestions: ["The"] },
  { type: "grammar", text: "a owl", start: 28, end: 33, suggestions: ["an owl"], ruleId: "a-an" },
];

const lint = (start: number, end: number, ruleId: string, kind: string, message = "m"): VeskerLint => ({
  start,
  end,
  text: TEXT.slice(start, end),
  message,
  suggestions: [],
  ruleId,
  kind,
});

const LINTS: VeskerLint[] = [
  lint(0, 7, "Overlapping", "Spelling"),
  lint(18, 20, "SpaceBeforeComma", "Punctuation"),
  lint(19, 23, "InsideDialogue", "WordChoice"),
  lint(4, 7, "Plain", "Style", "Use `hound` here, **not** *dog*"),
];

let bridge: FakeBridge | null = null;

afterEach(() => {
  bridge?.uninstall();
  bridge = null;
});

const rows = (findings: CheckError[]) =>
  findings.map(({ ruleId, start, explanation, confidence }) => [
    ruleId ?? "spelling",
    start,
    explanation,
    confidence,
  ]);

describe("local lints beside the worker's check", () => {
  it("derive the native rules to switch off from the writer's vesker: entries", () => {
    expect(veskerDisabledRules(["vesker:punctuation-Foo", "vesker:Bar", "a-an"])).toEqual(["Foo", "Bar"]);
  });

  it("are mapped, filtered like the worker's findings and merged without overlaps in text order", async () => {
    bridge = installFakeBridge((cmd) => (cmd === "vesker_check" ? LINTS : null));
    const options = { checkGrammarInDialogue: false, ignoredRules: ["vesker:punctuation-Foo"] };
    const merged = await withLocalLints(() => Promise.resolve(worker), TEXT, ON, options);
    expect(bridge.calls.map(({ cmd, args }) => [cmd, args])).toEqual([
      ["vesker_check", { text: TEXT, locale: "en-GB", disabledRules: ["Foo"] }],
    ]);
    expect(rows(merged)).toEqual([
      ["spelling", 0, undefined, undefined],
      ["vesker:Plain", 4, "Use \u201chound\u201d here, not dog", "low"],
      ["vesker:punctuation-SpaceBeforeComma", 18, "m", "medium"],
      ["a-an", 28, undefined, undefined],
    ]);
  });

  it("count a failing call as no lints", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    bridge = installFakeBridge(() => {
      throw new Error("checker gone");
    });
    expect(await withLocalLints(() => Promise.resolve(worker), TEXT, ON)).toEqual(worker);
    expect(logged).toHaveBeenCalledWith("Offline grammar check failed:", expect.anything());
  });

  it.each([
    ["advanced grammar off", { ...ON, advancedGrammarEnabled: false }],
    ["grammar off", { ...ON, grammarCheckEnabled: false }],
    ["a French locale", { ...ON, locale: "fr-FR" }],
    ["a locale only starting with en", { ...ON, locale: "eng" }],
  ])("are not asked for with %s", async (_, switches) => {
    bridge = installFakeBridge(() => LINTS);
    expect(await withLocalLints(() => Promise.resolve(worker), TEXT, switches)).toEqual(worker);
    expect(bridge.calls).toEqual([]);
  });
});
