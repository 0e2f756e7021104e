// SPDX-License-Identifier: MIT
// Comment markers in the document: wrapping the selection (or the word at the caret) in a marker, and
// unwrapping every marker of a resolved comment.

import { $dfs } from "@lexical/utils";
import {
  $createRangeSelection,
  $getSelection,
  $isElementNode,
  $isRangeSelection,
  $isTextNode,
  $setSelection,
  type ElementNode,
  type LexicalNode,
  type RangeSelection,
} from "lexical";

import { $createCommentMarkerNode, $isCommentMarkerNode } from "../nodes/CommentMarkerNode";

const WORD_CHARACTER = /[\p{L}\p{M}\p{N}_]/u;

/** The start and end of the word around `offset` in `text`, or null when no word touches it. */
export function wordAround(text: string, offset: number): [number, number] | null {
  let start = offset;
  let end = offset;
  while (start > 0 && WORD_CHARACTER.test(text.charAt(start - 1))) start -= 1;
  while (end < text.length && WORD_CHARACTER.test(text.charAt(end))) end += 1;
  return start === end ? null : [start, end];
}

/** The selection to comment on: a range as it is, a caret in a text run widened to its word, else null. */
function $commentRange(selection: RangeSelection): RangeSelection | null {
  if (!selection.isCollapsed()) return selection;
  const node = selection.anchor.getNode();
  if (!$isTextNode(node)) return null;
  const word = wordAround(node.getTextContent(), selection.anchor.offset);
  if (!word) return null;
  const widened = $createRangeSelection();
  widened.anchor.set(node.getKey(), word[0], "text");
  widened.focus.set(node.getKey(), word[1], "text");
  return widened;
}

/** The leaves of the range (text runs, line breaks), split out of their runs at its edges. */
function $leafPieces(range: RangeSelection): LexicalNode[] {
  return range.extract().filter((node) => !$isElementNode(node));
}

/**
 * Wraps the commented content in markers of `commentId`, one per parent the pieces share, so that no text
 * leaves its paragraph. Answers whether a marker was made. Call inside an update.
 */
export function $wrapSelectionInComment(commentId: string): boolean {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return false;
  const range = $commentRange(selection);
  if (!range) return false;
  // Text already inside a marker keeps that one: nested markers have no stored form.
  const pieces = $leafPieces(range).filter((node) => !$isCommentMarkerNode(node.getParent()));
  if (pieces.length === 0) return false;
  let marker: ElementNode | null = null;
  for (const piece of pieces) {
    if (!marker || !marker.is(piece.getPreviousSibling())) {
      marker = $createCommentMarkerNode(commentId);
      piece.insertBefore(marker);
    }
    marker.append(piece);
  }
  $setSelection(null);
  return true;
}

/** Puts the content of every marker of `commentId` back in its place. Call inside an update. */
export function $unwrapComment(commentId: string): void {
  const markers = $dfs()
    .map(({ node }) => node)
    .filter((node) => $isCommentMarkerNode(node) && node.getCommentId() === commentId);
  for (const marker of markers as ElementNode[]) {
    for (const child of marker.getChildren()) marker.insertBefore(child);
    marker.remove();
  }
}
