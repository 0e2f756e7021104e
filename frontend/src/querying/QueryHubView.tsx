// SPDX-License-Identifier: MIT
// The query tab's main panel: the querying tool chosen in the sidebar, for the open project.

import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";

import { queryTools } from "@/workspace/sidebarTables";

import { AbTestingView } from "./AbTestingView";
import { CompTitleFinder } from "./CompTitleFinder";
import { PitchGenerator } from "./PitchGenerator";
import { QueryLetterBuilder } from "./QueryLetterBuilder";
import { QueryTracker } from "./QueryTracker";
import { ResponseAnalyzer } from "./ResponseAnalyzer";
import { SynopsisGenerator } from "./SynopsisGenerator";

interface QueryHubViewProps {
  /** The active query view: one of the query tools' ids, anything else chooses none. */
  view: string;
  projectId: string;
}

/** The tools' screens by view id; each is mounted afresh for another project. */
const screens: Record<string, (props: { projectId: string }) => ReactNode> = {
  "query-letter": QueryLetterBuilder,
  synopsis: SynopsisGenerator,
  pitch: PitchGenerator,
  "comp-titles": CompTitleFinder,
  tracker: QueryTracker,
  "response-analyzer": ResponseAnalyzer,
  "ab-testing": AbTestingView,
};

function ToolScreen({ view, projectId }: QueryHubViewProps) {
  const Screen = screens[view];
  return Screen ? <Screen key={projectId} projectId={projectId} /> : null;
}

export function QueryHubView({ view, projectId }: QueryHubViewProps) {
  const { t } = useTranslation();
  if (!queryTools.some((tool) => tool.id === view)) {
    return (
      <div data-testid="query-hub" className="flex h-full items-center justify-center">
        <p className="text-sm text-muted-foreground">{t("querying.selectTool")}</p>
      </div>
    );
  }
  return (
    <section data-testid="query-hub" data-query-tool={view} className="h-full">
      <ToolScreen view={view} projectId={projectId} />
    </section>
  );
}
