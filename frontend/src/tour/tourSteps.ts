// SPDX-License-Identifier: MIT
// The guided tour's steps and the search for the next step whose anchor is on the page.

export type CardPosition = "top" | "bottom" | "left" | "right";

export interface TourStep {
  id: string;
  /** The data-tour value of the element the step points at; null for a centred step. */
  anchor: string | null;
  titleKey: string;
  textKey: string;
  position: CardPosition;
}

function step(id: string, anchor: string | null, name: string, position: CardPosition): TourStep {
  return { id, anchor, titleKey: `tour.${name}Title`, textKey: `tour.${name}Description`, position };
}

export const TourSteps: readonly TourStep[] = [
  step("welcome", null, "welcome", "bottom"),
  step("sidebar-icon-bar", "sidebar-icon-bar", "sidebar", "right"),
  step("top-bar-tools", "top-bar-tools", "aiTools", "bottom"),
  step("editor-area", "editor-area", "editor", "bottom"),
  step("editor-toolbar", "editor-toolbar", "toolbar", "bottom"),
  step("mode-selector", "mode-selector", "modes", "bottom"),
  step("right-sidebar", "right-sidebar", "rightSidebar", "left"),
  step("story-bible", "story-bible", "storyBible", "left"),
  step("author-blueprint", "author-blueprint", "authorBlueprint", "left"),
  step("finish", null, "finish", "bottom"),
];

export const TOUR_COMPLETED_KEY = "vorlith-tour-completed";
export const TOUR_DISMISSED_KEY = "vorlith-tour-dismissed-session";

/** The element a step points at, or null when it has none or it is not on the page. */
export function findAnchor(step: TourStep): Element | null {
  return step.anchor ? document.querySelector(`[data-tour="${step.anchor}"]`) : null;
}

function usable(step: TourStep): boolean {
  return step.anchor === null || findAnchor(step) !== null;
}

/** The first usable step from `from` in the given direction, or -1. */
export function searchStep(from: number, direction: 1 | -1, steps: readonly TourStep[] = TourSteps): number {
  for (let index = from; index >= 0 && index < steps.length; index += direction) {
    const candidate = steps[index];
    if (candidate && usable(candidate)) {
      return index;
    }
  }
  return -1;
}

export function markTourCompleted(): void {
  try {
    window.localStorage.setItem(TOUR_COMPLETED_KEY, "true");
  } catch {
    // Without storage the tour may be offered again next time.
  }
}

export function markTourDismissedForSession(): void {
  try {
    window.sessionStorage.setItem(TOUR_DISMISSED_KEY, "true");
  } catch {
    // Without storage the prompt may come back in this run.
  }
}

/** Forgets that the tour was settled, so that it may be offered and run again. */
export function clearTourFlags(): void {
  try {
    window.localStorage.removeItem(TOUR_COMPLETED_KEY);
    window.sessionStorage.removeItem(TOUR_DISMISSED_KEY);
  } catch {
    // Without storage there are no flags to clear.
  }
}

/** True when the tour was finished, skipped or refused, or put off for this run. */
export function tourSettled(): boolean {
  try {
    return (
      window.localStorage.getItem(TOUR_COMPLETED_KEY) === "true" ||
      window.sessionStorage.getItem(TOUR_DISMISSED_KEY) === "true"
    );
  } catch {
    return false;
  }
}
