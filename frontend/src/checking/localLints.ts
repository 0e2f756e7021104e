// SPDX-License-Identifier: MIT
// The native offline grammar check beside the worker's: its lints as grammar findings, passed through the
// same filter and merged into the worker's answer without overlaps.

import { CommandApi } from "@/api/commandApi";
import type { VeskerLint } from "@/api/records";

import { filterFindings } from "./grammarFilter";
import { isEnglishLocale } from "./grammarWords";
import { KeptFindings } from "./keptFindings";
import type { CheckError, CheckOptions, Confidence } from "@/records/findings";

const PREFIX = "vesker:";
const PUNCTUATION = "punctuation-";
const PUNCTUATION_KINDS = new Set(["Punctuation", "Formatting"]);
const LOW_KINDS = new Set([
  "Readability",
  "Enhancement",
  "Style",
  "WordChoice",
  "Miscellaneous",
  "Regionalism",
  "Redundancy",
  "Repetition",
]);

/** The preferences that decide whether the local lints run. */
export interface LocalLintSwitches {
  grammarCheckEnabled: boolean;
  advancedGrammarEnabled: boolean;
  locale: string;
}

/** Whether the local lints run: grammar and advanced grammar on, in an English locale. */
export function localLintsApply(switches: LocalLintSwitches): boolean {
  return switches.grammarCheckEnabled && switches.advancedGrammarEnabled && isEnglishLocale(switches.locale);
}

/** The native rule names to switch off: the writer's "vesker:" entries without their prefixes. */
export function veskerDisabledRules(ignoredRules: readonly string[]): string[] {
  return ignoredRules
    .filter((rule) => rule.startsWith(PREFIX))
    .map((rule) => rule.slice(PREFIX.length))
    .map((rule) => (rule.startsWith(PUNCTUATION) ? rule.slice(PUNCTUATION.length) : rule));
}

/** A lint's message as shown: `code` spans between curly quotes, ** and * emphasis markers removed. */
export function lintMessage(message: string): string {
  return message
    .replace(/`([^`]*)`/g, "\u201c$1\u201d")
    .replace(/\*\*([^*]+)\*\*/g, "$1")
    .replace(/\*([^*]+)\*/g, "$1");
}

function lintConfidence(kind: string): Confidence {
  return LOW_KINDS.has(kind) ? "low" : "medium";
}

/** One lint as a grammar finding with the same text, offsets and suggestions. */
export function lintFinding(lint: VeskerLint): CheckError {
  const family = PUNCTUATION_KINDS.has(lint.kind) ? PUNCTUATION : "";
  return {
    type: "grammar",
    start: lint.start,
    end: lint.end,
    text: lint.text,
    suggestions: lint.suggestions,
    explanation: lintMessage(lint.message),
    ruleId: PREFIX + family + lint.ruleId,
    confidence: lintConfidence(lint.kind),
  };
}

/** `findings` with each of `extra` that overlaps none present before it, sorted by start (stable). */
export function mergeFindings(findings: readonly CheckError[], extra: readonly CheckError[]): CheckError[] {
  const length = [...findings, ...extra].reduce((longest, finding) => Math.max(longest, finding.end), 0);
  const merged = new KeptFindings(length);
  for (const finding of findings) merged.keep(finding);
  for (const finding of extra) merged.keepApart(finding);
  return merged.findings.sort((a, b) => a.start - b.start);
}

/** The local lints of `text` as findings that pass `options`; none when they do not apply or the call fails. */
export async function localLints(
  text: string,
  switches: LocalLintSwitches,
  options: CheckOptions = {},
): Promise<CheckError[]> {
  if (!localLintsApply(switches)) return [];
  try {
    const lints = await CommandApi.veskerCheck(
      text,
      switches.locale,
      veskerDisabledRules(options.ignoredRules ?? []),
    );
    return filterFindings(lints.map(lintFinding), text, options);
  } catch (error) {
    console.error("Offline grammar check failed:", error);
    return [];
  }
}

/** The worker's answer to `check` of `text`, with the local lints of the same text merged in. The lints are
 *  asked for first, run beside the worker's check and are awaited after its answer. */
export async function withLocalLints(
  check: () => Promise<CheckError[]>,
  text: string,
  switches: LocalLintSwitches,
  options: CheckOptions = {},
): Promise<CheckError[]> {
  const lints = localLints(text, switches, options);
  const findings = await check();
  const extra = await lints;
  return extra.length === 0 ? findings : mergeFindings(findings, extra);
}
