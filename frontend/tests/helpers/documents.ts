// SPDX-License-Identifier: MIT
// Builds editor documents in a headless editor and describes them as plain shapes for comparison.

import { $createCodeNode } from "@lexical/code";
import { createHeadlessEditor } from "@lexical/headless";
import { $createLinkNode } from "@lexical/link";
import { $createListItemNode, $createListNode, $isListItemNode, $isListNode } from "@lexical/list";
import {
  $createHeadingNode,
  $createQuoteNode,
  $isHeadingNode,
  type HeadingTagType,
} from "@lexical/rich-text";
import {
  $createLineBreakNode,
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $isElementNode,
  $isLineBreakNode,
  $isParagraphNode,
  $isTextNode,
  type ElementFormatType,
  type LexicalEditor,
  type LexicalNode,
  type TextFormatType,
} from "lexical";

import { EDITOR_NODES } from "@/editor/editorNodes";
import { $createCommentMarkerNode, $isCommentMarkerNode } from "@/editor/nodes/CommentMarkerNode";
import { $createScaffoldNoteNode, $isScaffoldNoteNode } from "@/editor/nodes/ScaffoldNoteNode";
import { $createSceneBreakNode } from "@/editor/nodes/SceneBreakNode";

export function headlessEditor(): LexicalEditor {
  return createHeadlessEditor({
    nodes: EDITOR_NODES,
    onError: (error) => {
      throw error;
    },
  });
}

/** Inline content: a plain string, a formatted run, a line break or an inline element. */
export type Inline = string | LexicalNode;

function inlineNodes(content: Inline[]): LexicalNode[] {
  return content.map((item) => (typeof item === "string" ? $createTextNode(item) : item));
}

/** A text run with formats. */
export const $run = (text: string, ...formats: TextFormatType[]) => {
  const node = $createTextNode(text);
  formats.forEach((format) => node.toggleFormat(format));
  return node;
};
export const $br = () => $createLineBreakNode();
export const $p = (...content: Inline[]) => $createParagraphNode().append(...inlineNodes(content));
export const $aligned = (format: ElementFormatType, ...content: Inline[]) => $p(...content).setFormat(format);
export const $h = (level: number, ...content: Inline[]) =>
  $createHeadingNode(`h${level}` as HeadingTagType).append(...inlineNodes(content));
export const $quote = (...content: Inline[]) => $createQuoteNode().append(...inlineNodes(content));
export const $item = (...content: Inline[]) => $createListItemNode().append(...inlineNodes(content));
/** A list item holding a nested list, as the list framework stores indentation. */
export const $nested = (list: LexicalNode) => $createListItemNode().append(list);
export const $bullets = (...items: LexicalNode[]) => $createListNode("bullet").append(...items);
export const $numbers = (start: number, ...items: LexicalNode[]) =>
  $createListNode("number", start).append(...items);
export const $code = (language: string | undefined, text: string) =>
  $createCodeNode(language).append($createTextNode(text));
export const $link = (url: string, title: string | null, ...content: Inline[]) =>
  $createLinkNode(url, { title }).append(...inlineNodes(content));
export const $comment = (id: string, ...content: Inline[]) =>
  $createCommentMarkerNode(id).append(...inlineNodes(content));
export const $sceneBreak = () => $createSceneBreakNode();
export const $note = (text: string) => $createScaffoldNoteNode(text);

/** Replaces the editor's document with the blocks that `build` returns. */
export function setDocument(editor: LexicalEditor, build: () => LexicalNode[]): void {
  editor.update(
    () => {
      $getRoot()
        .clear()
        .append(...build());
    },
    { discrete: true },
  );
}

/** A node as a plain shape: kind, the attributes that the stored text can carry, children or text. */
export type Shape = { [key: string]: unknown };

function shapeOf(node: LexicalNode): Shape {
  if ($isLineBreakNode(node)) return { br: true };
  if ($isTextNode(node)) {
    const formats = (["bold", "italic", "underline", "strikethrough", "highlight", "code"] as const).filter(
      (format) => node.hasFormat(format),
    );
    return formats.length ? { text: node.getTextContent(), formats } : { text: node.getTextContent() };
  }
  const shape: Shape = { type: node.getType() };
  if ($isParagraphNode(node) && node.getFormatType() !== "") shape.align = node.getFormatType();
  if ($isHeadingNode(node)) shape.tag = node.getTag();
  if ($isListNode(node)) {
    shape.listType = node.getListType();
    if (node.getListType() === "number") shape.start = node.getStart();
  }
  if ($isListItemNode(node) && node.getIndent() > 0) shape.indent = node.getIndent();
  if ($isCommentMarkerNode(node)) shape.commentId = node.getCommentId();
  if ($isScaffoldNoteNode(node)) shape.noteText = node.getNoteText();
  if (node.getType() === "link") {
    const link = node as ReturnType<typeof $createLinkNode>;
    shape.url = link.getURL();
    if (link.getTitle()) shape.title = link.getTitle();
  }
  if (node.getType() === "code") shape.language = (node as ReturnType<typeof $createCodeNode>).getLanguage();
  if ($isElementNode(node)) shape.children = node.getChildren().map(shapeOf);
  return shape;
}

/** The editor's document as shapes of its top-level blocks. */
export function documentShape(editor: LexicalEditor): Shape[] {
  return editor.getEditorState().read(() => $getRoot().getChildren().map(shapeOf));
}
