// SPDX-License-Identifier: MIT
// The interface's root screen: chooses the welcome screen, the project screen or the workspace, and wires
// the native menu, the window events, the keys and the tour.

import { Settings } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";

import type { RecentProject } from "@/api/records";
import { AccountDialogs } from "@/auth/AccountDialogs";
import { GuestBanner, SessionBanner } from "@/auth/Banners";
import { useSessionStore } from "@/auth/session";
import { dialog, invoke, opener } from "@/bridge";
import i18n from "@/i18n";
import { useDemoStore } from "@/stores/demoStore";
import { useEditorStore } from "@/stores/editorStore";
import { useProjectStore } from "@/stores/projectStore";
import { applyTheme, useThemeStore } from "@/stores/themeStore";
import { EditorView } from "@/editor/EditorView";
import { SaveFailedDialog } from "@/editor/SaveFailedDialog";

import { installCloseProtocol } from "./closeProtocol";
import { menuActions, registerMenuListeners, type MenuDeps } from "./menuEvents";
import { refreshAfterSave, useOpenDocument } from "./openDocument";
import { applyProjectLanguage } from "./projectLanguage";
import { ProjectView } from "./projects/ProjectView";
import { RecentProjectsDialog } from "./projects/RecentProjectsDialog";
import { controlTitle, DISABLED_CONTROL } from "./pendingControls";
import { chooseScreen, type WorkspaceTab } from "./screenChoice";
import { focusInsideWritingArea, shortcutFor } from "./shortcuts";
import { Sidebar } from "./sidebar/Sidebar";
import { tabOpens } from "./sidebar/sidebarTables";
import { TopBar } from "./TopBar";
import { useTour } from "./tour/TourProvider";
import { TourOverlay } from "./tour/TourOverlay";
import { TourPrompt } from "./tour/TourPrompt";
import { WelcomeScreen } from "./WelcomeScreen";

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

function storedUserId(): string {
  try {
    return window.localStorage.getItem("user_id") ?? "guest";
  } catch {
    return "guest";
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

export function AppShell() {
  const { t } = useTranslation();
  const session = useSessionStore();
  const currentProject = useProjectStore((state) => state.currentProject);
  const editorDocument = useOpenDocument();
  const tour = useTour();
  const { requestPrompt } = tour;

  const [showWelcome, setShowWelcome] = useState(true);
  const [guestMode, setGuestMode] = useState(false);
  const [authDialogOpen, setAuthDialogOpen] = useState(false);
  const [verifyToken, setVerifyToken] = useState<string | null>(() => takeAddressTokens().verify);
  const [resetToken, setResetToken] = useState<string | null>(() => takeAddressTokens().reset);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [settingsTab, setSettingsTab] = useState("general");
  const [versionsOpen, setVersionsOpen] = useState(false);
  const [versionsSnapshot, setVersionsSnapshot] = useState(false);
  const [devEditOpen, setDevEditOpen] = useState(false);
  const [lineEditTrigger, setLineEditTrigger] = useState(0);
  const [copyEditTrigger, setCopyEditTrigger] = useState(0);
  const [activeTab, setActiveTab] = useState<WorkspaceTab>("chapters");
  const [activePlanningView, setActivePlanningView] = useState("magic-scaffold");
  const [activeQueryView, setActiveQueryView] = useState("query-letter");
  const [activePublishingView, setActivePublishingView] = useState("cover-designer");
  const [focusMode, setFocusMode] = useState(false);

  const screen = chooseScreen({
    showWelcome,
    signedIn: session.user !== null,
    guestMode,
    sessionLoading: session.loading,
    projectOpen: currentProject !== null,
  });

  const openLineEdit = useCallback(() => setLineEditTrigger((count) => count + 1), []);
  const openCopyEdit = useCallback(() => setCopyEditTrigger((count) => count + 1), []);
  const openDevEdit = useCallback(() => setDevEditOpen(true), []);
  const closeSettings = useCallback(() => {
    setSettingsOpen(false);
    setSettingsTab("general");
  }, []);

  // The theme class follows later changes of the stored theme; the first one was applied before render.
  useEffect(
    () =>
      useThemeStore.subscribe((state, previous) => {
        if (state.currentTheme !== previous.currentTheme) applyTheme(state.currentTheme);
      }),
    [],
  );

  // Native menu, close protocol and navigation callbacks, registered once at mount.
  useEffect(() => {
    let disposed = false;
    const deps: MenuDeps = {
      openProjectFolder: async () => {
        const folder = await dialog.open({ directory: true, multiple: false, title: "Open Project" });
        if (typeof folder !== "string") return;
        try {
          await useProjectStore.getState().loadProject(folder);
        } catch (error) {
          console.error("Failed to open project:", error);
        }
      },
      openRecentProjects: async () => {
        try {
          const list = (await invoke("get_recent_projects", { userId: storedUserId() })) as RecentProject[];
          window.dispatchEvent(new CustomEvent("show-recent-projects", { detail: list }));
        } catch (error) {
          console.error("Failed to get recent projects:", error);
        }
      },
      flushPendingSave: () => useEditorStore.getState().flushPendingSave(),
      toggleComments: () => {
        const editor = useEditorStore.getState();
        editor.setEditorMode(editor.editorMode === "suggesting" ? "editing" : "suggesting");
      },
      showPlanning: (view) => {
        if (!tabOpens("planning")) return;
        setActiveTab("planning");
        if (view) setActivePlanningView(view);
      },
      showQueryHub: () => {
        if (tabOpens("query")) setActiveTab("query");
      },
      openDocumentation,
    };
    const removers: (() => void)[] = [];
    registerMenuListeners(menuActions(deps), () => disposed)
      .then((list) => (disposed ? list.forEach((remove) => remove()) : removers.push(...list)))
      .catch((error: unknown) => console.error("Failed to register menu listeners:", error));
    installCloseProtocol()
      .then((unlisten) => (disposed ? unlisten() : removers.push(unlisten)))
      .catch((error: unknown) => console.error("Failed to install the close protocol:", error));
    useDemoStore.getState().setNavCallbacks({
      setTab: (tab) => setActiveTab(tab as WorkspaceTab),
      setPlanningView: setActivePlanningView,
      setQueryView: setActiveQueryView,
      setPublishingView: setActivePublishingView,
      closeSettings,
      openDevEdit,
      openLineEdit,
      openCopyEdit,
    });
    return () => {
      disposed = true;
      removers.forEach((remove) => remove());
      useDemoStore.getState().setNavCallbacks(null);
    };
  }, [closeSettings, openDevEdit, openLineEdit, openCopyEdit]);

  // Window events from other screens.
  useEffect(() => {
    const onFocusToggle = () => setFocusMode((on) => !on);
    const onVerify = (event: Event) => setVerifyToken(String((event as CustomEvent).detail));
    const onReset = (event: Event) => setResetToken(String((event as CustomEvent).detail));
    const onVersions = (event: Event) => {
      const detail = (event as CustomEvent<{ snapshot?: boolean } | undefined>).detail;
      setVersionsSnapshot(detail?.snapshot === true);
      setVersionsOpen(true);
    };
    window.addEventListener("editor:focus-mode-toggle", onFocusToggle);
    window.addEventListener("deeplink:verify-email", onVerify);
    window.addEventListener("deeplink:reset-password", onReset);
    window.addEventListener("show-version-control", onVersions);
    return () => {
      window.removeEventListener("editor:focus-mode-toggle", onFocusToggle);
      window.removeEventListener("deeplink:verify-email", onVerify);
      window.removeEventListener("deeplink:reset-password", onReset);
      window.removeEventListener("show-version-control", onVersions);
    };
  }, []);

  // The AI shortcuts, while the workspace is shown.
  useEffect(() => {
    if (screen !== "workspace") return;
    const onKey = (event: KeyboardEvent) => {
      const action = shortcutFor(event, focusInsideWritingArea());
      if (!action) return;
      event.preventDefault();
      if (action === "lineEdit") openLineEdit();
      else if (action === "copyEdit") openCopyEdit();
      else openDevEdit();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [screen, openLineEdit, openCopyEdit, openDevEdit]);

  // A newly opened project: its language preference and, half a second later, the tour prompt.
  useEffect(() => {
    if (!currentProject) return;
    void applyProjectLanguage(currentProject, i18n);
    const timer = window.setTimeout(requestPrompt, TOUR_TRIGGER_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [currentProject, requestPrompt]);

  const closeProject = async () => {
    if (await useEditorStore.getState().confirmAndFlush()) {
      useProjectStore.getState().resetProject();
    }
  };

  const shellState = {
    "data-session": session.loading ? "loading" : session.user ? "signed-in" : "signed-out",
    "data-auth-dialog": authDialogOpen,
    "data-settings": settingsOpen ? settingsTab : undefined,
    "data-versions": versionsOpen ? (versionsSnapshot ? "snapshot" : "open") : undefined,
    "data-dev-edit": devEditOpen,
    "data-verify-dialog": verifyToken !== null,
    "data-reset-dialog": resetToken !== null,
  };

  const accountDialogs = (
    <AccountDialogs
      signInOpen={authDialogOpen}
      verifyToken={verifyToken}
      resetToken={resetToken}
      onSignInClose={() => setAuthDialogOpen(false)}
      onSignedIn={() => {
        setAuthDialogOpen(false);
        setShowWelcome(false);
        setGuestMode(false);
      }}
      onVerifyClose={() => setVerifyToken(null)}
      onResetClose={() => setResetToken(null)}
      onResetDone={() => {
        setResetToken(null);
        setAuthDialogOpen(true);
      }}
    />
  );
  const banners = (
    <>
      <SessionBanner />
      {guestMode && <GuestBanner onCreateAccount={() => setAuthDialogOpen(true)} />}
    </>
  );

  if (screen === "welcome") {
    return (
      <div className="h-full" {...shellState}>
        <WelcomeScreen
          onGetStarted={() => setAuthDialogOpen(true)}
          onContinueAsGuest={() => {
            setGuestMode(true);
            setShowWelcome(false);
          }}
        />
        {accountDialogs}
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
            title={controlTitle(t("common.settings"), false)}
            aria-label={t("common.settings")}
            disabled
            className={`absolute right-4 top-4 z-20 rounded-md p-2 text-white hover:bg-white/10 ${DISABLED_CONTROL}`}
          >
            <Settings className="h-5 w-5" aria-hidden />
          </button>
        </div>
        {accountDialogs}
        <RecentProjectsDialog />
      </div>
    );
  }

  return (
    <div
      className="flex h-full flex-col"
      data-screen="workspace"
      data-active-tab={activeTab}
      data-planning-view={activePlanningView}
      data-query-view={activeQueryView}
      data-publishing-view={activePublishingView}
      data-focus-mode={focusMode}
      data-line-edit-trigger={lineEditTrigger}
      data-copy-edit-trigger={copyEditTrigger}
      {...shellState}
    >
      {banners}
      <TopBar
        onProjects={() => void closeProject()}
        onTranslate={
          tabOpens("publishing")
            ? () => {
                setActiveTab("publishing");
                setActivePublishingView("translation");
              }
            : undefined
        }
      />
      <div className="flex min-h-0 flex-1">
        {!focusMode && (
          <Sidebar
            activeTab={activeTab}
            onTabChange={setActiveTab}
            planningView={activePlanningView}
            onPlanningViewChange={setActivePlanningView}
            queryView={activeQueryView}
            onQueryViewChange={setActiveQueryView}
            publishingView={activePublishingView}
            onPublishingViewChange={setActivePublishingView}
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
            />
          )}
        </main>
      </div>
      {accountDialogs}
      <RecentProjectsDialog />
      <TourPrompt />
      <TourOverlay />
      <SaveFailedDialog />
    </div>
  );
}
