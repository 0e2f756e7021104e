// SPDX-License-Identifier: MIT
// A selection taken down so that it can be found again after the document changed: by its nodes when
// they still hold the same text, else by its text nearest to where it was in the flat text view.

import {
  $createRangeSelection,
  $getNodeByKey,
  $isElementNode,
  $isTextNode,
  type RangeSelection,
} from "lexical";

import type { SelectionSnapshot, SnapshotPoint } from "@/records/selection";

import { $flatText, flatOffsetOf, flatPointAt, type FlatText } from "../flatText/flatText";

function flatOffsetOfPoint(flat: FlatText, point: SnapshotPoint): number | null {
  const node = $getNodeByKey(point.key);
  return point.type === "text" && $isTextNode(node) ? flatOffsetOf(flat, node, point.offset) : null;
}

/** Takes down a selection of the current document. Call inside a read or an update. */
export function takeSelectionSnapshot(selection: RangeSelection): SelectionSnapshot {
  const anchor = { key: selection.anchor.key, offset: selection.anchor.offset, type: selection.anchor.type };
  const focus = { key: selection.focus.key, offset: selection.focus.offset, type: selection.focus.type };
  const flat = $flatText();
  const anchorOffset = flatOffsetOfPoint(flat, anchor);
  const focusOffset = flatOffsetOfPoint(flat, focus);
  const both = anchorOffset !== null && focusOffset !== null;
  return {
    anchor,
    focus,
    text: selection.getTextContent(),
    start: both ? Math.min(anchorOffset, focusOffset) : null,
    end: both ? Math.max(anchorOffset, focusOffset) : null,
  };
}

function pointExists({ key, offset, type }: SnapshotPoint): boolean {
  const node = $getNodeByKey(key);
  if (type === "text") return $isTextNode(node) && offset <= node.getTextContentSize();
  return $isElementNode(node) && offset <= node.getChildrenSize();
}

function selectionOf(anchor: SnapshotPoint, focus: SnapshotPoint): RangeSelection {
  const selection = $createRangeSelection();
  selection.anchor.set(anchor.key, anchor.offset, anchor.type);
  selection.focus.set(focus.key, focus.offset, focus.type);
  return selection;
}

/** Where `text` occurs in `flat` nearest to `near`; the earlier one on a tie. */
export function nearestOccurrence(flat: string, text: string, near: number): number | null {
  let best: number | null = null;
  for (let at = flat.indexOf(text); at !== -1; at = flat.indexOf(text, at + 1)) {
    if (best === null || Math.abs(at - near) < Math.abs(best - near)) best = at;
    if (at > near) break;
  }
  return best;
}

function selectFlatRange(flat: FlatText, start: number, end: number): RangeSelection | null {
  const from = flatPointAt(flat, start);
  const to = flatPointAt(flat, end);
  if (!from || !to) return null;
  const selection = $createRangeSelection();
  selection.anchor.set(from.node.getKey(), from.offset, "text");
  selection.focus.set(to.node.getKey(), to.offset, "text");
  return selection;
}

/**
 * A selection in the current document for a snapshot, or null when it cannot be found again. Call inside
 * a read or an update; the selection is not made current.
 */
export function reselectFromSnapshot(snapshot: SelectionSnapshot): RangeSelection | null {
  if (pointExists(snapshot.anchor) && pointExists(snapshot.focus)) {
    const selection = selectionOf(snapshot.anchor, snapshot.focus);
    if (snapshot.text === "" || selection.getTextContent() === snapshot.text) return selection;
  }
  if (snapshot.text === "") return null;
  const flat = $flatText();
  const recorded = snapshot.start;
  const start =
    recorded !== null && flat.text.startsWith(snapshot.text, recorded)
      ? recorded
      : nearestOccurrence(flat.text, snapshot.text, recorded ?? 0);
  return start === null ? null : selectFlatRange(flat, start, start + snapshot.text.length);
}
