// SPDX-License-Identifier: MIT
// The native menu's events and what each one does in the interface.

import { listen, type UnlistenFn } from "@/bridge";

import { windowEvents, type WindowEventDetailArgument, type WindowEventName } from "@/events/windowEvents";

export const MenuEvents = [
  "menu:new-project",
  "menu:open-project",
  "menu:open-recent",
  "menu:save",
  "menu:save-all",
  "menu:close-file",
  "menu:find",
  "menu:find-replace",
  "menu:find-in-project",
  "menu:check-manuscript",
  "menu:chapter-outline",
  "menu:split-chapter",
  "menu:merge-next-chapter",
  "menu:toggle-comments",
  "menu:focus-mode",
  "menu:zoom-in",
  "menu:zoom-out",
  "menu:reset-zoom",
  "menu:proofread-aloud",
  "menu:story-bible",
  "menu:character-database",
  "menu:timeline",
  "menu:world-building",
  "menu:query-hub",
  "menu:version-control",
  "menu:save-snapshot",
  "menu:documentation",
  "menu:check-updates",
] as const;

export type MenuEvent = (typeof MenuEvents)[number];

/** The events the shell answers; "menu:check-updates" belongs to the update notifier. */
export type ShellMenuEvent = Exclude<MenuEvent, "menu:check-updates">;

const ZOOM_STEP = 0.1;
const MIN_ZOOM = 0.5;

/** The body's page zoom, 1 when unset. */
export function pageZoom(): number {
  const zoom = Number.parseFloat(document.body.style.zoom);
  return Number.isFinite(zoom) ? zoom : 1;
}

export function setPageZoom(zoom: number): void {
  document.body.style.zoom = String(zoom);
}

/** Zoom steps: +0.1 without a ceiling, −0.1 not below 0.5, reset to 1. */
export function zoomAfter(event: "menu:zoom-in" | "menu:zoom-out" | "menu:reset-zoom", zoom: number): number {
  if (event === "menu:zoom-in") return zoom + ZOOM_STEP;
  if (event === "menu:zoom-out") return Math.max(MIN_ZOOM, zoom - ZOOM_STEP);
  return 1;
}

/** What the menu actions need of the shell. */
export interface MenuDeps {
  openProjectFolder: () => Promise<void>;
  openRecentProjects: () => Promise<void>;
  flushPendingSave: () => Promise<void>;
  toggleComments: () => void;
  showPlanning: (view?: string) => void;
  showQueryHub: () => void;
  openDocumentation: () => Promise<void>;
}

function windowEvent<N extends WindowEventName>(
  name: N,
  ...detail: WindowEventDetailArgument<N>
): () => void {
  return () => windowEvents.emit(name, ...detail);
}

function zoom(event: "menu:zoom-in" | "menu:zoom-out" | "menu:reset-zoom"): () => void {
  return () => setPageZoom(zoomAfter(event, pageZoom()));
}

/** One action per menu event the shell answers. */
export function menuActions(deps: MenuDeps): Record<ShellMenuEvent, () => void | Promise<void>> {
  return {
    "menu:new-project": windowEvent("show-new-project"),
    "menu:open-project": deps.openProjectFolder,
    "menu:open-recent": deps.openRecentProjects,
    "menu:save": deps.flushPendingSave,
    "menu:save-all": deps.flushPendingSave,
    "menu:close-file": windowEvent("editor:close-file"),
    "menu:find": windowEvent("editor:find"),
    "menu:find-replace": windowEvent("editor:find-replace"),
    "menu:find-in-project": windowEvent("editor:find-in-project"),
    "menu:check-manuscript": windowEvent("editor:check-manuscript"),
    "menu:chapter-outline": windowEvent("editor:chapter-outline"),
    "menu:split-chapter": windowEvent("editor:split-chapter"),
    "menu:merge-next-chapter": windowEvent("editor:merge-next-chapter"),
    "menu:toggle-comments": deps.toggleComments,
    "menu:focus-mode": windowEvent("editor:focus-mode-toggle"),
    "menu:proofread-aloud": windowEvent("editor:proofread-aloud"),
    "menu:zoom-in": zoom("menu:zoom-in"),
    "menu:zoom-out": zoom("menu:zoom-out"),
    "menu:reset-zoom": zoom("menu:reset-zoom"),
    "menu:story-bible": () => deps.showPlanning(),
    "menu:character-database": () => deps.showPlanning("characters"),
    "menu:timeline": () => deps.showPlanning("timeline"),
    "menu:world-building": () => deps.showPlanning("world"),
    "menu:query-hub": deps.showQueryHub,
    "menu:save-snapshot": windowEvent("show-version-control", { snapshot: true }),
    "menu:version-control": windowEvent("show-version-control"),
    "menu:documentation": deps.openDocumentation,
  };
}

/**
 * Registers one listener per action, one after another. `isDisposed` tells when the shell went away
 * meanwhile: a listener registered after that is removed at once. Resolves with the removers.
 */
export async function registerMenuListeners(
  actions: Record<string, () => void | Promise<void>>,
  isDisposed: () => boolean,
): Promise<UnlistenFn[]> {
  const removers: UnlistenFn[] = [];
  for (const [name, action] of Object.entries(actions)) {
    const unlisten = await listen(name, () => {
      void Promise.resolve()
        .then(action)
        .catch((error: unknown) => console.error(`Menu action ${name} failed:`, error));
    });
    if (isDisposed()) {
      unlisten();
    } else {
      removers.push(unlisten);
    }
  }
  return removers;
}
