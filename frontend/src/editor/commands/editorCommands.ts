// SPDX-License-Identifier: MIT
// What other panels ask of the editor through the window event "vorlith-editor-command": insert Markdown
// at the selection, replace the recorded selection with it, or add its blocks as notes after the caret.

import {
  $createParagraphNode,
  $getRoot,
  $getSelection,
  $isElementNode,
  $isRangeSelection,
  $isRootNode,
  $parseSerializedNode,
  $setSelection,
  type LexicalEditor,
  type LexicalNode,
  type SerializedLexicalNode,
} from "lexical";

import type { EditorCommand, EditorCommandType } from "@/events/windowEvents";

import { noteTextsFromMarkdown, readPastedMarkdown } from "../markdown/manuscriptMarkdown";
import { $createScaffoldNoteNode } from "../nodes/ScaffoldNoteNode";
import type { SelectionSnapshot } from "@/records/selection";

import { reselectFromSnapshot } from "../selection/selectionSnapshot";

const COMMAND_TYPES: readonly string[] = ["insert", "replace-selection", "add-scaffold-note"];

/** The command in an event's detail, or null when the detail is not one. */
export function editorCommandOf(detail: unknown): EditorCommand | null {
  if (typeof detail !== "object" || detail === null) return null;
  const { type, text } = detail as { type?: unknown; text?: unknown };
  if (typeof type !== "string" || !COMMAND_TYPES.includes(type) || typeof text !== "string") return null;
  return { type: type as EditorCommandType, text };
}

/** Inserts blocks at the selection; without one they go to the end and the caret after the last. */
function $insertBlocks(blocks: SerializedLexicalNode[]): void {
  const nodes = blocks.map($parseSerializedNode);
  const selection = $getSelection();
  if (selection) {
    selection.insertNodes(nodes);
    return;
  }
  $getRoot().append(...nodes);
  const last = nodes.at(-1);
  if ($isElementNode(last)) last.selectEnd();
  else $getRoot().selectEnd();
}

function $replaceSelection(snapshot: SelectionSnapshot | null, blocks: SerializedLexicalNode[]): void {
  const selection = snapshot ? reselectFromSnapshot(snapshot) : null;
  if (!selection) return;
  $setSelection(selection);
  selection.insertNodes(blocks.map($parseSerializedNode));
}

/** The top-level block holding the caret, or null without a selection. */
function $caretBlock(): LexicalNode | null {
  const selection = $getSelection();
  if ($isRangeSelection(selection)) {
    const { anchor } = selection;
    const node = anchor.getNode();
    if ($isRootNode(node)) return node.getChildAtIndex(Math.max(0, anchor.offset - 1));
    return node.getTopLevelElement();
  }
  return selection?.getNodes()[0]?.getTopLevelElement() ?? null;
}

/** Notes after the caret's block (at the end without a selection), then an empty paragraph for the caret. */
function $insertNotes(noteTexts: string[]): void {
  if (noteTexts.length === 0) return;
  const block = $caretBlock();
  const nodes: LexicalNode[] = noteTexts.map($createScaffoldNoteNode);
  const paragraph = $createParagraphNode();
  nodes.push(paragraph);
  if (block) {
    let previous = block;
    for (const node of nodes) previous = previous.insertAfter(node);
  } else {
    $getRoot().append(...nodes);
  }
  paragraph.select();
}

/**
 * Runs one editor command on `editor` as a single update. The Markdown is read before the update, in the
 * conversion editor; `snapshot` is the recorded selection "replace-selection" restores.
 */
export function runEditorCommand(
  editor: LexicalEditor,
  command: EditorCommand,
  snapshot: SelectionSnapshot | null,
): void {
  if (command.type === "add-scaffold-note") {
    const noteTexts = noteTextsFromMarkdown(command.text);
    editor.update(() => $insertNotes(noteTexts), { discrete: true });
    return;
  }
  const blocks = readPastedMarkdown(command.text);
  if (command.type === "insert") editor.update(() => $insertBlocks(blocks), { discrete: true });
  else editor.update(() => $replaceSelection(snapshot, blocks), { discrete: true });
}
