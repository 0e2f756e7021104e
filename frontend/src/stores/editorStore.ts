// SPDX-License-Identifier: MIT
// The editor's mode and its save gate. Until a document is open in an editor nothing is pending, so the
// flush resolves at once and leaving is always allowed.

import { create } from "zustand";

export type EditorMode = "editing" | "suggesting" | "viewing";

interface EditorState {
  mode: EditorMode;
  setMode: (mode: EditorMode) => void;
  /** Makes the open document's files current. */
  flushPendingSave: () => Promise<void>;
  /** Makes the files current and answers whether the caller may leave the document. */
  confirmAndFlush: () => Promise<boolean>;
}

export const useEditorStore = create<EditorState>((set, get) => ({
  mode: "editing",
  setMode: (mode) => set({ mode }),
  flushPendingSave: () => Promise.resolve(),
  confirmAndFlush: async () => {
    await get().flushPendingSave();
    return true;
  },
}));
