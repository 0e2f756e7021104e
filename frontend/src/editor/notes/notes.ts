// SPDX-License-Identifier: MIT
// Writer's notes: turning the caret's paragraph into a note, and the note lines of the stored text.

import { $findMatchingParent } from "@lexical/utils";
import {
  $createParagraphNode,
  $getSelection,
  $isElementNode,
  $isParagraphNode,
  $isRangeSelection,
  type LexicalNode,
} from "lexical";

import { $createScaffoldNoteNode, NOTE_PREFIX } from "../nodes/ScaffoldNoteNode";

function $blockOf(node: LexicalNode): LexicalNode | null {
  return $findMatchingParent(node, (candidate) => $isElementNode(candidate) && !candidate.isInline());
}

/**
 * The paragraph holding the caret becomes a note of its trimmed text, followed by an empty paragraph that
 * takes the caret; a blank paragraph or another block stays. Answers whether a note was made. Call
 * inside an update.
 */
export function $saveNoteAtCaret(): boolean {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return false;
  const paragraph = $blockOf(selection.anchor.getNode());
  if (!$isParagraphNode(paragraph)) return false;
  const text = paragraph.getTextContent().trim();
  if (text === "") return false;
  const note = $createScaffoldNoteNode(text);
  paragraph.replace(note);
  const next = $createParagraphNode();
  note.insertAfter(next);
  next.select();
  return true;
}

/** Whether the stored text holds any note line. */
export function hasNotes(stored: string): boolean {
  return stored.includes(NOTE_PREFIX);
}

/** The notes of the stored text: every line starting, after leading blanks, with the note prefix. */
export function storedNoteTexts(stored: string): string[] {
  return stored
    .split("\n")
    .map((line) => line.trimStart())
    .filter((line) => line.startsWith(NOTE_PREFIX))
    .map((line) => line.slice(NOTE_PREFIX.length));
}
