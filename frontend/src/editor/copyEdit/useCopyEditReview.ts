// SPDX-License-Identifier: MIT
// The review of a copy edit inside the editor, change by change: it starts behind a labelled revision,
// puts each accepted change into the chapter where it belongs and saves, and ends with all, some or none
// of the changes taken. A document switch ends it.

import type { LexicalEditor } from "lexical";
import { useEffect, useRef, useState, type RefObject } from "react";

import { useEditorStore } from "@/stores/editorStore";

import type { EditorDocument } from "../editorDocument";
import { keepLabelledRevision } from "../labelledRevision";
import {
  buildHunks,
  expectedOffset,
  firstPending,
  placeHunk,
  stepPending,
  type CopyEditHunk,
  type HunkStatus,
} from "./copyEditHunks";
import { loadAndSave, scrollToStoredOffset, storedTextOf } from "./editorText";

export const COPY_EDIT_REVISION = "Before Copy Edit";

export interface CopyEditReview {
  /** The document under review. */
  documentKey: string;
  original: string;
  revised: string;
  hunks: CopyEditHunk[];
  /** The index of the current hunk. */
  current: number;
  notes: string;
  /** The ids of the accepted hunks that were put into the text. */
  applied: ReadonlySet<string>;
}

function withStatus(review: CopyEditReview, status: HunkStatus, applied = review.applied): CopyEditReview {
  const hunks = review.hunks.map((hunk, at) => (at === review.current ? { ...hunk, status } : hunk));
  return { ...review, hunks, applied, current: firstPending(hunks, review.current) };
}

export function useCopyEditReview(
  editorRef: RefObject<LexicalEditor | null>,
  document: EditorDocument | null,
  documentKey: string | null,
) {
  const [stored, setReview] = useState<CopyEditReview | null>(null);
  const review = stored?.documentKey === documentKey ? stored : null;
  // One action at a time: each one loads and saves the text before the next may read it.
  const busy = useRef(false);

  const act = async (work: (current: CopyEditReview) => Promise<CopyEditReview | null>) => {
    if (!review || busy.current) return;
    busy.current = true;
    try {
      setReview(await work(review));
    } finally {
      busy.current = false;
    }
  };

  const start = async (original: string, revised: string, notes: string) => {
    const editor = editorRef.current;
    if (!document || !documentKey) return;
    keepLabelledRevision(document, original, COPY_EDIT_REVISION);
    const hunks = buildHunks(original, revised);
    if (hunks.length === 0) {
      await loadAndSave(editor, revised);
      return;
    }
    if (storedTextOf(editor) !== original && !(await loadAndSave(editor, original))) return;
    setReview({ documentKey, original, revised, hunks, current: 0, notes, applied: new Set() });
  };

  const accept = () =>
    act(async (current) => {
      const hunk = current.hunks[current.current];
      if (hunk?.status !== "pending") return current;
      const editor = editorRef.current;
      const placed = placeHunk(
        storedTextOf(editor),
        hunk,
        expectedOffset(current.hunks, current.current, current.applied),
      );
      const applied = placed !== null && (await loadAndSave(editor, placed));
      return withStatus(
        current,
        "accepted",
        applied ? new Set([...current.applied, hunk.id]) : current.applied,
      );
    });

  const reject = () =>
    act(async (current) =>
      current.hunks[current.current]?.status === "pending" ? withStatus(current, "rejected") : current,
    );

  const step = (direction: 1 | -1) =>
    act(async (current) => ({ ...current, current: stepPending(current.hunks, current.current, direction) }));

  /** Ends the review with `text` loaded and saved, or with the editor's text saved as it stands. */
  const end = (text: (current: CopyEditReview) => string | null) =>
    act(async (current) => {
      const chosen = text(current);
      if (chosen === null) await useEditorStore.getState().flushPendingSave();
      else await loadAndSave(editorRef.current, chosen);
      return null;
    });

  // The current change is scrolled into view whenever it changes.
  const currentHunk = review?.hunks[review.current];
  const currentId = currentHunk?.status === "pending" ? currentHunk.id : null;
  useEffect(() => {
    const editor = editorRef.current;
    if (!review || currentId === null || !editor) return;
    const offset = expectedOffset(review.hunks, review.current, review.applied);
    scrollToStoredOffset(editor, storedTextOf(editor), offset);
    // Only a change of the current hunk scrolls; the review's other fields follow from it.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [currentId]);

  return {
    review,
    start: (original: string, revised: string, notes: string) => void start(original, revised, notes),
    accept: () => void accept(),
    reject: () => void reject(),
    previous: () => void step(-1),
    next: () => void step(1),
    acceptAll: () => void end((current) => current.revised),
    done: () => void end(() => null),
    cancel: () => void end((current) => current.original),
  };
}

export type CopyEditReviewSession = ReturnType<typeof useCopyEditReview>;
