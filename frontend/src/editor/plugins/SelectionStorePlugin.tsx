// SPDX-License-Identifier: MIT
// Keeps EditorSelectionStore current after every editor update: a selection with text gets a snapshot,
// a collapsed or blank one clears the store.

import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { $getSelection, $isRangeSelection } from "lexical";
import { useEffect } from "react";

import { useEditorSelectionStore } from "@/stores/editorSelectionStore";

import { takeSelectionSnapshot } from "../selection/selectionSnapshot";

/** Records the current selection of the editor state in EditorSelectionStore. Call inside a read. */
function $recordSelection(): void {
  const store = useEditorSelectionStore.getState();
  const selection = $getSelection();
  if (!$isRangeSelection(selection) || selection.isCollapsed()) return store.clearSelection();
  const text = selection.getTextContent().trim();
  if (text === "") return store.clearSelection();
  store.setSelection(text, takeSelectionSnapshot(selection));
}

export function SelectionStorePlugin() {
  const [editor] = useLexicalComposerContext();
  useEffect(() => {
    const unregister = editor.registerUpdateListener(({ editorState }) => editorState.read($recordSelection));
    return () => {
      unregister();
      useEditorSelectionStore.getState().clearSelection();
    };
  }, [editor]);
  return null;
}
