// SPDX-License-Identifier: MIT
// The flat text view of a document: one string of every block's text, consecutive blocks of one parent
// joined by a blank line, with the text run behind each stretch of it. Offsets are UTF-16 code units.

import {
  $getRoot,
  $isDecoratorNode,
  $isElementNode,
  $isTextNode,
  type LexicalNode,
  type TextNode,
} from "lexical";

/** A text run and the stretch [start, end) of the flat text it contributes. */
export interface FlatSegment {
  node: TextNode;
  start: number;
  end: number;
}

export interface FlatText {
  text: string;
  segments: FlatSegment[];
}

/** A point inside a text run. */
export interface FlatPoint {
  node: TextNode;
  offset: number;
}

export const BLOCK_SEPARATOR = "\n\n";

function isBlock(node: LexicalNode): boolean {
  return ($isElementNode(node) || $isDecoratorNode(node)) && !node.isInline();
}

/** The flat text view of the current document. Call inside a read or an update. */
export function $flatText(): FlatText {
  const pieces: string[] = [];
  const segments: FlatSegment[] = [];
  let length = 0;
  const add = (text: string) => {
    pieces.push(text);
    length += text.length;
  };
  const visit = (node: LexicalNode) => {
    if ($isTextNode(node)) {
      const text = node.getTextContent();
      segments.push({ node, start: length, end: length + text.length });
      add(text);
    } else if ($isElementNode(node)) {
      let previous: LexicalNode | null = null;
      for (const child of node.getChildren()) {
        if (previous !== null && isBlock(previous) && isBlock(child)) add(BLOCK_SEPARATOR);
        visit(child);
        previous = child;
      }
    } else {
      add(node.getTextContent());
    }
  };
  visit($getRoot());
  return { text: pieces.join(""), segments };
}

/** The flat offset of a point in the text run `node`, or null when the run is not in the view. */
export function flatOffsetOf(flat: FlatText, node: TextNode, offset: number): number | null {
  const key = node.getKey();
  const segment = flat.segments.find((candidate) => candidate.node.getKey() === key);
  return segment ? segment.start + Math.min(offset, segment.end - segment.start) : null;
}

/** The point at a flat offset inside the first text run whose stretch holds it (its ends included). */
export function flatPointAt(flat: FlatText, offset: number): FlatPoint | null {
  const segment = flat.segments.find((candidate) => candidate.start <= offset && offset <= candidate.end);
  return segment ? { node: segment.node, offset: offset - segment.start } : null;
}

/** As `flatPointAt`, but an offset outside every run falls to the end of the last run. */
export function flatCaretAt(flat: FlatText, offset: number): FlatPoint | null {
  const inside = flatPointAt(flat, offset);
  if (inside) return inside;
  const last = flat.segments.at(-1);
  return last ? { node: last.node, offset: last.end - last.start } : null;
}
