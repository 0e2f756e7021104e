// SPDX-License-Identifier: MIT
// The difference of two chapter texts, by characters or by whole words, cleaned up for reading.

import DiffMatchPatch from "diff-match-patch";

/** A run of the difference: kept, inserted or deleted text. */
export interface DiffRun {
  kind: "equal" | "insert" | "delete";
  text: string;
}

/** The character difference of two texts, cleaned up to word-like units unless `semantic` is false. */
export function textDifference(before: string, after: string, semantic = true): DiffRun[] {
  const engine = new DiffMatchPatch();
  const diffs = engine.diff_main(before, after);
  if (semantic) engine.diff_cleanupSemantic(diffs);
  return diffs.map(([operation, text]) => ({
    kind:
      operation === DiffMatchPatch.DIFF_INSERT
        ? "insert"
        : operation === DiffMatchPatch.DIFF_DELETE
          ? "delete"
          : "equal",
    text,
  }));
}

/** Words, runs of white space and single other characters: the units of a word-level difference. */
const WORD_TOKENS = /[\p{L}\p{N}'’_]+|\s+|[^\p{L}\p{N}'’_\s]/gu;
/** Distinct tokens one difference can tell apart: each stands for one UTF-16 code unit. */
const MAX_TOKENS = 0x10000;

/**
 * The difference of two texts by whole words, cleaned up for reading: each distinct token becomes one
 * character for the diff engine, and the runs are mapped back to the tokens' text.
 */
export function wordDifference(before: string, after: string): DiffRun[] {
  const codes = new Map<string, string>();
  const tokens: string[] = [];
  const encode = (text: string) =>
    (text.match(WORD_TOKENS) ?? [])
      .map((token) => {
        let code = codes.get(token);
        if (code === undefined) {
          code = String.fromCharCode(tokens.length);
          codes.set(token, code);
          tokens.push(token);
        }
        return code;
      })
      .join("");
  const encodedBefore = encode(before);
  const encodedAfter = encode(after);
  if (tokens.length > MAX_TOKENS) return textDifference(before, after);
  return textDifference(encodedBefore, encodedAfter).map((run) => ({
    kind: run.kind,
    text: run.text
      .split("")
      .map((code) => tokens[code.charCodeAt(0)] ?? "")
      .join(""),
  }));
}
