// SPDX-License-Identifier: MIT
// The editor's current selection for other panels: its trimmed text and a snapshot to find it again.

import { create } from "zustand";

import type { SelectionSnapshot } from "@/records/selection";

interface EditorSelectionState {
  /** The trimmed text of a non-collapsed selection, else empty. */
  selectedText: string;
  hasRangeSelection: boolean;
  snapshot: SelectionSnapshot | null;
  setSelection: (selectedText: string, snapshot: SelectionSnapshot | null) => void;
  clearSelection: () => void;
}

export const useEditorSelectionStore = create<EditorSelectionState>((set, get) => ({
  selectedText: "",
  hasRangeSelection: false,
  snapshot: null,
  setSelection: (selectedText, snapshot) =>
    set({ selectedText, hasRangeSelection: snapshot !== null, snapshot }),
  clearSelection: () => {
    if (get().hasRangeSelection || get().snapshot !== null || get().selectedText !== "") {
      set({ selectedText: "", hasRangeSelection: false, snapshot: null });
    }
  },
}));
