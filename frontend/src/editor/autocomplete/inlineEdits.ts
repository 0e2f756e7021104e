// SPDX-License-Identifier: MIT
// The edits autocompletion makes: showing and removing the ghost text, which leave no undo step and no
// change to save, and taking a continuation into the text, which is one ordinary, undoable edit.

import {
  $createTextNode,
  $getSelection,
  $isRangeSelection,
  $isTextNode,
  HISTORY_MERGE_TAG,
  HISTORY_PUSH_TAG,
  type LexicalEditor,
} from "lexical";

import { $createInlineSuggestionNode, $inlineSuggestions } from "../nodes/InlineSuggestionNode";

export const INLINE_SUGGESTION_TAG = "inline-suggestion";
const GHOST_TAGS = [INLINE_SUGGESTION_TAG, HISTORY_MERGE_TAG];

/** Shows `text` as ghost text at the caret in place of any earlier one; nothing when the selection is no caret. */
export function showInlineSuggestion(editor: LexicalEditor, text: string): void {
  editor.update(
    () => {
      $inlineSuggestions().forEach((node) => node.remove());
      const selection = $getSelection();
      if (!$isRangeSelection(selection) || !selection.isCollapsed()) return;
      const ghost = $createInlineSuggestionNode(text);
      selection.insertNodes([ghost]);
      // The caret stays before the ghost, so that typing goes in front of it.
      const before = ghost.getPreviousSibling();
      if ($isTextNode(before)) before.selectEnd();
      else ghost.selectPrevious();
    },
    { tag: GHOST_TAGS },
  );
}

export function removeInlineSuggestions(editor: LexicalEditor): void {
  editor.update(() => $inlineSuggestions().forEach((node) => node.remove()), { tag: GHOST_TAGS });
}

/** Writes prose at the selection: a blank line starts a new paragraph, a single line break stays one. */
export function $insertProse(text: string): void {
  text.split(/\n\s*\n/).forEach((paragraph, index) => {
    const selection = $getSelection();
    if (!$isRangeSelection(selection)) return;
    if (index > 0) selection.insertParagraph();
    $getSelection()?.insertRawText(paragraph);
  });
}

/** Replaces the ghost text by the text it shows, the caret at its end; false when none shows. */
export function acceptInlineSuggestion(editor: LexicalEditor): boolean {
  let accepted = false;
  editor.update(
    () => {
      const [ghost, ...others] = $inlineSuggestions();
      others.forEach((node) => node.remove());
      if (!ghost) return;
      const text = ghost.getText();
      const anchor = $createTextNode("");
      ghost.replace(anchor);
      anchor.select();
      $insertProse(text);
      accepted = true;
    },
    { tag: HISTORY_PUSH_TAG, discrete: true },
  );
  return accepted;
}

/** Inserts a space and the continuation at the caret, as one undoable edit. */
export function insertContinuation(editor: LexicalEditor, text: string): void {
  editor.update(() => $insertProse(` ${text}`), { tag: HISTORY_PUSH_TAG });
}
