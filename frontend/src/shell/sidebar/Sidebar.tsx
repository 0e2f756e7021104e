// SPDX-License-Identifier: MIT
// The workspace's left sidebar: an icon bar of five tabs and the panel of the current one, resizable by
// its right edge and collapsible to a narrow strip. The tab and the chosen tool views come from the shell.

import { PanelLeftClose, PanelLeftOpen } from "lucide-react";
import { useEffect, useRef, useState, type MouseEvent as ReactMouseEvent } from "react";
import { useTranslation } from "react-i18next";

import { useProjectStore } from "@/stores/projectStore";
import type { WorkspaceTab } from "@/stores/workspaceStore";

import { controlTitle, DISABLED_CONTROL } from "@/workspace/pendingControls";
import { ChaptersPanel } from "./ChaptersPanel";
import { SearchPanel, useManuscriptSearch } from "./SearchPanel";
import { planningTools, publishingTools, queryTools, sidebarTabs } from "@/workspace/sidebarTables";
import { ToolPanel } from "./ToolPanel";

export const INITIAL_PANEL_WIDTH = 256;
export const MIN_PANEL_WIDTH = 200;
export const MAX_PANEL_WIDTH = 500;

/** The panel follows the pointer only while the width it gives lies within 200 to 500 pixels. */
export function resizedWidth(current: number, candidate: number): number {
  return candidate >= MIN_PANEL_WIDTH && candidate <= MAX_PANEL_WIDTH ? candidate : current;
}

export interface SidebarProps {
  activeTab: WorkspaceTab;
  onTabChange: (tab: WorkspaceTab) => void;
  planningView: string;
  onPlanningViewChange: (view: string) => void;
  queryView: string;
  onQueryViewChange: (view: string) => void;
  publishingView: string;
  onPublishingViewChange: (view: string) => void;
}

/** The right-edge drag handle: while the button is held the width follows the pointer. */
function useResizablePanel() {
  const [width, setWidth] = useState(INITIAL_PANEL_WIDTH);
  const panel = useRef<HTMLDivElement>(null);
  const [dragging, setDragging] = useState(false);

  useEffect(() => {
    if (!dragging) return;
    const move = (event: MouseEvent) => {
      const left = panel.current?.getBoundingClientRect().left ?? 0;
      setWidth((current) => resizedWidth(current, event.clientX - left));
    };
    const release = () => setDragging(false);
    window.addEventListener("mousemove", move);
    window.addEventListener("mouseup", release);
    return () => {
      window.removeEventListener("mousemove", move);
      window.removeEventListener("mouseup", release);
    };
  }, [dragging]);

  const startDrag = (event: ReactMouseEvent) => {
    event.preventDefault();
    setDragging(true);
  };
  return { width, panel, startDrag };
}

export function Sidebar(props: SidebarProps) {
  const { t } = useTranslation();
  const project = useProjectStore((state) => state.currentProject);
  const [collapsed, setCollapsed] = useState(false);
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(new Set());
  const search = useManuscriptSearch();
  const { width, panel, startDrag } = useResizablePanel();

  if (collapsed) {
    return (
      <aside
        className="flex w-10 shrink-0 flex-col items-center border-r bg-muted/30 py-2"
        data-testid="sidebar"
      >
        <button
          type="button"
          title={t("sidebar.expand")}
          aria-label={t("sidebar.expand")}
          className="rounded p-1.5 hover:bg-accent"
          onClick={() => setCollapsed(false)}
        >
          <PanelLeftOpen className="h-4 w-4" aria-hidden />
        </button>
      </aside>
    );
  }

  const toggleExpanded = (chapterId: string) =>
    setExpanded((current) => {
      const next = new Set(current);
      if (!next.delete(chapterId)) next.add(chapterId);
      return next;
    });

  let content;
  if (!project) {
    content = <p className="p-4 text-sm text-muted-foreground">{t("sidebar.noProject")}</p>;
  } else if (props.activeTab === "chapters") {
    content = <ChaptersPanel project={project} expanded={expanded} onToggleExpanded={toggleExpanded} />;
  } else if (props.activeTab === "search") {
    content = <SearchPanel search={search} />;
  } else if (props.activeTab === "planning") {
    content = (
      <ToolPanel
        title={t("sidebar.planning")}
        tools={planningTools}
        chosen={props.planningView}
        onChoose={props.onPlanningViewChange}
      />
    );
  } else if (props.activeTab === "query") {
    content = (
      <ToolPanel
        title={t("sidebar.query")}
        tools={queryTools}
        chosen={props.queryView}
        onChoose={props.onQueryViewChange}
      />
    );
  } else {
    content = (
      <ToolPanel
        title={t("sidebar.publishing")}
        tools={publishingTools}
        chosen={props.publishingView}
        onChoose={props.onPublishingViewChange}
      />
    );
  }

  return (
    <aside className="flex shrink-0 border-r bg-muted/30" data-testid="sidebar">
      <nav className="flex w-12 flex-col items-center gap-1 border-r py-2" data-tour="sidebar-icon-bar">
        {sidebarTabs.map(({ id, title, icon: Icon, pending }) => (
          <button
            key={id}
            type="button"
            title={controlTitle(t(title), !pending)}
            aria-label={t(title)}
            aria-pressed={props.activeTab === id}
            disabled={pending}
            data-tab={id}
            className={`relative rounded p-2 hover:bg-accent ${DISABLED_CONTROL} ${props.activeTab === id ? "text-primary" : ""}`}
            onClick={() => props.onTabChange(id)}
          >
            {props.activeTab === id && (
              <span className="absolute -left-1 top-1 bottom-1 w-0.5 rounded bg-primary" aria-hidden />
            )}
            <Icon className="h-5 w-5" aria-hidden />
          </button>
        ))}
        <button
          type="button"
          title={t("sidebar.collapse")}
          aria-label={t("sidebar.collapse")}
          className="mt-auto rounded p-2 hover:bg-accent"
          onClick={() => setCollapsed(true)}
        >
          <PanelLeftClose className="h-4 w-4" aria-hidden />
        </button>
      </nav>
      <div ref={panel} className="relative flex min-h-0 flex-col" style={{ width }} data-panel-width={width}>
        {content}
        <div
          role="separator"
          aria-orientation="vertical"
          aria-label={t("sidebar.resize")}
          className="absolute right-0 top-0 h-full w-1 cursor-col-resize hover:bg-primary/40"
          onMouseDown={startDrag}
        />
      </div>
    </aside>
  );
}
