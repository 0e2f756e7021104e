// SPDX-License-Identifier: MIT
// ManuscriptMarkdown: the only writer of chapter and scene text and its reader in the interface.
// Writing runs the framework's exporter over the dialect's transformers (one line per top-level block),
// cleans up whitespace references and lays the lines out; reading undoes the layout, imports the lines
// and unescapes paragraph starts. Pasted Markdown is read with ordinary Markdown line handling.

import { $convertFromMarkdownString, $convertToMarkdownString } from "@lexical/markdown";
import { createHeadlessEditor } from "@lexical/headless";
import { $isListItemNode, $isListNode, type ListNode } from "@lexical/list";
import {
  $getRoot,
  $isElementNode,
  $isParagraphNode,
  $isTextNode,
  type LexicalEditor,
  type LexicalNode,
  type SerializedLexicalNode,
} from "lexical";

import { EDITOR_NAMESPACE, EDITOR_NODES } from "../editorNodes";
import { $isScaffoldNoteNode } from "../nodes/ScaffoldNoteNode";
import {
  cleanWhitespaceReferences,
  collectStoredLines,
  layOutStoredLines,
  unescapeParagraphStart,
} from "./storedLines";
import { STORED_TRANSFORMERS } from "./transformers";

/** The stored text of the current document. Call inside a read or an update. */
export function $writeStoredText(): string {
  const intermediate = $convertToMarkdownString(STORED_TRANSFORMERS, undefined, true);
  return layOutStoredLines(cleanWhitespaceReferences(intermediate));
}

/** Replaces the current document with the blocks read from stored text. Call inside an update. */
export function $readStoredText(stored: string): void {
  $convertFromMarkdownString(collectStoredLines(stored), STORED_TRANSFORMERS, undefined, true);
  for (const block of $getRoot().getChildren()) {
    $unescapeParagraph(block);
    $decodeCodeEdges(block);
  }
}

function $unescapeParagraph(block: LexicalNode): void {
  if (!$isParagraphNode(block)) return;
  const first = block.getFirstDescendant();
  if ($isTextNode(first)) {
    const text = first.getTextContent();
    const unescaped = unescapeParagraphStart(text);
    if (unescaped !== text) first.setTextContent(unescaped);
  }
}

const EDGE_REFERENCES = /^(?:&#(?:9|32|160);)+|(?:&#(?:9|32|160);)+$/g;

/**
 * Inline code keeps the references the writer put at its edges when the framework's reader skips its
 * unescape (every code run but the first of a block); decode them so the run reads back as written.
 */
function $decodeCodeEdges(node: LexicalNode): void {
  if ($isTextNode(node)) {
    if (node.hasFormat("code")) {
      const text = node.getTextContent();
      const decoded = text.replace(EDGE_REFERENCES, (run) =>
        run.replace(/&#(\d+);/g, (_, code: string) => String.fromCodePoint(Number(code))),
      );
      if (decoded !== text) node.setTextContent(decoded);
    }
    return;
  }
  if ($isElementNode(node)) node.getChildren().forEach($decodeCodeEdges);
}

let pasteEditor: LexicalEditor | null = null;

/** A detached editor of the same nodes, for reading text that does not go into the document directly. */
function conversionEditor(): LexicalEditor {
  pasteEditor ??= createHeadlessEditor({
    namespace: EDITOR_NAMESPACE,
    nodes: EDITOR_NODES,
    onError: (error) => console.error("Editor error:", error),
  });
  return pasteEditor;
}

function normalisePasted(text: string): string {
  return text.replace(/\r\n?/g, "\n").trim();
}

/** Reads pasted Markdown inside the conversion editor and hands its blocks to `use`. */
function withPastedBlocks<T>(text: string, use: (blocks: LexicalNode[]) => T): T {
  const editor = conversionEditor();
  let result: T | undefined;
  editor.update(
    () => {
      $convertFromMarkdownString(normalisePasted(text), STORED_TRANSFORMERS, undefined, false, false);
      result = use($getRoot().getChildren());
    },
    { discrete: true },
  );
  return result as T;
}

/**
 * Reads Markdown from outside (an AI answer) into blocks without touching any document: the serialised
 * blocks, for `$parseSerializedNode` inside the target editor's update.
 */
export function readPastedMarkdown(text: string): SerializedLexicalNode[] {
  return withPastedBlocks(text, (blocks) => blocks.map(serialiseDeep));
}

function serialiseDeep(node: LexicalNode): SerializedLexicalNode {
  const json = node.exportJSON();
  if ($isElementNode(node)) {
    return { ...json, children: node.getChildren().map(serialiseDeep) } as SerializedLexicalNode;
  }
  return json;
}

function listItemBlocks(list: ListNode): LexicalNode[] {
  return list.getChildren().flatMap((item) => {
    if (!$isListItemNode(item)) return [];
    const only = item.getChildrenSize() === 1 ? item.getFirstChild() : null;
    return $isListNode(only) ? listItemBlocks(only) : [item];
  });
}

/** The note texts the "add-scaffold-note" command makes of Markdown: one per non-empty block or item. */
export function noteTextsFromMarkdown(text: string): string[] {
  return withPastedBlocks(text, (blocks) =>
    blocks
      .flatMap((block) => ($isListNode(block) ? listItemBlocks(block) : [block]))
      .map((block) => ($isScaffoldNoteNode(block) ? block.getNoteText() : block.getTextContent()))
      .map((blockText) => blockText.replace(/\s+/g, " ").trim())
      .filter((noteText) => noteText !== ""),
  );
}

export const ManuscriptMarkdown = {
  /** The stored text of the editor's current document. */
  writeStoredText: (editor: LexicalEditor): string => editor.getEditorState().read($writeStoredText),
  /** Replaces the editor's document with the blocks read from `stored`, under the given update tags. */
  readStoredText: (editor: LexicalEditor, stored: string, tags: string[] = []): void => {
    editor.update(() => $readStoredText(stored), { discrete: true, tag: tags });
  },
  readPastedMarkdown,
  noteTextsFromMarkdown,
};
