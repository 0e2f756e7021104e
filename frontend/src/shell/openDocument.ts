// SPDX-License-Identifier: MIT
// The document the editor shows, taken from the project store: the active chapter, or its active scene.

import { useEffect, useRef } from "react";

import type { Chapter, Project, Scene } from "@/api/records";
import type { EditorDocument } from "@/editor/editorDocument";
import { useProjectStore } from "@/stores/projectStore";

/** The open document, or null without a project, without an active chapter or when the list lacks it. */
export function openDocument(
  project: Project | null,
  chapters: readonly Chapter[],
  scenes: Readonly<Record<string, Scene[]>>,
  activeChapterId: string | null,
  activeSceneId: string | null,
): EditorDocument | null {
  const chapter = chapters.find((item) => item.id === activeChapterId);
  if (!project || !chapter) return null;
  const scene = activeSceneId ? scenes[chapter.id]?.find((item) => item.id === activeSceneId) : undefined;
  return {
    projectPath: project.path,
    chapterId: chapter.id,
    chapterTitle: chapter.title,
    chapterStatus: chapter.status,
    chapterFilePath: chapter.file_path,
    scene: scene ? { id: scene.id, title: scene.title, filePath: scene.file_path } : null,
  };
}

/**
 * The open document of the project store. An active chapter that the chapter list lacks (set by work
 * the list has not seen yet) makes the list be read again, once for that chapter id.
 */
export function useOpenDocument(): EditorDocument | null {
  const project = useProjectStore((state) => state.currentProject);
  const chapters = useProjectStore((state) => state.chapters);
  const scenes = useProjectStore((state) => state.scenes);
  const activeChapterId = useProjectStore((state) => state.activeChapterId);
  const activeSceneId = useProjectStore((state) => state.activeSceneId);
  const refreshedFor = useRef<string | null>(null);
  const missing =
    project !== null &&
    activeChapterId !== null &&
    !chapters.some((chapter) => chapter.id === activeChapterId);

  useEffect(() => {
    if (!missing || refreshedFor.current === activeChapterId) return;
    refreshedFor.current = activeChapterId;
    void useProjectStore.getState().refreshChapters();
  }, [missing, activeChapterId]);

  return openDocument(project, chapters, scenes, activeChapterId, activeSceneId);
}

/** After a save the word counts are read again: the chapter list, and a scene's chapter's scenes. */
export function refreshAfterSave(document: EditorDocument | null): void {
  const store = useProjectStore.getState();
  void store.refreshChapters();
  if (document?.scene) void store.loadScenes(document.chapterId);
}
