// SPDX-License-Identifier: MIT
// The copy edit's hold on the editor: its text in stored form, loading a whole text and saving it at
// once, and scrolling a place in the stored text into the middle of the view.

import type { LexicalEditor } from "lexical";

import { dialog } from "@/bridge";
import i18n from "@/i18n";
import { useEditorStore } from "@/stores/editorStore";

import { $flatText, flatCaretAt } from "../flatText/flatText";
import { ManuscriptMarkdown } from "../markdown/manuscriptMarkdown";

/** The editor's document in stored form; EditorStore's text when no editor is open. */
export function storedTextOf(editor: LexicalEditor | null): string {
  return editor ? ManuscriptMarkdown.writeStoredText(editor) : useEditorStore.getState().content;
}

/**
 * Makes `stored` the document, as one edit the writer can undo, and saves it at once. An editor that
 * cannot take it tells the writer so and answers false.
 */
export async function loadAndSave(editor: LexicalEditor | null, stored: string): Promise<boolean> {
  let loaded = editor !== null;
  if (editor) {
    try {
      ManuscriptMarkdown.readStoredText(editor, stored);
    } catch (error) {
      console.error("[copyedit] Could not load the text into the editor:", error);
      loaded = false;
    }
  }
  if (!loaded) {
    void dialog.message(i18n.t("copyEdit.applyFailed"), { kind: "error" });
    return false;
  }
  await useEditorStore.getState().flushPendingSave();
  return true;
}

/** Scrolls the text run at `offset` of the stored text `stored` to the middle of the view. */
export function scrollToStoredOffset(editor: LexicalEditor, stored: string, offset: number): void {
  const flatOffset = ManuscriptMarkdown.flatLengthOfStored(stored.slice(0, offset));
  const key = editor.getEditorState().read(() => flatCaretAt($flatText(), flatOffset)?.node.getKey() ?? null);
  const element = key === null ? null : editor.getElementByKey(key);
  // The test documents have no layout and no scrolling.
  if (element && typeof element.scrollIntoView === "function") element.scrollIntoView({ block: "center" });
}
