// SPDX-License-Identifier: MIT
// The open chapter's comments in memory: loaded whenever the chapter or the project changes, written
// after every change, and the three actions of the comments panel.

import type { LexicalEditor } from "lexical";
import { useCallback, useEffect, useRef, useState } from "react";

import { $unwrapComment, $wrapSelectionInComment } from "./commentMarkers";
import { loadComments, newComment, saveComments, type ChapterComment } from "./comments";

interface LoadedList {
  /** The project and chapter the list belongs to; null until it has loaded. */
  source: string | null;
  chapterId: string;
  comments: ChapterComment[];
}

const NOT_LOADED: LoadedList = { source: null, chapterId: "", comments: [] };

function sourceOf(projectPath: string, chapterId: string | null): string | null {
  return chapterId === null ? null : `${projectPath}\n${chapterId}`;
}

export interface ChapterComments {
  comments: ChapterComment[];
  add: (editor: LexicalEditor, text: string) => void;
  resolve: (editor: LexicalEditor, id: string) => void;
  remove: (id: string) => void;
}

export function useChapterComments(projectPath: string, chapterId: string | null): ChapterComments {
  const [list, setList] = useState<LoadedList>(NOT_LOADED);
  const latest = useRef(list);
  const source = sourceOf(projectPath, chapterId);

  const show = useCallback((next: LoadedList) => {
    latest.current = next;
    setList(next);
  }, []);

  useEffect(() => {
    let current = true;
    // The list in memory belongs to no chapter until this load ends.
    latest.current = NOT_LOADED;
    if (!chapterId) return;
    void loadComments(projectPath, chapterId).then((comments) => {
      if (!current) return;
      show({ source: sourceOf(projectPath, chapterId), chapterId, comments });
      // A list found only in local storage moves into the chapter's file; an empty one is not written,
      // so a file that could not be read is never replaced by nothing.
      if (comments.length > 0) void saveComments(projectPath, chapterId, comments);
    });
    return () => {
      current = false;
    };
  }, [projectPath, chapterId, show]);

  /** Shows and writes `change` of the loaded list; nothing happens before the list has loaded. */
  const update = useCallback(
    (change: (comments: ChapterComment[]) => ChapterComment[]) => {
      const loaded = latest.current;
      if (loaded.source === null || loaded.source !== source) return;
      const comments = change(loaded.comments);
      show({ ...loaded, comments });
      void saveComments(projectPath, loaded.chapterId, comments);
    },
    [projectPath, source, show],
  );

  const add = useCallback(
    (editor: LexicalEditor, text: string) => {
      if (!chapterId || latest.current.source !== source) return;
      const comment = newComment(chapterId, text);
      try {
        editor.update(() => void $wrapSelectionInComment(comment.id), { discrete: true });
      } catch (error) {
        console.error("Failed to insert comment marker:", error);
      }
      update((comments) => [...comments, comment]);
    },
    [chapterId, source, update],
  );

  const resolve = useCallback(
    (editor: LexicalEditor, id: string) => {
      update((comments) =>
        comments.map((comment) => (comment.id === id ? { ...comment, resolved: true } : comment)),
      );
      editor.update(() => $unwrapComment(id), { discrete: true });
    },
    [update],
  );

  const remove = useCallback(
    (id: string) => update((comments) => comments.filter((comment) => comment.id !== id)),
    [update],
  );

  return { comments: list.source === source ? list.comments : [], add, resolve, remove };
}
