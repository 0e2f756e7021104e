// SPDX-License-Identifier: MIT
// What the toolbar shows of the selection: the caret's block type and alignment, and its text formats.

import { $isHeadingNode } from "@lexical/rich-text";
import { $getSelection, $isElementNode, $isRangeSelection, $isRootNode, type LexicalNode } from "lexical";

export type BlockType = "paragraph" | "h1" | "h2" | "h3" | "h4" | "h5" | "h6";
export type Alignment = "left" | "center" | "right" | "justify";

export interface ToolbarState {
  blockType: BlockType;
  alignment: Alignment;
  bold: boolean;
  italic: boolean;
  underline: boolean;
}

export const EMPTY_TOOLBAR_STATE: ToolbarState = {
  blockType: "paragraph",
  alignment: "left",
  bold: false,
  italic: false,
  underline: false,
};

const ALIGNMENTS: readonly string[] = ["center", "right", "justify"];

function $topLevelBlock(node: LexicalNode): LexicalNode | null {
  return $isRootNode(node) ? null : node.getTopLevelElement();
}

export function sameToolbarState(a: ToolbarState, b: ToolbarState): boolean {
  return (
    a.blockType === b.blockType &&
    a.alignment === b.alignment &&
    a.bold === b.bold &&
    a.italic === b.italic &&
    a.underline === b.underline
  );
}

/** The toolbar's view of the current selection. Call inside a read or an update. */
export function $toolbarState(): ToolbarState {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return EMPTY_TOOLBAR_STATE;
  const block = $topLevelBlock(selection.anchor.getNode());
  const format = $isElementNode(block) ? block.getFormatType() : "";
  return {
    blockType: $isHeadingNode(block) ? block.getTag() : "paragraph",
    alignment: ALIGNMENTS.includes(format) ? (format as Alignment) : "left",
    bold: selection.hasFormat("bold"),
    italic: selection.hasFormat("italic"),
    underline: selection.hasFormat("underline"),
  };
}
