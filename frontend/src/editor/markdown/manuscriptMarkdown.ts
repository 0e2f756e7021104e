// SPDX-License-Identifier: MIT
// ManuscriptMarkdown: the only writer of chapter and scene text and its reader in the interface.
// Writing runs the framework's exporter over the dialect's transformers (one line per top-level block),
// cleans up whitespace references and lays the lines out; reading undoes the layout and the paragraph
// escapes, then imports the lines. Pasted Markdown is read with ordinary Markdown line handling.

import { $convertFromMarkdownString, $convertToMarkdownString } from "@lexical/markdown";
import { createHeadlessEditor } from "@lexical/headless";
import { $isListItemNode, $isListNode, type ListNode } from "@lexical/list";
import {
  $getRoot,
  $isElementNode,
  $isTextNode,
  $parseSerializedNode,
  type LexicalEditor,
  type LexicalNode,
  type SerializedLexicalNode,
  type TextNode,
} from "lexical";

import { EDITOR_NAMESPACE, EDITOR_NODES } from "../editorNodes";
import { $flatText } from "../flatText/flatText";
import { $isScaffoldNoteNode } from "../nodes/ScaffoldNoteNode";
import {
  cleanWhitespaceReferences,
  collectStoredLines,
  layOutStoredLines,
  unescapeParagraphStarts,
} from "./storedLines";
import { STORED_TRANSFORMERS } from "./transformers";

/** The stored text of the current document. Call inside a read or an update. */
export function $writeStoredText(): string {
  if (!$hasFormattedEdgeWhitespace($getRoot())) return $exportStoredText();
  const blocks = $getRoot().getChildren().map(serialiseDeep);
  return inConversionEditor(() => {
    $getRoot()
      .clear()
      .append(...blocks.map($parseSerializedNode));
    $unformatEdgeWhitespace($getRoot());
    return $exportStoredText();
  });
}

function $exportStoredText(): string {
  const intermediate = $convertToMarkdownString(STORED_TRANSFORMERS, undefined, true);
  return layOutStoredLines(cleanWhitespaceReferences(intermediate));
}

const EDGE_WHITESPACE = /^\s|\s$/;

function $isFormattedEdgeText(node: LexicalNode): node is TextNode {
  return $isTextNode(node) && node.getFormat() !== 0 && EDGE_WHITESPACE.test(node.getTextContent());
}

function $hasFormattedEdgeWhitespace(node: LexicalNode): boolean {
  if ($isFormattedEdgeText(node)) return true;
  return $isElementNode(node) && node.getChildren().some($hasFormattedEdgeWhitespace);
}

/**
 * Moves whitespace at the edges of formatted runs out of the format. Markers then touch the words they
 * format, so every CommonMark reader (the native one included) sees them; written inside the markers
 * as references, "**word&#32;**next" would read there as literal asterisks.
 */
function $unformatEdgeWhitespace(node: LexicalNode): void {
  if ($isFormattedEdgeText(node)) {
    const text = node.getTextContent();
    const [, leading = "", core = ""] = /^(\s*)(.*?)(\s*)$/s.exec(text) ?? [];
    const offsets = [leading.length, leading.length + core.length].filter((at) => at > 0 && at < text.length);
    const pieces = offsets.length ? node.splitText(...offsets) : [node];
    for (const piece of pieces) {
      if (piece.getTextContent().trim() === "") piece.setFormat(0);
    }
    return;
  }
  if ($isElementNode(node)) node.getChildren().forEach($unformatEdgeWhitespace);
}

/** Replaces the current document with the blocks read from stored text. Call inside an update. */
export function $readStoredText(stored: string): void {
  const intermediate = unescapeParagraphStarts(collectStoredLines(stored));
  $convertFromMarkdownString(intermediate, STORED_TRANSFORMERS, undefined, true);
  $getRoot().getChildren().forEach($decodeCodeEdges);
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

let conversion: LexicalEditor | null = null;

/**
 * Runs `work` in a detached editor of the same nodes, for text that is not the live document. The editor is
 * emptied after it, so it keeps no copy of a document once another one is open.
 */
function inConversionEditor<T>(work: () => T): T {
  conversion ??= createHeadlessEditor({
    namespace: EDITOR_NAMESPACE,
    nodes: EDITOR_NODES,
    onError: (error) => console.error("Editor error:", error),
  });
  let result: T | undefined;
  conversion.update(
    () => {
      result = work();
      $getRoot().clear();
    },
    { discrete: true },
  );
  return result as T;
}

/** The length of the flat text view of the document that `stored` reads as. */
export function flatLengthOfStored(stored: string): number {
  return inConversionEditor(() => {
    $readStoredText(stored);
    return $flatText().text.length;
  });
}

function normalisePasted(text: string): string {
  return text.replace(/\r\n?/g, "\n").trim();
}

/** Reads pasted Markdown inside the conversion editor and hands its blocks to `use`. */
function withPastedBlocks<T>(text: string, use: (blocks: LexicalNode[]) => T): T {
  return inConversionEditor(() => {
    $convertFromMarkdownString(normalisePasted(text), STORED_TRANSFORMERS, undefined, false, false);
    return use($getRoot().getChildren());
  });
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
  flatLengthOfStored,
};
