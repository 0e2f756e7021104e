// SPDX-License-Identifier: MIT
// Putting a check's findings into the document as marks and taking them out again, inside one update,
// keeping the writer's selection where it was.

import {
  $createRangeSelection,
  $getRoot,
  $getSelection,
  $isElementNode,
  $isRangeSelection,
  $isTextNode,
  $setSelection,
  type LexicalNode,
  type TextNode,
} from "lexical";

import type { CheckError } from "@/records/findings";

import { $flatText, flatOffsetOf, flatPointAt, type FlatSegment, type FlatText } from "../flatText/flatText";
import {
  $isCheckMarkNode,
  $markRun,
  $plainCopy,
  $replaceKeepingCaret,
  type CheckMarkNode,
} from "./CheckMarkNode";

/** The tags of a marking update: no new check, no undo step, no change of the chapter. */
export const MARKING_TAGS = ["grammar-check", "spellcheck", "history-merge"];

/** The word or text a finding covers. */
export function findingText(finding: CheckError): string {
  return (finding.type === "spelling" ? finding.word : finding.text) ?? "";
}

function $collectMarks(node: LexicalNode, marks: CheckMarkNode[]): void {
  if ($isCheckMarkNode(node)) marks.push(node);
  else if ($isElementNode(node)) for (const child of node.getChildren()) $collectMarks(child, marks);
}

/** Whether `node` and `other` are plain runs that the editor would join into one. */
function joinable(node: TextNode, other: LexicalNode | null): other is TextNode {
  return (
    $isTextNode(other) &&
    !$isCheckMarkNode(other) &&
    other.isSimpleText() &&
    node.isSimpleText() &&
    other.getFormat() === node.getFormat() &&
    other.getStyle() === node.getStyle() &&
    other.getDetail() === node.getDetail()
  );
}

/** Turns `mark` back into a plain run with its text and formatting, joined to plain neighbours like it. */
export function $unwrapMark(mark: CheckMarkNode): TextNode {
  let plain = $replaceKeepingCaret(mark, $plainCopy(mark));
  const previous = plain.getPreviousSibling();
  if (joinable(plain, previous)) plain = previous.mergeWithSibling(plain);
  const next = plain.getNextSibling();
  if (joinable(plain, next)) plain = plain.mergeWithSibling(next);
  return plain;
}

/** Replaces every mark of the document by plain text. Call inside an update. */
export function $unwrapMarks(root: LexicalNode = $getRoot()): void {
  const marks: CheckMarkNode[] = [];
  $collectMarks(root, marks);
  for (const mark of marks) $unwrapMark(mark);
}

/** Whether the document holds a mark. Call inside a read or an update. */
export function $hasMarks(node: LexicalNode = $getRoot()): boolean {
  if ($isCheckMarkNode(node)) return true;
  return $isElementNode(node) && node.getChildren().some((child) => $hasMarks(child));
}

interface FlatSelection {
  anchor: number;
  focus: number;
  /** The collapsed caret's offset when it sits in a text run. */
  caret: number | null;
}

function $rememberSelection(): FlatSelection | null {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return null;
  const flat = $flatText();
  const offsetOf = (point: typeof selection.anchor) => {
    const node = point.getNode();
    return $isTextNode(node) ? flatOffsetOf(flat, node, point.offset) : null;
  };
  const anchor = offsetOf(selection.anchor);
  const focus = offsetOf(selection.focus);
  if (anchor === null || focus === null) return null;
  return { anchor, focus, caret: selection.isCollapsed() ? anchor : null };
}

function $restoreSelection(remembered: FlatSelection | null): void {
  if (remembered === null) return;
  const flat = $flatText();
  const anchor = flatPointAt(flat, remembered.anchor);
  const focus = flatPointAt(flat, remembered.focus);
  if (anchor === null || focus === null) return;
  const selection = $createRangeSelection();
  selection.anchor.set(anchor.node.getKey(), anchor.offset, "text");
  selection.focus.set(focus.node.getKey(), focus.offset, "text");
  $setSelection(selection);
}

/** The index of the segment whose stretch holds `offset` (its end excluded), or -1. */
function segmentAt(segments: readonly FlatSegment[], offset: number): number {
  let low = 0;
  let high = segments.length - 1;
  while (low <= high) {
    const middle = (low + high) >> 1;
    const segment = segments[middle] as FlatSegment;
    if (offset < segment.start) high = middle - 1;
    else if (offset >= segment.end) low = middle + 1;
    else return middle;
  }
  return -1;
}

function $markFinding(flat: FlatText, finding: CheckError): void {
  const index = segmentAt(flat.segments, finding.start);
  const segment = flat.segments[index];
  if (segment === undefined) return;
  const start = finding.start - segment.start;
  const end = Math.min(finding.end, segment.end) - segment.start;
  const { type, suggestions, explanation, ruleId, confidence } = finding;
  const grammar = type === "grammar" ? { ruleId, confidence } : {};
  const mark = $markRun(segment.node, start, end, { errorType: type, suggestions, explanation, ...grammar });
  // Findings come from the last to the first: only the part before this mark can still be marked.
  if (start === 0) flat.segments.splice(index, 1);
  else
    flat.segments[index] = {
      node: mark.getPreviousSibling() as TextNode,
      start: segment.start,
      end: finding.start,
    };
}

/**
 * Replaces the document's marks by marks of `findings`, unless the document no longer holds `checkedText`.
 * The finding under a collapsed caret stays unmarked. Answers whether the findings were applied. Call
 * inside an update.
 */
export function $applyCheckMarks(findings: readonly CheckError[], checkedText: string): boolean {
  const remembered = $rememberSelection();
  $unwrapMarks();
  const flat = $flatText();
  if (flat.text !== checkedText) {
    $restoreSelection(remembered);
    return false;
  }
  const caret = remembered?.caret ?? null;
  const marked = findings
    .filter((finding) => findingText(finding) !== "" && finding.end > finding.start)
    .filter((finding) => caret === null || caret < finding.start || caret >= finding.end)
    .sort((a, b) => b.start - a.start);
  for (const finding of marked) {
    if (finding.end > flat.text.length) continue;
    if (flat.text.slice(finding.start, finding.end) !== findingText(finding)) continue;
    $markFinding(flat, finding);
  }
  $restoreSelection(remembered);
  return true;
}
