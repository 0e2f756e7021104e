// SPDX-License-Identifier: MIT
// Autocompletion's ghost text: an inline object at the caret that shows the offered continuation but adds
// nothing to the document's text, so it is never saved, counted or checked.

import { $dfs } from "@lexical/utils";
import {
  $applyNodeReplacement,
  DecoratorNode,
  type LexicalNode,
  type LexicalUpdateJSON,
  type NodeKey,
  type SerializedLexicalNode,
  type Spread,
} from "lexical";
import type { JSX } from "react";

export type SerializedInlineSuggestionNode = Spread<{ text: string }, SerializedLexicalNode>;

export class InlineSuggestionNode extends DecoratorNode<JSX.Element> {
  __text: string;

  static override getType(): string {
    return "inline-suggestion";
  }

  static override clone(node: InlineSuggestionNode): InlineSuggestionNode {
    return new InlineSuggestionNode(node.__text, node.__key);
  }

  constructor(text = "", key?: NodeKey) {
    super(key);
    this.__text = text;
  }

  static override importJSON(serialized: SerializedInlineSuggestionNode): InlineSuggestionNode {
    return $createInlineSuggestionNode(serialized.text).updateFromJSON(serialized);
  }

  override updateFromJSON(serialized: LexicalUpdateJSON<SerializedInlineSuggestionNode>): this {
    return super.updateFromJSON(serialized).setText(serialized.text);
  }

  override exportJSON(): SerializedInlineSuggestionNode {
    return { ...super.exportJSON(), text: this.__text };
  }

  override createDOM(): HTMLElement {
    const span = document.createElement("span");
    span.className = "inline-suggestion";
    span.contentEditable = "false";
    span.dataset.inlineSuggestion = "";
    return span;
  }

  override updateDOM(): false {
    return false;
  }

  getText(): string {
    return this.getLatest().__text;
  }

  setText(text: string): this {
    const writable = this.getWritable();
    writable.__text = text;
    return writable;
  }

  override getTextContent(): string {
    return "";
  }

  override isInline(): true {
    return true;
  }

  override isKeyboardSelectable(): false {
    return false;
  }

  override decorate(): JSX.Element {
    return <>{this.__text}</>;
  }
}

export function $createInlineSuggestionNode(text: string): InlineSuggestionNode {
  return $applyNodeReplacement(new InlineSuggestionNode(text));
}

export function $isInlineSuggestionNode(node: LexicalNode | null | undefined): node is InlineSuggestionNode {
  return node instanceof InlineSuggestionNode;
}

/** Every ghost text of the document, in document order. */
export function $inlineSuggestions(): InlineSuggestionNode[] {
  return $dfs()
    .map(({ node }) => node)
    .filter($isInlineSuggestionNode);
}
