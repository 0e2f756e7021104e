// SPDX-License-Identifier: MIT
// The tool screens, the settings window and the sync conflicts, each a chunk of its own that loads when it is
// first shown.

import { Loader2 } from "lucide-react";
import { lazy, Suspense, useState, type ComponentType } from "react";

import { useCloudSyncStore } from "@/cloud/cloudSyncStore";
import type { SettingsModalProps } from "@/settings/SettingsModal";

/** A component that `load` resolves to, for React.lazy, which takes a module's default export. */
function lazyComponent<Props extends object>(load: () => Promise<ComponentType<Props>>) {
  return lazy(async () => ({ default: await load() }));
}

export const PlanningView = lazyComponent(async () => (await import("@/planning/PlanningView")).PlanningView);
export const QueryHubView = lazyComponent(async () => (await import("@/querying/QueryHubView")).QueryHubView);
export const PublishingView = lazyComponent(
  async () => (await import("@/publishing/PublishingView")).PublishingView,
);
const SettingsModal = lazyComponent(async () => (await import("@/settings/SettingsModal")).SettingsModal);
const ConflictDialog = lazyComponent(async () => (await import("@/cloud/ConflictDialog")).ConflictDialog);
const DemoSettingsPanel = lazyComponent(
  async () => (await import("@/demo/settings/DemoSettingsPanel")).DemoSettingsPanel,
);

/** What a screen shows while its chunk loads. */
export function ScreenLoading() {
  return (
    <div className="flex h-full items-center justify-center" aria-busy="true" data-loading="screen">
      <Loader2 className="h-6 w-6 animate-spin text-muted-foreground" aria-hidden />
    </div>
  );
}

/**
 * The settings window with the demo's panel. It loads when first opened and stays mounted from then on, so its
 * state lives on while it is closed.
 */
export function SettingsWindow(props: Omit<SettingsModalProps, "demoPanel">) {
  const [opened, setOpened] = useState(props.isOpen);
  if (props.isOpen && !opened) setOpened(true);
  if (!opened) return null;
  return (
    <Suspense fallback={null}>
      <SettingsModal
        {...props}
        demoPanel={
          <Suspense fallback={<ScreenLoading />}>
            <DemoSettingsPanel />
          </Suspense>
        }
      />
    </Suspense>
  );
}

/** The dialog of the conflicts a sync left, while there are any. */
export function SyncConflicts() {
  const open = useCloudSyncStore((state) => state.conflicts.length > 0);
  if (!open) return null;
  return (
    <Suspense fallback={null}>
      <ConflictDialog />
    </Suspense>
  );
}
