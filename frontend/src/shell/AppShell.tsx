// SPDX-License-Identifier: MIT
// The interface's root screen: lays out the welcome screen, the project screen or the workspace from the
// stores, and wires the native menu, the window events, the keys and the tour to store calls.

import { Settings } from "lucide-react";
import { useEffect } from "react";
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
import { EditorView } from "@/editor/EditorView";
import { SaveFailedDialog } from "@/editor/SaveFailedDialog";
import { RightSidebar } from "@/chat/RightSidebar";
import { PlanningView } from "@/planning/PlanningView";
import { PublishingView } from "@/publishing/PublishingView";
import { QueryHubView } from "@/querying/QueryHubView";
import { DevEditDialog } from "@/devEdit/DevEditDialog";
import { BackupScheduler } from "@/backups/BackupScheduler";
import { DemoOverlay } from "@/demo/DemoOverlay";
import { DemoSettingsPanel } from "@/demo/settings/DemoSettingsPanel";
import { SettingsModal } from "@/settings/SettingsModal";
import { VersionControlPanel } from "@/versions/VersionControlPanel";

import { installCloseProtocol } from "./closeProtocol";
import { menuActions, registerMenuListeners, type MenuDeps } from "./menuEvents";
import { refreshAfterSave, useOpenDocument } from "./openDocument";
import { applyProjectLanguage } from "./projectLanguage";
import { ProjectView } from "./projects/ProjectView";
import { RecentProjectsDialog } from "./projects/RecentProjectsDialog";
import { chooseScreen } from "./screenChoice";
import { focusInsideWritingArea, shortcutFor } from "./shortcuts";
import { Sidebar } from "./sidebar/Sidebar";
import { tabOpens } from "@/workspace/sidebarTables";
import { TopBar } from "./TopBar";
import { useTour } from "@/tour/TourProvider";
import { TourOverlay } from "@/tour/TourOverlay";
import { TourPrompt } from "@/tour/TourPrompt";
import { WelcomeScreen } from "./WelcomeScreen";
import { windowEvents } from "@/events/windowEvents";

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

async function closeProject(): Promise<void> {
  if (await useEditorStore.getState().confirmAndFlush()) {
    useProjectStore.getState().resetProject();
  }
}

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

/** The AI shortcuts, while `active` (the workspace is shown). */
function useAiShortcuts(active: boolean): void {
  useEffect(() => {
    if (!active) return;
    const onKey = (event: KeyboardEvent) => {
      const action = shortcutFor(event, focusInsideWritingArea());
      if (!action) return;
      event.preventDefault();
      const workspace = useWorkspaceStore.getState();
      if (action === "lineEdit") workspace.startLineEdit();
      else if (action === "copyEdit") workspace.startCopyEdit();
      else workspace.openDevEdit();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [active]);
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
  const projectOpen = projectId !== null;
  const editorDocument = useOpenDocument();
  const workspace = useWorkspaceStore();
  const suggesting = useEditorStore((state) => state.editorMode === "suggesting");

  const screen = chooseScreen({
    showWelcome: workspace.showWelcome,
    signedIn: session.user !== null,
    guestMode: workspace.guestMode,
    sessionLoading: session.loading,
    projectOpen,
  });

  useShellWiring();
  useShellWindowEvents();
  useAiShortcuts(screen === "workspace");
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
        <SettingsModal
          isOpen={workspace.settingsOpen}
          onClose={workspace.closeSettings}
          demoPanel={<DemoSettingsPanel />}
        />
      </div>
    );
  }

  if (screen === "projects") {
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
        <SettingsModal
          isOpen={workspace.settingsOpen}
          onClose={workspace.closeSettings}
          demoPanel={<DemoSettingsPanel />}
        />
        <RecentProjectsDialog />
      </div>
    );
  }

  const { activeTab, focusMode } = workspace;
  return (
    <div
      className="flex h-full flex-col"
      data-screen="workspace"
      data-active-tab={activeTab}
      data-planning-view={workspace.activePlanningView}
      data-query-view={workspace.activeQueryView}
      data-publishing-view={workspace.activePublishingView}
      data-focus-mode={focusMode}
      data-line-edit-trigger={workspace.lineEditTrigger}
      data-copy-edit-trigger={workspace.copyEditTrigger}
      {...shellState}
    >
      {banners}
      <TopBar
        onProjects={() => void closeProject()}
        onDevEdit={workspace.openDevEdit}
        onCopyEdit={workspace.startCopyEdit}
        onLineEdit={workspace.startLineEdit}
        onVersions={() => workspace.openVersions(false)}
        onSettings={() => workspace.openSettings()}
        onTranslate={tabOpens("publishing") ? workspace.showTranslation : undefined}
      />
      <div className="flex min-h-0 flex-1">
        {!focusMode && (
          <Sidebar
            activeTab={activeTab}
            onTabChange={workspace.setTab}
            planningView={workspace.activePlanningView}
            onPlanningViewChange={workspace.setPlanningView}
            queryView={workspace.activeQueryView}
            onQueryViewChange={workspace.setQueryView}
            publishingView={workspace.activePublishingView}
            onPublishingViewChange={workspace.setPublishingView}
          />
        )}
        <main
          className="min-w-0 flex-1"
          data-tour={activeTab === "chapters" || activeTab === "search" ? "editor-area" : undefined}
        >
          {(activeTab === "chapters" || activeTab === "search") && (
            <EditorView
              projectOpen
              document={editorDocument}
              onSaved={() => refreshAfterSave(editorDocument)}
              onTitleSaved={() => void useProjectStore.getState().refreshChapters()}
              onClose={() => void useProjectStore.getState().setActiveChapter(null)}
              focusMode={focusMode}
              triggerLineEdit={workspace.lineEditTrigger}
              triggerCopyEdit={workspace.copyEditTrigger}
              onOpenSettings={() => workspace.openSettings("autocomplete")}
            />
          )}
          {activeTab === "planning" && projectId !== null && (
            <PlanningView view={workspace.activePlanningView} projectId={projectId} />
          )}
          {activeTab === "query" && projectId !== null && (
            <QueryHubView view={workspace.activeQueryView} projectId={projectId} />
          )}
          {activeTab === "publishing" && projectId !== null && (
            <PublishingView activeView={workspace.activePublishingView} projectId={projectId} />
          )}
        </main>
        {!focusMode && (
          <RightSidebar
            forceCollapsed={
              suggesting || (activeTab === "planning" && workspace.activePlanningView === "world")
            }
          />
        )}
      </div>
      <RecentProjectsDialog />
      <DevEditDialog open={workspace.devEditOpen} onClose={workspace.closeDevEdit} />
      <SettingsModal
        isOpen={workspace.settingsOpen}
        onClose={workspace.closeSettings}
        initialTab={workspace.settingsTab}
        demoPanel={<DemoSettingsPanel />}
      />
      <TourPrompt />
      <TourOverlay />
      <SaveFailedDialog />
      <VersionControlPanel
        isOpen={workspace.versionsOpen}
        onClose={workspace.closeVersions}
        startWithSnapshot={workspace.versionsSnapshot}
      />
      <BackupScheduler />
      {session.user?.isAdmin === true && <DemoOverlay />}
    </div>
  );
}
