// SPDX-License-Identifier: MIT
// The interface's root screen: lays out the welcome screen, the project screen or the workspace from the
// stores, and wires the native menu, the window events and the tour to store calls. The workspace is a chunk
// of its own, loaded when a project first opens.

import { Settings } from "lucide-react";
import { lazy, Suspense, useEffect } from "react";
import { useTranslation } from "react-i18next";

import { getRecentProjects, recentListUserId } from "@/api/recentProjects";
import { AccountDialogs } from "@/auth/AccountDialogs";
import { GuestBanner, SessionBanner } from "@/auth/Banners";
import { useSessionStore } from "@/auth/session";
import { dialog, opener } from "@/bridge";
import { useDemoStore } from "@/demo/demoStore";
import { useEditorStore } from "@/stores/editorStore";
import { useProjectStore } from "@/stores/projectStore";
import { applyTheme, useThemeStore } from "@/stores/themeStore";
import { useWorkspaceStore } from "@/stores/workspaceStore";

import { installCloseProtocol } from "./closeProtocol";
import { ScreenLoading, SettingsWindow } from "./lazyScreens";
import { menuActions, registerMenuListeners, type MenuDeps } from "./menuEvents";
import { applyProjectLanguage } from "./projectLanguage";
import { ProjectView } from "./projects/ProjectView";
import { RecentProjectsDialog } from "./projects/RecentProjectsDialog";
import { chooseScreen } from "./screenChoice";
import { tabOpens } from "@/workspace/sidebarTables";
import { useTour } from "@/tour/TourProvider";
import { WelcomeScreen } from "./WelcomeScreen";
import { windowEvents } from "@/events/windowEvents";

const Workspace = lazy(async () => ({ default: (await import("./Workspace")).Workspace }));

/** The maker's documentation page. */
export const DOCUMENTATION_URL = "https://vorlith.app/docs";
const TOUR_TRIGGER_DELAY_MS = 500;

async function openDocumentation(): Promise<void> {
  try {
    await opener.openUrl(DOCUMENTATION_URL);
  } catch {
    window.open(DOCUMENTATION_URL, "_blank");
  }
}

/** Reads a token from the page address and removes it with a history replacement. */
function takeQueryParameter(name: string): string | null {
  const url = new URL(window.location.href);
  const value = url.searchParams.get(name);
  if (value !== null) {
    url.searchParams.delete(name);
    window.history.replaceState(window.history.state, "", url.toString());
  }
  return value;
}

let addressTokens: { verify: string | null; reset: string | null } | undefined;

/** The verification and reset tokens the page was opened with, taken from the address once per page. */
function takeAddressTokens(): { verify: string | null; reset: string | null } {
  addressTokens ??= { verify: takeQueryParameter("verify"), reset: takeQueryParameter("token") };
  return addressTokens;
}

async function openProjectFolder(): Promise<void> {
  const folder = await dialog.open({ directory: true, multiple: false, title: "Open Project" });
  if (typeof folder !== "string") return;
  try {
    await useProjectStore.getState().loadProject(folder);
  } catch (error) {
    console.error("Failed to open project:", error);
  }
}

async function openRecentProjects(): Promise<void> {
  try {
    const list = await getRecentProjects(recentListUserId());
    windowEvents.emit("show-recent-projects", list);
  } catch (error) {
    console.error("Failed to get recent projects:", error);
  }
}

const menuDeps: MenuDeps = {
  openProjectFolder,
  openRecentProjects,
  flushPendingSave: () => useEditorStore.getState().flushPendingSave(),
  toggleComments: () => {
    const editor = useEditorStore.getState();
    editor.setEditorMode(editor.editorMode === "suggesting" ? "editing" : "suggesting");
  },
  showPlanning: (view) => {
    if (tabOpens("planning")) useWorkspaceStore.getState().showPlanning(view);
  },
  showQueryHub: () => {
    if (tabOpens("query")) useWorkspaceStore.getState().setTab("query");
  },
  openDocumentation,
};

/**
 * At mount: the theme follows its store, the menu, the close protocol and the demo's navigation are wired,
 * and the tokens in the page address open their dialogs.
 */
function useShellWiring(): void {
  useEffect(() => {
    let disposed = false;
    const removers: (() => void)[] = [];
    // The theme class follows later changes of the stored theme; the first one was applied before render.
    removers.push(
      useThemeStore.subscribe((state, previous) => {
        if (state.currentTheme !== previous.currentTheme) applyTheme(state.currentTheme);
      }),
    );
    registerMenuListeners(menuActions(menuDeps), () => disposed)
      .then((list) => (disposed ? list.forEach((remove) => remove()) : removers.push(...list)))
      .catch((error: unknown) => console.error("Failed to register menu listeners:", error));
    installCloseProtocol()
      .then((unlisten) => (disposed ? unlisten() : removers.push(unlisten)))
      .catch((error: unknown) => console.error("Failed to install the close protocol:", error));
    const workspace = useWorkspaceStore.getState();
    useDemoStore.getState().setNavCallbacks({
      setTab: workspace.setTab,
      setPlanningView: workspace.setPlanningView,
      setQueryView: workspace.setQueryView,
      setPublishingView: workspace.setPublishingView,
      closeSettings: workspace.closeSettings,
      openDevEdit: workspace.openDevEdit,
      openLineEdit: workspace.startLineEdit,
      openCopyEdit: workspace.startCopyEdit,
    });
    const { verify, reset } = takeAddressTokens();
    if (verify !== null) workspace.showVerifyDialog(verify);
    if (reset !== null) workspace.showResetDialog(reset);
    return () => {
      disposed = true;
      removers.forEach((remove) => remove());
      useDemoStore.getState().setNavCallbacks(null);
    };
  }, []);
}

/** Window events from other screens. */
function useShellWindowEvents(): void {
  useEffect(() => {
    const workspace = () => useWorkspaceStore.getState();
    const removers = [
      windowEvents.listen("editor:focus-mode-toggle", () => workspace().toggleFocusMode()),
      windowEvents.listen("deeplink:verify-email", (token) => workspace().showVerifyDialog(token)),
      windowEvents.listen("deeplink:reset-password", (token) => workspace().showResetDialog(token)),
      windowEvents.listen("show-version-control", (detail) =>
        workspace().openVersions(detail?.snapshot === true),
      ),
    ];
    return () => removers.forEach((remove) => remove());
  }, []);
}

/** A newly opened project: its language preference and, half a second later, the tour prompt. */
function useProjectArrival(): void {
  const currentProject = useProjectStore((state) => state.currentProject);
  const { requestPrompt } = useTour();
  useEffect(() => {
    if (!currentProject) return;
    void applyProjectLanguage(currentProject);
    const timer = window.setTimeout(requestPrompt, TOUR_TRIGGER_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [currentProject, requestPrompt]);
}

/**
 * The shell: the screen of the moment and, beside it, the account dialogs, mounted once so that a change of
 * screen (the session's loading ending, say) does not start them again.
 */
export function AppShell() {
  const workspace = useWorkspaceStore();
  return (
    <>
      <ShellScreen />
      <AccountDialogs
        signInOpen={workspace.authDialogOpen}
        verifyToken={workspace.verifyToken}
        resetToken={workspace.resetToken}
        onSignInClose={workspace.closeSignIn}
        onSignedIn={workspace.signedIn}
        onVerifyClose={workspace.closeVerifyDialog}
        onResetClose={workspace.closeResetDialog}
        onResetDone={workspace.resetDone}
      />
    </>
  );
}

function ShellScreen() {
  const { t } = useTranslation();
  const session = useSessionStore();
  const projectId = useProjectStore((state) => state.currentProject?.id ?? null);
  const workspace = useWorkspaceStore();

  const screen = chooseScreen({
    showWelcome: workspace.showWelcome,
    signedIn: session.user !== null,
    guestMode: workspace.guestMode,
    sessionLoading: session.loading,
    projectOpen: projectId !== null,
  });

  useShellWiring();
  useShellWindowEvents();
  useProjectArrival();

  const shellState = {
    "data-session": session.loading ? "loading" : session.user ? "signed-in" : "signed-out",
    "data-auth-dialog": workspace.authDialogOpen,
    "data-settings": workspace.settingsOpen ? workspace.settingsTab : undefined,
    "data-versions": workspace.versionsOpen ? (workspace.versionsSnapshot ? "snapshot" : "open") : undefined,
    "data-dev-edit": workspace.devEditOpen,
    "data-verify-dialog": workspace.verifyToken !== null,
    "data-reset-dialog": workspace.resetToken !== null,
  };

  const banners = (
    <>
      <SessionBanner />
      {workspace.guestMode && <GuestBanner onCreateAccount={workspace.openSignIn} />}
    </>
  );

  if (screen === "welcome") {
    return (
      <div className="h-full" {...shellState}>
        <WelcomeScreen onGetStarted={workspace.openSignIn} onContinueAsGuest={workspace.continueAsGuest} />
        <SettingsWindow isOpen={workspace.settingsOpen} onClose={workspace.closeSettings} />
      </div>
    );
  }

  if (screen === "projects" || projectId === null) {
    return (
      <div className="flex h-full flex-col" data-screen="projects" {...shellState}>
        {banners}
        <div className="relative min-h-0 flex-1">
          <ProjectView />
          <button
            type="button"
            title={t("common.settings")}
            aria-label={t("common.settings")}
            className="absolute right-4 top-4 z-20 rounded-md p-2 text-white hover:bg-white/10"
            onClick={() => workspace.openSettings()}
          >
            <Settings className="h-5 w-5" aria-hidden />
          </button>
        </div>
        <SettingsWindow isOpen={workspace.settingsOpen} onClose={workspace.closeSettings} />
        <RecentProjectsDialog />
      </div>
    );
  }

  return (
    <Suspense fallback={<ScreenLoading />}>
      <Workspace
        projectId={projectId}
        shellState={shellState}
        banners={banners}
        adminSignedIn={session.user?.isAdmin === true}
      />
    </Suspense>
  );
}
