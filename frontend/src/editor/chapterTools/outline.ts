// SPDX-License-Identifier: MIT
// The chapter outline: the document's headings and scene breaks in order, each with the block to jump to.

import { $isHeadingNode } from "@lexical/rich-text";
import { $getRoot, type LexicalNode, type NodeKey } from "lexical";

import { $isSceneBreakNode } from "../nodes/SceneBreakNode";

export interface OutlineItem {
  kind: "heading" | "scene";
  /** The heading level 1–6; 0 for scenes. */
  level: number;
  /** A heading's text, or a scene's snippet (empty when none). */
  label: string;
  /** Scenes only: the scene's number, counted from the text before the first break as scene 1. */
  sceneNumber: number;
  target: NodeKey;
}

const SNIPPET_WORDS = 8;

function snippetOf(node: LexicalNode): string {
  return node.getTextContent().trim().split(/\s+/).slice(0, SNIPPET_WORDS).join(" ");
}

/** The outline of the current document's top-level blocks. Call inside a read or an update. */
export function $collectOutline(): OutlineItem[] {
  const blocks = $getRoot().getChildren();
  const items: OutlineItem[] = [];
  let scene = 1;
  blocks.forEach((block, index) => {
    if ($isHeadingNode(block)) {
      const level = Number(block.getTag().slice(1));
      items.push({
        kind: "heading",
        level,
        label: block.getTextContent(),
        sceneNumber: 0,
        target: block.getKey(),
      });
    } else if ($isSceneBreakNode(block)) {
      scene += 1;
      const text = blocks.slice(index + 1).find((later) => later.getTextContent().trim() !== "");
      items.push({
        kind: "scene",
        level: 0,
        label: text ? snippetOf(text) : "",
        sceneNumber: scene,
        target: (text ?? block).getKey(),
      });
    }
  });
  return items;
}
