// SPDX-License-Identifier: MIT
// The publishing tab's main panel: the tool chosen in the sidebar, the cover designer for any other id.

import { useTranslation } from "react-i18next";

import { controlTitle } from "@/shell/pendingControls";
import { publishingTools } from "@/shell/sidebar/sidebarTables";

import { FormatManager } from "./FormatManager";
import { MetadataEditor } from "./MetadataEditor";

interface PublishingViewProps {
  projectId: string;
  activeView: string;
}

/** A tool whose screen is still to come: its name and that it is not available yet. */
function PendingTool({ id }: { id: string }) {
  const { t } = useTranslation();
  const tool = publishingTools.find((entry) => entry.id === id) ?? publishingTools[0];
  if (!tool) return null;
  const Icon = tool.icon;
  return (
    <div className="flex h-full flex-col items-center justify-center gap-2 text-muted-foreground">
      <Icon className="h-8 w-8" aria-hidden />
      <h2 className="text-base font-semibold text-foreground">{t(tool.title)}</h2>
      <p className="text-sm">{controlTitle(t(tool.text), false)}</p>
    </div>
  );
}

/** The view id shown for `activeView`: itself when it names a tool, else the cover designer. */
export function shownPublishingView(activeView: string): string {
  return publishingTools.some((tool) => tool.id === activeView) ? activeView : "cover-designer";
}

export function PublishingView({ projectId, activeView }: PublishingViewProps) {
  const view = shownPublishingView(activeView);
  let screen;
  if (view === "metadata") screen = <MetadataEditor key={projectId} projectId={projectId} />;
  else if (view === "format-manager") screen = <FormatManager />;
  else screen = <PendingTool id={view} />;
  return (
    <section data-testid="publishing-view" data-publishing-tool={view} className="h-full">
      {screen}
    </section>
  );
}
