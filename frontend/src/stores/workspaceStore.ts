// SPDX-License-Identifier: MIT
// The shell's own state for the run: whether the welcome screen was left, the dialogs any screen can open,
// the workspace's tab and tool views, focus mode and the counters that ask the editor for an AI edit.
// Nothing here is stored; the shell lays out what this store holds.

import { create } from "zustand";

export type WorkspaceTab = "chapters" | "search" | "planning" | "query" | "publishing";

export interface WorkspaceState {
  /** The welcome screen has not been left yet; once left it never comes back during the run. */
  showWelcome: boolean;
  /** The writer chose to continue without an account. */
  guestMode: boolean;
  authDialogOpen: boolean;
  /** An e-mail verification token waiting for its dialog. */
  verifyToken: string | null;
  /** A password-reset token waiting for its dialog. */
  resetToken: string | null;
  settingsOpen: boolean;
  /** The tab the settings window opens on. */
  settingsTab: string;
  versionsOpen: boolean;
  /** The versions panel opens on the saved versions. */
  versionsSnapshot: boolean;
  devEditOpen: boolean;
  /** Each increase asks the editor to start a line edit. */
  lineEditTrigger: number;
  /** Each increase asks the editor to start a copy edit. */
  copyEditTrigger: number;
  activeTab: WorkspaceTab;
  activePlanningView: string;
  activeQueryView: string;
  activePublishingView: string;
  /** Hides both sidebars until the next toggle. */
  focusMode: boolean;

  /** Leaves the welcome screen in guest mode. */
  continueAsGuest: () => void;
  openSignIn: () => void;
  closeSignIn: () => void;
  /** A sign-in from the sign-in dialog: it closes, and the welcome screen and guest mode are left. */
  signedIn: () => void;
  showVerifyDialog: (token: string) => void;
  closeVerifyDialog: () => void;
  showResetDialog: (token: string) => void;
  closeResetDialog: () => void;
  /** The password was reset: its dialog closes and the sign-in dialog opens. */
  resetDone: () => void;
  /** Opens the settings window, on `tab` when given. */
  openSettings: (tab?: string) => void;
  /** Closes the settings window, which opens on "general" the next time. */
  closeSettings: () => void;
  /** Opens the versions panel; a given `snapshot` chooses whether it opens on the saved versions. */
  openVersions: (snapshot?: boolean) => void;
  /** Closes the versions panel, which opens on its first tab the next time. */
  closeVersions: () => void;
  openDevEdit: () => void;
  closeDevEdit: () => void;
  /** Asks the editor for a line edit, showing it first when another tab is in view. */
  startLineEdit: () => void;
  /** Asks the editor for a copy edit, showing it first when another tab is in view. */
  startCopyEdit: () => void;
  setTab: (tab: WorkspaceTab) => void;
  setPlanningView: (view: string) => void;
  setQueryView: (view: string) => void;
  setPublishingView: (view: string) => void;
  /** The planning tab, on `view` when one is given. */
  showPlanning: (view?: string) => void;
  /** The publishing tab's translation view. */
  showTranslation: () => void;
  toggleFocusMode: () => void;
}

/** The tab that shows the editor: `tab` when it does, else the chapters tab. */
function editorTab(tab: WorkspaceTab): WorkspaceTab {
  return tab === "chapters" || tab === "search" ? tab : "chapters";
}

export const useWorkspaceStore = create<WorkspaceState>((set) => ({
  showWelcome: true,
  guestMode: false,
  authDialogOpen: false,
  verifyToken: null,
  resetToken: null,
  settingsOpen: false,
  settingsTab: "general",
  versionsOpen: false,
  versionsSnapshot: false,
  devEditOpen: false,
  lineEditTrigger: 0,
  copyEditTrigger: 0,
  activeTab: "chapters",
  activePlanningView: "magic-scaffold",
  activeQueryView: "query-letter",
  activePublishingView: "cover-designer",
  focusMode: false,

  continueAsGuest: () => set({ guestMode: true, showWelcome: false }),
  openSignIn: () => set({ authDialogOpen: true }),
  closeSignIn: () => set({ authDialogOpen: false }),
  signedIn: () => set({ authDialogOpen: false, showWelcome: false, guestMode: false }),
  showVerifyDialog: (token) => set({ verifyToken: token }),
  closeVerifyDialog: () => set({ verifyToken: null }),
  showResetDialog: (token) => set({ resetToken: token }),
  closeResetDialog: () => set({ resetToken: null }),
  resetDone: () => set({ resetToken: null, authDialogOpen: true }),
  openSettings: (tab) => set(tab ? { settingsOpen: true, settingsTab: tab } : { settingsOpen: true }),
  closeSettings: () => set({ settingsOpen: false, settingsTab: "general" }),
  openVersions: (snapshot) =>
    set(snapshot === undefined ? { versionsOpen: true } : { versionsOpen: true, versionsSnapshot: snapshot }),
  closeVersions: () => set({ versionsOpen: false, versionsSnapshot: false }),
  openDevEdit: () => set({ devEditOpen: true }),
  closeDevEdit: () => set({ devEditOpen: false }),
  startLineEdit: () =>
    set((state) => ({ lineEditTrigger: state.lineEditTrigger + 1, activeTab: editorTab(state.activeTab) })),
  startCopyEdit: () =>
    set((state) => ({ copyEditTrigger: state.copyEditTrigger + 1, activeTab: editorTab(state.activeTab) })),
  setTab: (tab) => set({ activeTab: tab }),
  setPlanningView: (view) => set({ activePlanningView: view }),
  setQueryView: (view) => set({ activeQueryView: view }),
  setPublishingView: (view) => set({ activePublishingView: view }),
  showPlanning: (view) =>
    set(view ? { activeTab: "planning", activePlanningView: view } : { activeTab: "planning" }),
  showTranslation: () => set({ activeTab: "publishing", activePublishingView: "translation" }),
  toggleFocusMode: () => set((state) => ({ focusMode: !state.focusMode })),
}));
