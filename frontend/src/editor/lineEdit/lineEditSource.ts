// SPDX-License-Identifier: MIT
// The passage a line edit works on and putting its result back: the editor's selection with its
// paragraph and snapshot, else the window's selection or the paragraph around the caret, else a running
// demo's sample text.

import { $getNodeByKey, $isRootNode, type LexicalEditor } from "lexical";

import { runningStory } from "@/scripted/scriptedAnswers";
import { useEditorSelectionStore } from "@/stores/editorSelectionStore";

import type { SelectionSnapshot } from "@/records/selection";
import { applySuggestion } from "../selectionAI/selectionEdits";

export interface LineEditSource {
  /** The passage, trimmed. */
  text: string;
  /** The editor selection it came from; null when it came from the window. */
  snapshot: SelectionSnapshot | null;
  /** The text of the top-level block holding the selection's anchor. */
  contextParagraph: string | null;
}

/** The blocks whose text is taken when the caret sits in one. */
const CARET_BLOCKS = "p, h1, h2, h3, h4, h5, h6, li, blockquote, pre";

/** The text of the top-level block holding the snapshot's anchor. Call inside a read. */
function $anchorBlockText(snapshot: SelectionSnapshot): string | null {
  const node = $getNodeByKey(snapshot.anchor.key);
  if (!node) return null;
  const block = $isRootNode(node) ? node.getChildAtIndex(snapshot.anchor.offset) : node.getTopLevelElement();
  return block ? block.getTextContent() : null;
}

/** The window's selected text, else the text of the writing area's block around the caret. */
function windowText(): string {
  const selection = window.getSelection();
  const selected = selection?.toString().trim() ?? "";
  if (selected !== "") return selected;
  const anchor = selection?.anchorNode;
  const element = anchor instanceof Element ? anchor : (anchor?.parentElement ?? null);
  if (!element?.closest(".editor-input")) return "";
  return element.closest(CARET_BLOCKS)?.textContent?.trim() ?? "";
}

/**
 * The passage to line edit now; without one, while a demo runs, the demo novel's sample opening (its scripted
 * answer edits that text); null when there is no text.
 */
export function lineEditSource(editor: LexicalEditor | null): LineEditSource | null {
  const { selectedText, snapshot } = useEditorSelectionStore.getState();
  if (editor && snapshot && selectedText !== "") {
    const contextParagraph = editor.getEditorState().read(() => $anchorBlockText(snapshot));
    return { text: selectedText, snapshot, contextParagraph };
  }
  const text = windowText() || (runningStory()?.sampleChapterText.trim() ?? "");
  return text === "" ? null : { text, snapshot: null, contextParagraph: null };
}

/** A snapshot found again by its text alone, at its first occurrence in the document. */
function textOnlySnapshot(text: string): SelectionSnapshot {
  const nowhere = { key: "", offset: 0, type: "text" as const };
  return { anchor: nowhere, focus: nowhere, text, start: null, end: null };
}

/**
 * Replaces the passage by `result`: the selection found again from its snapshot, or, for a passage taken
 * from the window, its first occurrence in the document. False when it is no longer there.
 */
export function putLineEdit(editor: LexicalEditor, source: LineEditSource, result: string): boolean {
  return applySuggestion(editor, source.snapshot ?? textOnlySnapshot(source.text), result);
}
