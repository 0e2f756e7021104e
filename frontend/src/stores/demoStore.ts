// SPDX-License-Identifier: MIT
// The scripted demo's hold on the workspace: the navigation callbacks the shell registers at mount, each
// one a workspace store action.

import { create } from "zustand";

import type { WorkspaceTab } from "./workspaceStore";

/** What a scripted demo may do to the workspace's navigation. */
export interface NavCallbacks {
  setTab: (tab: WorkspaceTab) => void;
  setPlanningView: (view: string) => void;
  setQueryView: (view: string) => void;
  setPublishingView: (view: string) => void;
  closeSettings: () => void;
  openDevEdit: () => void;
  openLineEdit: () => void;
  openCopyEdit: () => void;
}

interface DemoState {
  navCallbacks: NavCallbacks | null;
  setNavCallbacks: (callbacks: NavCallbacks | null) => void;
}

export const useDemoStore = create<DemoState>((set) => ({
  navCallbacks: null,
  setNavCallbacks: (callbacks) => set({ navCallbacks: callbacks }),
}));
