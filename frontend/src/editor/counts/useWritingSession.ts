// SPDX-License-Identifier: MIT
// Hooks of the word count bar: the writing session follows the open document's stored text, the streak
// follows the daily goal, and the selected words follow the page's selection.

import { useEffect, useState } from "react";

import { useEditorStore } from "@/stores/editorStore";
import { usePreferencesStore } from "@/stores/preferencesStore";
import { useWritingSessionStore } from "@/stores/writingSessionStore";

/** Starts a session for `documentKey` and counts every stored text of that document. */
export function useWritingSession(documentKey: string): void {
  useEffect(() => {
    const session = useWritingSessionStore.getState();
    session.startSession(documentKey, new Date());
    const count = (content: string, contentKey: string | null) => {
      // Only the document's own text counts, never what the store still holds of the one before.
      if (contentKey === documentKey) session.countText(documentKey, content, new Date());
    };
    const editor = useEditorStore.getState();
    count(editor.content, editor.contentChapterId);
    return useEditorStore.subscribe((state, previous) => {
      if (state.content !== previous.content || state.contentChapterId !== previous.contentChapterId) {
        count(state.content, state.contentChapterId);
      }
    });
  }, [documentKey]);
}

/** The daily goal of the bar; a changed goal is checked against today's words at once. */
export function useDailyGoal(): number {
  const dailyGoal = usePreferencesStore((state) => state.dailyGoalWords);
  useEffect(() => useWritingSessionStore.getState().checkStreak(new Date()), [dailyGoal]);
  return dailyGoal;
}

/** Words of the page's current selection. */
export function useSelectedWords(): number {
  const [words, setWords] = useState(0);
  useEffect(() => {
    const follow = () => {
      const text = window.getSelection()?.toString().trim() ?? "";
      setWords(text === "" ? 0 : text.split(/\s+/).length);
    };
    document.addEventListener("selectionchange", follow);
    return () => document.removeEventListener("selectionchange", follow);
  }, []);
  return words;
}
