// SPDX-License-Identifier: MIT
// The find bar's place in the editor view: whether it is open and in which mode, the pending find a jump
// hands to it, and the project search with its results. The jump opens a document of the project on one
// occurrence of a query.

import { create } from "zustand";

import { CommandApi, type SearchOptions } from "@/api/commandApi";
import type { SearchHit } from "@/api/records";
import { useEditorStore } from "@/stores/editorStore";
import { useProjectStore } from "@/stores/projectStore";

export type FindMode = "find" | "replace";

/** A query and the occurrence the find bar selects once the document has matches. */
export interface PendingFind {
  query: string;
  occurrence: number;
  /** Raised by every new pending find, so the bar is built again on it. */
  seq: number;
}

export interface ProjectSearch {
  /** The project searched; results of another project are not shown. */
  projectId: string;
  query: string;
  /** Null while the search runs. */
  hits: SearchHit[] | null;
}

interface FindState {
  mode: FindMode | null;
  /** Raised by every opening, so an open bar takes the focus again. */
  openCount: number;
  pendingFind: PendingFind | null;
  projectSearch: ProjectSearch | null;
  openBar: (mode: FindMode) => void;
  /** Closes the bar and forgets the pending find. */
  closeBar: () => void;
  setPendingFind: (query: string, occurrence: number) => void;
  searchProject: (query: string, options: SearchOptions) => Promise<void>;
  closeResults: () => void;
}

let latestSearch = 0;

export const useFindStore = create<FindState>((set, get) => ({
  mode: null,
  openCount: 0,
  pendingFind: null,
  projectSearch: null,

  openBar: (mode) => set((state) => ({ mode, openCount: state.openCount + 1 })),

  closeBar: () => set({ mode: null, pendingFind: null }),

  setPendingFind: (query, occurrence) =>
    set((state) => ({ pendingFind: { query, occurrence, seq: (state.pendingFind?.seq ?? 0) + 1 } })),

  searchProject: async (query, options) => {
    const project = useProjectStore.getState().currentProject;
    if (!project) return;
    const run = ++latestSearch;
    set({ projectSearch: { projectId: project.id, query, hits: null } });
    let hits: SearchHit[];
    try {
      await useEditorStore.getState().flushPendingSave();
      hits = await CommandApi.searchProject(project.id, project.path, query, options);
    } catch (error) {
      console.error("Project search failed:", error);
      hits = [];
    }
    if (run === latestSearch && get().projectSearch !== null) {
      set({ projectSearch: { projectId: project.id, query, hits } });
    }
  },

  closeResults: () => {
    latestSearch += 1;
    set({ projectSearch: null });
  },
}));

/**
 * Opens the chapter (then its scene) through the project store and the find bar on occurrence
 * `occurrence` of `query`. A switch the writer refuses ends it there.
 */
export async function jumpToOccurrence(
  chapterId: string,
  sceneId: string | null,
  query: string,
  occurrence: number,
): Promise<void> {
  const projects = useProjectStore.getState();
  if (!(await projects.setActiveChapter(chapterId))) return;
  if (sceneId !== null) {
    if (!(chapterId in useProjectStore.getState().scenes)) await projects.loadScenes(chapterId);
    if (!(await useProjectStore.getState().setActiveScene(sceneId))) return;
  }
  const find = useFindStore.getState();
  find.setPendingFind(query, occurrence);
  find.openBar(find.mode ?? "find");
}

/** "editor:find-in-project": a one-line selection becomes the pending find and is searched for. */
export function findInProject(selectedText: string): void {
  const find = useFindStore.getState();
  find.openBar("find");
  const query = selectedText.trim();
  if (query === "" || /[\r\n]/.test(query)) return;
  find.setPendingFind(query, 0);
  void find.searchProject(query, { caseSensitive: false, wholeWord: false });
}
