// SPDX-License-Identifier: MIT
// Per-document view memory for as long as the page lives: the writing area's scroll position and the
// caret's offset in the flat text view, by document key.

import { $getSelection, $isRangeSelection, $isTextNode } from "lexical";

import { $flatText, flatCaretAt, flatOffsetOf } from "./flatText/flatText";

export interface ViewPosition {
  scrollTop: number;
  /** The caret's flat-text offset; null when the caret was not in text. */
  caretOffset: number | null;
}

const positions = new Map<string, ViewPosition>();

export const viewMemory = {
  remember: (documentKey: string, position: ViewPosition): void => void positions.set(documentKey, position),
  recall: (documentKey: string): ViewPosition | undefined => positions.get(documentKey),
};

/** The caret's flat-text offset, or null when the caret is not in a text run. Call inside a read. */
export function $caretFlatOffset(): number | null {
  const selection = $getSelection();
  if (!$isRangeSelection(selection) || selection.focus.type !== "text") return null;
  const node = selection.focus.getNode();
  return $isTextNode(node) ? flatOffsetOf($flatText(), node, selection.focus.offset) : null;
}

/**
 * Puts the caret at a flat-text offset: inside the run that holds it, else at the end of the last run.
 * Nothing happens in a document without text runs. Call inside an update.
 */
export function $placeCaretAtFlatOffset(offset: number): void {
  const point = flatCaretAt($flatText(), offset);
  point?.node.select(point.offset, point.offset);
}
