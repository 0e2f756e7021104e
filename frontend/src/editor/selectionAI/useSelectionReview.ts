// SPDX-License-Identifier: MIT
// The selection edit under review, kept by the editor view: opened by the toolbar, applied or dropped by
// the review bar. Applying a chapter's edit first asks for a labelled revision of its text.

import type { LexicalEditor } from "lexical";
import { useCallback, useMemo, useState } from "react";

import { dialog } from "@/bridge";
import i18n from "@/i18n";
import { useEditorStore } from "@/stores/editorStore";

import type { EditorDocument } from "../editorDocument";
import { keepLabelledRevision } from "../labelledRevision";
import type { SelectionSnapshot } from "@/records/selection";
import { applySuggestion } from "./selectionEdits";

export const REVISION_LABEL = "Before selection edit";

export interface SelectionReview {
  /** The label of the button that asked. */
  label: string;
  /** The selected text, trimmed. */
  before: string;
  suggestion: string;
  loading: boolean;
  snapshot: SelectionSnapshot;
}

export function useSelectionReview(editor: LexicalEditor, document: EditorDocument) {
  const [review, setReview] = useState<SelectionReview | null>(null);

  const open = useCallback((label: string, before: string, snapshot: SelectionSnapshot) => {
    setReview({ label, before, suggestion: "", loading: true, snapshot });
  }, []);
  const show = useCallback(
    (label: string, before: string, suggestion: string, snapshot: SelectionSnapshot) => {
      setReview({ label, before, suggestion, loading: false, snapshot });
    },
    [],
  );
  const close = useCallback(() => setReview(null), []);

  const accept = () => {
    if (!review || review.loading || review.suggestion.trim() === "") return;
    keepLabelledRevision(document, useEditorStore.getState().content, REVISION_LABEL);
    if (applySuggestion(editor, review.snapshot, review.suggestion)) {
      void useEditorStore.getState().flushPendingSave();
    } else {
      void dialog.message(i18n.t("selectionAI.applyFailed"), { kind: "error" });
    }
    setReview(null);
  };

  const target = useMemo(
    () => ({ chapterId: document.chapterId, projectPath: document.projectPath }),
    [document.chapterId, document.projectPath],
  );
  return { review, target, open, show, close, accept };
}
