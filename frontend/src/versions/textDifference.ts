// SPDX-License-Identifier: MIT
// The character difference of two chapter texts, cleaned up to word-like units for reading.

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
