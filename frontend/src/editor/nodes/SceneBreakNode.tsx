// SPDX-License-Identifier: MIT
// A scene break: a non-editable block showing a short centred rule. No text can go inside it.

import { $applyNodeReplacement, DecoratorNode, type LexicalNode, type SerializedLexicalNode } from "lexical";
import type { JSX } from "react";

export type SerializedSceneBreakNode = SerializedLexicalNode;

export class SceneBreakNode extends DecoratorNode<JSX.Element> {
  static override getType(): string {
    return "scene-break";
  }

  static override clone(node: SceneBreakNode): SceneBreakNode {
    return new SceneBreakNode(node.__key);
  }

  static override importJSON(serialized: SerializedSceneBreakNode): SceneBreakNode {
    return $createSceneBreakNode().updateFromJSON(serialized);
  }

  override createDOM(): HTMLElement {
    const block = document.createElement("div");
    block.className = "scene-break";
    block.contentEditable = "false";
    return block;
  }

  override updateDOM(): false {
    return false;
  }

  override decorate(): JSX.Element {
    return <hr />;
  }

  override isInline(): false {
    return false;
  }
}

export function $createSceneBreakNode(): SceneBreakNode {
  return $applyNodeReplacement(new SceneBreakNode());
}

export function $isSceneBreakNode(node: LexicalNode | null | undefined): node is SceneBreakNode {
  return node instanceof SceneBreakNode;
}
