// SPDX-License-Identifier: MIT
// Between the editor and EditorStore: loads the stored text once the store holds it for this document,
// hands every edit to the store (dirty at once, the stored text 250 ms later) and gives the store the
// pre-flush hook that exports the newest keystrokes before a flush.

import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { createCommand } from "lexical";
import { useEffect, useRef } from "react";

import { useEditorStore } from "@/stores/editorStore";

import { ManuscriptMarkdown } from "../markdown/manuscriptMarkdown";

export const EXPORT_DELAY_MS = 250;

/** Dispatched once the document's stored text is in the editor and EditorStore holds its written form. */
export const DOCUMENT_LOADED = createCommand<undefined>("DOCUMENT_LOADED");

/** Updates that are not edits: loading, completions, undo merging. */
const NOT_EDITS = ["history-merge", "inline-suggestion", "content-load"];
const LOAD_TAGS = ["content-load", "history-merge"];

export function DocumentSyncPlugin({ documentKey }: { documentKey: string }) {
  const [editor] = useLexicalComposerContext();
  const storeKey = useEditorStore((state) => state.contentChapterId);
  const loadCount = useEditorStore((state) => state.loadCount);
  const loadCountAtOpen = useRef(loadCount);
  const loaded = useRef(false);

  // The loader: the store's text for this key, once a file read made after this editor opened has
  // reached the store, read and written back in the editor's own form.
  useEffect(() => {
    if (loaded.current || storeKey !== documentKey || loadCount === loadCountAtOpen.current) return;
    loaded.current = true;
    const { content } = useEditorStore.getState();
    ManuscriptMarkdown.readStoredText(editor, content, LOAD_TAGS);
    const ownForm = ManuscriptMarkdown.writeStoredText(editor);
    useEditorStore.getState().setLoadedContent(ownForm, documentKey);
    editor.dispatchCommand(DOCUMENT_LOADED, undefined);
  }, [editor, storeKey, documentKey, loadCount]);

  // The change handler and the export timer.
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | null = null;
    const exportNow = () => {
      if (timer !== null) clearTimeout(timer);
      timer = null;
      if (useEditorStore.getState().contentChapterId !== documentKey || !loaded.current) return;
      useEditorStore.getState().setContent(ManuscriptMarkdown.writeStoredText(editor));
    };
    const unregister = editor.registerUpdateListener(
      ({ dirtyElements, dirtyLeaves, prevEditorState, tags }) => {
        if (dirtyElements.size === 0 && dirtyLeaves.size === 0) return;
        if (prevEditorState.isEmpty() || NOT_EDITS.some((tag) => tags.has(tag))) return;
        if (!loaded.current || useEditorStore.getState().contentChapterId !== documentKey) return;
        useEditorStore.getState().markEdited();
        if (timer !== null) clearTimeout(timer);
        timer = setTimeout(exportNow, EXPORT_DELAY_MS);
      },
    );
    useEditorStore.getState().setPreFlushHook(exportNow);
    return () => {
      unregister();
      exportNow();
      useEditorStore.getState().setPreFlushHook(null);
    };
  }, [editor, documentKey]);

  return null;
}
