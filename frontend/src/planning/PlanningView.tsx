// SPDX-License-Identifier: MIT
// The planning tab's main panel: the one view chosen in the sidebar, for the open project.

import { useTranslation } from "react-i18next";

import { controlTitle } from "@/shell/pendingControls";
import { planningTools } from "@/shell/sidebar/sidebarTables";

interface PlanningViewProps {
  /** The sidebar's choice: one of the planning tools' ids, anything else chooses none. */
  view: string;
  projectId: string;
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
  // The tools' own screens are still to come: each shows its name and that it is not available yet.
  const Icon = tool.icon;
  return (
    <section
      data-testid="planning-view"
      data-planning-tool={tool.id}
      data-project-id={projectId}
      className="flex h-full flex-col items-center justify-center gap-2 text-muted-foreground"
    >
      <Icon className="h-8 w-8" aria-hidden />
      <h2 className="text-base font-semibold text-foreground">{t(tool.title)}</h2>
      <p className="text-sm">{controlTitle(t(tool.text), false)}</p>
    </section>
  );
}
