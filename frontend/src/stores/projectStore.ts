// SPDX-License-Identifier: MIT
// The open project. The shell reads whether one is open and closes it; opening goes through `loadProject`.

import { create } from "zustand";

import { CommandApi } from "@/api/commandApi";
import type { Project } from "@/api/records";

interface ProjectState {
  currentProject: Project | null;
  /** Opens the project folder at `path` and makes it the current project. */
  loadProject: (path: string) => Promise<Project>;
  /** Closes the current project (back to the project screen). */
  resetProject: () => void;
}

export const useProjectStore = create<ProjectState>((set) => ({
  currentProject: null,
  loadProject: async (path) => {
    const project = await CommandApi.openProject(path);
    set({ currentProject: project });
    return project;
  },
  resetProject: () => set({ currentProject: null }),
}));
