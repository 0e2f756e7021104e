// SPDX-License-Identifier: MIT
// The open project, its chapters and scenes, and which chapter or scene is being edited. The store holds no
// data of its own: every change is a command, and the store mirrors what the command answered, applied
// after the answer so that two actions started together land in the order their commands answer.

import { create } from "zustand";

import { CommandApi } from "@/api/commandApi";
import { errorText } from "@/api/errors";
import { addRecentProject, recentListUserId } from "@/api/recentProjects";
import type { Chapter, Project, Scene } from "@/api/records";

import { useChatStore } from "./chatStore";
import { useEditorStore } from "./editorStore";
import { writeLastProject } from "./workspaceStorage";

export interface ProjectState {
  currentProject: Project | null;
  /** The project's chapters in the order of `order_index`. */
  chapters: Chapter[];
  /** Chapter id → its scenes; a chapter is present only once its scenes were loaded. */
  scenes: Record<string, Scene[]>;
  activeChapterId: string | null;
  activeSceneId: string | null;
  isLoading: boolean;
  /** The text of the last failure of a loading action. */
  error: string | null;

  /** Opens the project folder `path`, or the folder given as the first argument. */
  loadProject: (idOrPath: string, path?: string) => Promise<void>;
  /** Creates the project folder `path` and opens it. */
  createProject: (name: string, path: string) => Promise<Project>;
  createChapter: (
    projectId: string,
    projectPath: string,
    title: string,
    content?: string,
    parentId?: string | null,
  ) => Promise<Chapter>;
  deleteChapter: (chapterId: string) => Promise<void>;
  /** Stores the whole list of chapter ids in its new order. */
  reorderChapters: (chapterIds: string[]) => Promise<void>;
  updateChapterColor: (chapterId: string, color: string | null) => Promise<void>;
  /** Switches to the chapter after the unsaved-changes check; answers whether it switched. */
  setActiveChapter: (chapterId: string | null) => Promise<boolean>;
  /** Switches to the scene after the unsaved-changes check; answers whether it switched. */
  setActiveScene: (sceneId: string | null) => Promise<boolean>;
  /** Closes the project: the editor is cleared and the state emptied. */
  resetProject: () => void;
  refreshChapters: () => Promise<void>;
  loadScenes: (chapterId: string) => Promise<void>;
  createScene: (chapterId: string, title: string) => Promise<void>;
  deleteScene: (sceneId: string, chapterId: string) => Promise<void>;
}

type SetState = (partial: Partial<ProjectState> | ((state: ProjectState) => Partial<ProjectState>)) => void;

/** Lets the event loop draw the loading state before the command holds the native side. */
function yieldToEventLoop(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

/** Runs a loading action: `isLoading` while it runs; a failure sets `error` and fails the caller. */
async function loading<T>(set: SetState, action: () => Promise<T>): Promise<T> {
  set({ isLoading: true });
  try {
    const result = await action();
    set({ isLoading: false });
    return result;
  } catch (failure) {
    set({ isLoading: false, error: errorText(failure) });
    throw failure;
  }
}

/** Remembers the opened project as the last one and at the head of the user's recent list. */
async function rememberOpened(project: Project): Promise<void> {
  writeLastProject(project);
  try {
    await addRecentProject(recentListUserId(), project.name, project.path);
  } catch (error) {
    console.error("Failed to add project to recent projects:", error);
  }
}

const projectSwitchListeners = new Set<() => void>();

/** Calls `listener` whenever another project is about to become the open one, to empty what it kept of the last. */
export function onProjectSwitch(listener: () => void): void {
  projectSwitchListeners.add(listener);
}

function projectSwitched(): void {
  for (const listener of projectSwitchListeners) listener();
}

const emptyProject = {
  currentProject: null,
  chapters: [],
  scenes: {},
  activeChapterId: null,
  activeSceneId: null,
  error: null,
} satisfies Partial<ProjectState>;

export const useProjectStore = create<ProjectState>((set, get) => ({
  ...emptyProject,
  isLoading: false,

  loadProject: async (idOrPath, path) => {
    await useEditorStore.getState().flushPendingSave();
    set({ isLoading: true, error: null });
    await yieldToEventLoop();
    let project: Project;
    let chapters: Chapter[];
    try {
      project = await CommandApi.openProject(path ?? idOrPath);
      chapters = await CommandApi.getChapters(project.id, project.path);
    } catch (failure) {
      set({ isLoading: false, error: errorText(failure) });
      throw failure;
    }
    const changed = get().currentProject?.id !== project.id;
    if (changed) {
      useEditorStore.getState().clearContent();
      useChatStore.getState().resetForProjectSwitch();
      projectSwitched();
      set({ currentProject: project, chapters, isLoading: false, ...noActiveDocument() });
    } else {
      set({ currentProject: project, chapters, isLoading: false });
    }
    await rememberOpened(project);
  },

  createProject: (name, path) =>
    loading(set, async () => {
      const project = await CommandApi.createProject(name, path);
      projectSwitched();
      set({ currentProject: project, chapters: [], ...noActiveDocument() });
      await rememberOpened(project);
      return project;
    }),

  createChapter: (projectId, projectPath, title, content, parentId) =>
    loading(set, async () => {
      const chapter = content
        ? await CommandApi.createChapterWithContent(projectId, projectPath, title, content, parentId)
        : await CommandApi.createChapter(projectId, projectPath, title, parentId);
      set((state) => ({ chapters: [...state.chapters, chapter] }));
      return chapter;
    }),

  deleteChapter: async (chapterId) => {
    const project = get().currentProject;
    if (!project) return;
    await loading(set, async () => {
      await CommandApi.deleteChapter(chapterId, project.path);
      set((state) => {
        const scenes = Object.fromEntries(Object.entries(state.scenes).filter(([id]) => id !== chapterId));
        // The chapter's scenes went with it, so an open scene of it closes too.
        const wasActive = state.activeChapterId === chapterId;
        return {
          chapters: state.chapters.filter((chapter) => chapter.id !== chapterId),
          scenes,
          activeChapterId: wasActive ? null : state.activeChapterId,
          activeSceneId: wasActive ? null : state.activeSceneId,
        };
      });
    });
  },

  reorderChapters: async (chapterIds) => {
    const project = get().currentProject;
    if (!project) return;
    await loading(set, async () => {
      await CommandApi.reorderChapters(project.id, project.path, chapterIds);
      set((state) => ({ chapters: inOrder(state.chapters, chapterIds) }));
    });
  },

  updateChapterColor: async (chapterId, color) => {
    const project = get().currentProject;
    if (!project) return;
    try {
      await CommandApi.updateChapterColor(chapterId, project.path, color);
    } catch (error) {
      console.error("Failed to update chapter color:", error);
      throw error;
    }
    set((state) => ({
      chapters: state.chapters.map((chapter) => (chapter.id === chapterId ? { ...chapter, color } : chapter)),
    }));
  },

  setActiveChapter: async (chapterId) => {
    const { activeChapterId, activeSceneId } = get();
    if (activeChapterId === chapterId && activeSceneId === null) return true;
    if (!(await useEditorStore.getState().confirmAndFlush())) return false;
    set({ activeChapterId: chapterId, activeSceneId: null });
    return true;
  },

  setActiveScene: async (sceneId) => {
    if (get().activeSceneId === sceneId) return true;
    if (!(await useEditorStore.getState().confirmAndFlush())) return false;
    set({ activeSceneId: sceneId });
    return true;
  },

  resetProject: () => {
    const editor = useEditorStore.getState();
    editor.cancelAutosave();
    editor.clearContent();
    editor.setSaveTarget(null);
    set(emptyProject);
  },

  refreshChapters: async () => {
    const project = get().currentProject;
    if (!project) return;
    try {
      const chapters = await CommandApi.getChapters(project.id, project.path);
      set({ chapters });
    } catch (error) {
      console.error("Failed to refresh chapters:", error);
    }
  },

  loadScenes: async (chapterId) => {
    const project = get().currentProject;
    if (!project) return;
    try {
      const list = await CommandApi.getScenes(chapterId, project.path);
      set((state) => ({ scenes: { ...state.scenes, [chapterId]: list } }));
    } catch (error) {
      console.error("Failed to load scenes:", error);
    }
  },

  createScene: async (chapterId, title) => {
    const project = get().currentProject;
    if (!project) return;
    await loading(set, async () => {
      const scene = await CommandApi.createScene(chapterId, project.id, project.path, title);
      set((state) => ({
        scenes: { ...state.scenes, [chapterId]: [...(state.scenes[chapterId] ?? []), scene] },
      }));
    });
  },

  deleteScene: async (sceneId, chapterId) => {
    const project = get().currentProject;
    if (!project) return;
    await loading(set, async () => {
      await CommandApi.deleteScene(sceneId, project.path);
      set((state) => {
        const list = state.scenes[chapterId];
        return {
          scenes: list
            ? { ...state.scenes, [chapterId]: list.filter((scene) => scene.id !== sceneId) }
            : state.scenes,
          activeSceneId: state.activeSceneId === sceneId ? null : state.activeSceneId,
        };
      });
    });
  },
}));

function noActiveDocument(): Pick<ProjectState, "scenes" | "activeChapterId" | "activeSceneId"> {
  return { scenes: {}, activeChapterId: null, activeSceneId: null };
}

/** The known chapters in the order of `chapterIds`, numbered from 0; ids without a record are dropped. */
export function inOrder(chapters: readonly Chapter[], chapterIds: readonly string[]): Chapter[] {
  const byId = new Map(chapters.map((chapter) => [chapter.id, chapter]));
  return chapterIds
    .map((id) => byId.get(id))
    .filter((chapter): chapter is Chapter => chapter !== undefined)
    .map((chapter, index) => ({ ...chapter, order_index: index }));
}
