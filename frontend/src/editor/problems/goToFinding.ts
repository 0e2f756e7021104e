// SPDX-License-Identifier: MIT
// Going to a finding: its text selected in the editor and scrolled to the middle of the view.

import { $getSelection, $isRangeSelection, type LexicalEditor } from "lexical";

import type { CheckError } from "@/records/findings";

import { $selectMatch } from "../find/matching";
import { $flatText } from "../flatText/flatText";

/** The stretch of the flat text a finding selects: a spelling finding's word, else at least one character. */
export function findingStretch(finding: CheckError): { start: number; end: number } {
  const length =
    finding.type === "spelling" ? (finding.word ?? "").length : Math.max(finding.end - finding.start, 1);
  return { start: finding.start, end: finding.start + length };
}

export function goToFinding(editor: LexicalEditor, finding: CheckError): void {
  let key: string | null = null;
  editor.update(
    () => {
      if (!$selectMatch($flatText(), findingStretch(finding))) return;
      const selection = $getSelection();
      if ($isRangeSelection(selection)) key = selection.anchor.key;
    },
    { discrete: true },
  );
  editor.focus();
  requestAnimationFrame(() => {
    const element = key === null ? null : editor.getElementByKey(key);
    element?.scrollIntoView?.({ behavior: "smooth", block: "center" });
  });
}
