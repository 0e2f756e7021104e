// SPDX-License-Identifier: MIT
// Typing fixes at the caret: after each keystroke in a text run, the fix the typed character calls for is
// applied as an update of its own, an ordinary step of the undo history.

import { $isCodeNode } from "@lexical/code";
import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { $findMatchingParent } from "@lexical/utils";
import {
  $getNodeByKey,
  $getSelection,
  $isRangeSelection,
  $isTextNode,
  COLLABORATION_TAG,
  HISTORIC_TAG,
  HISTORY_PUSH_TAG,
  type EditorState,
  type LexicalEditor,
} from "lexical";
import { useEffect } from "react";

import { autocorrectFix, type AutocorrectSwitches, type Fix } from "@/checking/autocorrect";
import { usePreferencesStore } from "@/stores/preferencesStore";

/** The tag of the plug-in's own updates. */
export const AUTOCORRECT_TAG = "autocorrect";

/** Updates never corrected: the plug-in's own, undo and redo, and shared edits. */
const IGNORED_TAGS = [AUTOCORRECT_TAG, HISTORIC_TAG, COLLABORATION_TAG];

/** The caret's run as an update left it. */
interface CaretRun {
  key: string;
  text: string;
  caret: number;
  opensParagraph: boolean;
}

/** The collapsed caret's text run when that run changed and is outside code, else null. Call in a read. */
function $caretRun(changed: ReadonlySet<string>): CaretRun | null {
  const selection = $getSelection();
  if (!$isRangeSelection(selection) || !selection.isCollapsed() || selection.anchor.type !== "text")
    return null;
  const node = selection.anchor.getNode();
  if (!$isTextNode(node) || !changed.has(node.getKey()) || $findMatchingParent(node, $isCodeNode))
    return null;
  const parent = node.getParent();
  return {
    key: node.getKey(),
    text: node.getTextContent(),
    caret: selection.anchor.offset,
    opensParagraph: parent !== null && !parent.isInline() && node.getPreviousSibling() === null,
  };
}

/** Whether the run's text before the update was its text now without the character before the caret. */
function justTyped(run: CaretRun, previous: EditorState): boolean {
  const before = previous.read(() => {
    const node = $getNodeByKey(run.key);
    return $isTextNode(node) ? node.getTextContent() : "";
  });
  return before === run.text.slice(0, run.caret - 1) + run.text.slice(run.caret);
}

/** Applies `fix` to the run `key` if it still is a text run long enough for it. Call in an update. */
function $applyFix(key: string, fix: Fix): void {
  const node = $getNodeByKey(key);
  if (!$isTextNode(node) || fix.end > node.getTextContentSize()) return;
  const written = node.spliceText(fix.start, fix.end - fix.start, fix.replacement);
  const caret = Math.min(fix.caret, written.getTextContentSize());
  written.select(caret, caret);
}

/** Corrects typing in `editor` under the switches `switches()` gives at each keystroke; answers the
 *  unregistering function. */
export function registerAutocorrect(editor: LexicalEditor, switches: () => AutocorrectSwitches): () => void {
  return editor.registerUpdateListener(({ editorState, prevEditorState, dirtyLeaves, tags }) => {
    if (dirtyLeaves.size === 0 || editor.isComposing() || IGNORED_TAGS.some((tag) => tags.has(tag))) return;
    const current = switches();
    if (!current.autocorrectEnabled && !current.autocapitalizeEnabled) return;
    const run = editorState.read(() => $caretRun(dirtyLeaves));
    if (run === null || run.caret === 0 || !justTyped(run, prevEditorState)) return;
    const fix = autocorrectFix(run.text, run.caret, current, run);
    if (fix === null) return;
    editor.update(() => $applyFix(run.key, fix), { tag: [AUTOCORRECT_TAG, HISTORY_PUSH_TAG] });
  });
}

/** The preferences the fixes follow, read at each keystroke. */
function preferredSwitches(): AutocorrectSwitches {
  const { autocorrectEnabled, autocapitalizeEnabled, locale } = usePreferencesStore.getState();
  return { autocorrectEnabled, autocapitalizeEnabled, locale };
}

export function AutocorrectPlugin() {
  const [editor] = useLexicalComposerContext();
  useEffect(() => registerAutocorrect(editor, preferredSwitches), [editor]);
  return null;
}
