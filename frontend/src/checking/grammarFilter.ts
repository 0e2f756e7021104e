// SPDX-License-Identifier: MIT
// The filter every grammar finding passes: rules switched off, the lowest confidence, and grammar inside
// quotations when the writer keeps dialogue unchecked.

import type { CheckError, CheckOptions, Confidence } from "@/records/findings";

const RANKS: Readonly<Record<Confidence, number>> = { low: 0, medium: 1, high: 2 };

/** Rules about punctuation and quoting, which apply inside dialogue too. */
const DIALOGUE_SAFE = /^(?:vesker:)?(?:spacing-|dialogue-|quotes-|ellipsis-|dash-|punctuation-)/;

const CLOSING: Readonly<Record<string, string>> = { '"': '"', "\u201c": "\u201d" };

/** A quoted span of the text, quotes included, end exclusive. */
interface Span {
  start: number;
  end: number;
}

/** The quotations of `text`: from a straight or curly opening quote to its closing quote on the same line,
 *  or to the end of the line when it is never closed. */
export function quotedSpans(text: string): Span[] {
  const spans: Span[] = [];
  for (let at = 0; at < text.length; at += 1) {
    const closing = CLOSING[text[at] ?? ""];
    if (closing === undefined) continue;
    const lineEnd = text.indexOf("\n", at + 1);
    const limit = lineEnd === -1 ? text.length : lineEnd;
    const close = text.slice(at + 1, limit).indexOf(closing);
    const end = close === -1 ? limit : at + close + 2;
    spans.push({ start: at, end });
    at = end - 1;
  }
  return spans;
}

function rank(finding: CheckError): number {
  return RANKS[finding.confidence ?? "medium"];
}

/** The grammar findings of `text` that pass `options`, in their given order. */
export function filterFindings(
  findings: readonly CheckError[],
  text: string,
  options: CheckOptions = {},
): CheckError[] {
  const ignored = new Set(options.ignoredRules ?? []);
  const threshold = RANKS[options.minConfidence ?? "low"];
  const spans = options.checkGrammarInDialogue === false ? quotedSpans(text) : [];
  const inDialogue = (finding: CheckError) =>
    spans.some((span) => span.start <= finding.start && finding.end <= span.end);
  return findings.filter(
    (finding) =>
      !ignored.has(finding.ruleId ?? "") &&
      rank(finding) >= threshold &&
      (DIALOGUE_SAFE.test(finding.ruleId ?? "") || !inDialogue(finding)),
  );
}
