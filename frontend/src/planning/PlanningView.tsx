// SPDX-License-Identifier: MIT
// The planning tab's main panel: the one view chosen in the sidebar, for the open project.

import type { ComponentType } from "react";
import { useTranslation } from "react-i18next";

import { PendingToolScreen } from "@/workspace/PendingToolScreen";
import { planningTools } from "@/workspace/sidebarTables";

import { CharacterDatabase } from "./characters/CharacterDatabase";
import { Corkboard } from "./corkboard/Corkboard";
import { MindMapView } from "./mindMap/MindMapView";
import { PlotForksView } from "./plotForks/PlotForksView";
import { MagicScaffold } from "./scaffold/MagicScaffold";
import { StoryStructure } from "./structure/StoryStructure";
import { TimelineView } from "./timeline/TimelineView";
import { WorldBuildingBoard } from "./worldBoard/WorldBuildingBoard";

interface PlanningViewProps {
  /** The sidebar's choice: one of the planning tools' ids, anything else chooses none. */
  view: string;
  projectId: string;
}

/** The tools' own screens by tool id; each is given the open project's id. */
const toolScreens: Partial<Record<string, ComponentType<{ projectId: string }>>> = {
  "magic-scaffold": MagicScaffold,
  corkboard: Corkboard,
  structure: StoryStructure,
  timeline: TimelineView,
  mindmap: MindMapView,
  plotforks: PlotForksView,
  world: WorldBuildingBoard,
  characters: CharacterDatabase,
};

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
      {Screen ? <Screen key={projectId} projectId={projectId} /> : <PendingToolScreen tool={tool} />}
    </section>
  );
}
