// SPDX-License-Identifier: MIT
// The workspace of an open project: the top bar, the sidebar, the editor or the tool screen of the chosen
// tab, the chat panel and the workspace's dialogs. A chunk of its own, loaded when a project first opens.

import { Suspense, useEffect, type ReactNode } from "react";

import { useEditorStore } from "@/stores/editorStore";
import { useProjectStore } from "@/stores/projectStore";
import { useWorkspaceStore } from "@/stores/workspaceStore";
import { EditorView } from "@/editor/EditorView";
import { SaveFailedDialog } from "@/editor/SaveFailedDialog";
import { RightSidebar } from "@/chat/RightSidebar";
import { DevEditDialog } from "@/devEdit/DevEditDialog";
import { BackupScheduler } from "@/backups/BackupScheduler";
import { DemoOverlay } from "@/demo/DemoOverlay";
import { VersionControlPanel } from "@/versions/VersionControlPanel";
import { tabOpens } from "@/workspace/sidebarTables";
import { TourOverlay } from "@/tour/TourOverlay";
import { TourPrompt } from "@/tour/TourPrompt";

import { PlanningView, PublishingView, QueryHubView, ScreenLoading, SettingsWindow } from "./lazyScreens";
import { refreshAfterSave, useOpenDocument } from "./openDocument";
import { RecentProjectsDialog } from "./projects/RecentProjectsDialog";
import { focusInsideWritingArea, shortcutFor } from "./shortcuts";
import { Sidebar } from "./sidebar/Sidebar";
import { TopBar } from "./TopBar";

async function closeProject(): Promise<void> {
  if (await useEditorStore.getState().confirmAndFlush()) {
    useProjectStore.getState().resetProject();
  }
}

/** The AI shortcuts, while the workspace is shown. */
function useAiShortcuts(): void {
  useEffect(() => {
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
  }, []);
}

/** The main area: the editor for the chapter and search tabs, else the tab's tool screen. */
function MainArea({ projectId }: { projectId: string }) {
  const workspace = useWorkspaceStore();
  const editorDocument = useOpenDocument();
  const { activeTab, focusMode } = workspace;
  return (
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
      <Suspense fallback={<ScreenLoading />}>
        {activeTab === "planning" && (
          <PlanningView view={workspace.activePlanningView} projectId={projectId} />
        )}
        {activeTab === "query" && <QueryHubView view={workspace.activeQueryView} projectId={projectId} />}
        {activeTab === "publishing" && (
          <PublishingView activeView={workspace.activePublishingView} projectId={projectId} />
        )}
      </Suspense>
    </main>
  );
}

export interface WorkspaceProps {
  projectId: string;
  /** The shell's state as data attributes of the workspace's root. */
  shellState: Record<string, string | boolean | undefined>;
  banners: ReactNode;
  adminSignedIn: boolean;
}

export function Workspace({ projectId, shellState, banners, adminSignedIn }: WorkspaceProps) {
  const workspace = useWorkspaceStore();
  const suggesting = useEditorStore((state) => state.editorMode === "suggesting");
  useAiShortcuts();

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
        <MainArea projectId={projectId} />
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
      <SettingsWindow
        isOpen={workspace.settingsOpen}
        onClose={workspace.closeSettings}
        initialTab={workspace.settingsTab}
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
      {adminSignedIn && <DemoOverlay />}
    </div>
  );
}
