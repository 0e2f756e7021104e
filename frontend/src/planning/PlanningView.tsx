// SPDX-License-Identifier: MIT
// The planning tab's main panel: the one view chosen in the sidebar, for the open project.

import type { ComponentType } from "react";
import { useTranslation } from "react-i18next";

import { controlTitle } from "@/shell/pendingControls";
import { planningTools, type Tool } from "@/shell/sidebar/sidebarTables";

import { Corkboard } from "./corkboard/Corkboard";
import { MindMapView } from "./mindMap/MindMapView";
import { PlotForksView } from "./plotForks/PlotForksView";
import { StoryStructure } from "./structure/StoryStructure";
import { TimelineView } from "./timeline/TimelineView";

interface PlanningViewProps {
  /** The sidebar's choice: one of the planning tools' ids, anything else chooses none. */
  view: string;
  projectId: string;
}

/** The tools' own screens by tool id; each is given the open project's id. */
const toolScreens: Partial<Record<string, ComponentType<{ projectId: string }>>> = {
  corkboard: Corkboard,
  structure: StoryStructure,
  timeline: TimelineView,
  mindmap: MindMapView,
  plotforks: PlotForksView,
};

/** A tool whose screen is still to come: its name and that it is not available yet. */
function PendingTool({ tool }: { tool: Tool }) {
  const { t } = useTranslation();
  const Icon = tool.icon;
  return (
    <div className="flex h-full flex-col items-center justify-center gap-2 text-muted-foreground">
      <Icon className="h-8 w-8" aria-hidden />
      <h2 className="text-base font-semibold text-foreground">{t(tool.title)}</h2>
      <p className="text-sm">{controlTitle(t(tool.text), false)}</p>
    </div>
  );
}

export function PlanningView({ view, projectId }: PlanningViewProps) {
  const { t } = useTranslation();
  const tool = planningTools.find((entry) => entry.id === view);
  if (!tool) {
    return (
      <div data-testid="planning-view" className="flex h-full items-center justify-center">
        <p className="text-sm text-muted-foreground">{t("planning.selectTool")}</p>
      </div>
    );
  }
  const Screen = toolScreens[tool.id];
  return (
    <section
      data-testid="planning-view"
      data-planning-tool={tool.id}
      data-project-id={projectId}
      className="h-full"
    >
      {/* Another project starts the screen afresh: no selection or open box of the last one stays. */}
      {Screen ? <Screen key={projectId} projectId={projectId} /> : <PendingTool tool={tool} />}
    </section>
  );
}
