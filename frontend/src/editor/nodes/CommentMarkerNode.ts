// SPDX-License-Identifier: MIT
// The anchor of a comment: an inline element wrapping the commented text. A click tells the editor view
// which comment to show.

import {
  $applyNodeReplacement,
  ElementNode,
  type LexicalNode,
  type LexicalUpdateJSON,
  type NodeKey,
  type SerializedElementNode,
  type Spread,
} from "lexical";

import i18n from "@/i18n";
import { windowEvents } from "@/events/windowEvents";

export type SerializedCommentMarkerNode = Spread<{ commentId: string }, SerializedElementNode>;

export class CommentMarkerNode extends ElementNode {
  __commentId: string;

  static override getType(): string {
    return "comment-marker";
  }

  static override clone(node: CommentMarkerNode): CommentMarkerNode {
    return new CommentMarkerNode(node.__commentId, node.__key);
  }

  constructor(commentId = "", key?: NodeKey) {
    super(key);
    this.__commentId = commentId;
  }

  static override importJSON(serialized: SerializedCommentMarkerNode): CommentMarkerNode {
    return $createCommentMarkerNode(serialized.commentId).updateFromJSON(serialized);
  }

  override updateFromJSON(serialized: LexicalUpdateJSON<SerializedCommentMarkerNode>): this {
    return super.updateFromJSON(serialized).setCommentId(serialized.commentId);
  }

  override exportJSON(): SerializedCommentMarkerNode {
    return { ...super.exportJSON(), commentId: this.__commentId };
  }

  override createDOM(): HTMLElement {
    const span = document.createElement("span");
    span.className = "comment-marker";
    span.dataset.commentId = this.__commentId;
    span.title = i18n.t("editor.viewComment");
    span.addEventListener("click", () => {
      windowEvents.emit("commentMarkerClick", { commentId: span.dataset.commentId });
    });
    return span;
  }

  override updateDOM(previous: CommentMarkerNode, dom: HTMLElement): boolean {
    if (previous.__commentId !== this.__commentId) dom.dataset.commentId = this.__commentId;
    return false;
  }

  getCommentId(): string {
    return this.getLatest().__commentId;
  }

  setCommentId(commentId: string): this {
    const writable = this.getWritable();
    writable.__commentId = commentId;
    return writable;
  }

  override isInline(): true {
    return true;
  }

  override canBeEmpty(): false {
    return false;
  }

  override canInsertTextBefore(): false {
    return false;
  }

  override canInsertTextAfter(): false {
    return false;
  }
}

export function $createCommentMarkerNode(commentId: string): CommentMarkerNode {
  return $applyNodeReplacement(new CommentMarkerNode(commentId));
}

export function $isCommentMarkerNode(node: LexicalNode | null | undefined): node is CommentMarkerNode {
  return node instanceof CommentMarkerNode;
}
