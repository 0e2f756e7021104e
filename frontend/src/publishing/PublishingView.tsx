// SPDX-License-Identifier: MIT
// The publishing tab's main panel: the tool chosen in the sidebar, the cover designer for any other id.

import { publishingTools } from "@/workspace/sidebarTables";

import { AudiobookStudio } from "./audio/AudiobookStudio";
import { ReadAloudView } from "./audio/ReadAloudView";
import { CoverDesigner } from "./cover/CoverDesigner";
import { FormatManager } from "./FormatManager";
import { IsbnManager } from "./isbn/IsbnManager";
import { MetadataEditor } from "./MetadataEditor";
import { PricingCalculator } from "./pricing/PricingCalculator";
import { BookTrailerView } from "./trailer/BookTrailerView";
import { TranslationView } from "./translation/TranslationView";

interface PublishingViewProps {
  projectId: string;
  activeView: string;
}

/** The view id shown for `activeView`: itself when it names a tool, else the cover designer. */
export function shownPublishingView(activeView: string): string {
  return publishingTools.some((tool) => tool.id === activeView) ? activeView : "cover-designer";
}

export function PublishingView({ projectId, activeView }: PublishingViewProps) {
  const view = shownPublishingView(activeView);
  let screen;
  if (view === "cover-designer") screen = <CoverDesigner key={projectId} />;
  else if (view === "metadata") screen = <MetadataEditor key={projectId} projectId={projectId} />;
  else if (view === "format-manager") screen = <FormatManager />;
  else if (view === "read-aloud") screen = <ReadAloudView />;
  else if (view === "audiobook-studio") screen = <AudiobookStudio />;
  else if (view === "isbn") screen = <IsbnManager projectId={projectId} />;
  else if (view === "pricing") screen = <PricingCalculator />;
  else if (view === "translation") screen = <TranslationView />;
  else screen = <BookTrailerView />;
  return (
    <section data-testid="publishing-view" data-publishing-tool={view} className="h-full">
      {screen}
    </section>
  );
}
