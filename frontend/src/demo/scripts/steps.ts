// SPDX-License-Identifier: MIT
// Small builders of demo steps shared by the scripts. Elements are named by their `data-demo-id`.

import type { AnnotationPosition, DemoStep } from "../types";
import type { StoryContent } from "@/records/storyContent";

/** The author name the publishing scripts type in. */
export const SAMPLE_AUTHOR = "Morgan Ellery";

export function navigate(tab: string, view: string | undefined, label: string): DemoStep {
  return view === undefined ? { type: "navigate", tab, label } : { type: "navigate", tab, view, label };
}

export function wait(ms: number): DemoStep {
  return { type: "wait", ms };
}

export function annotate(text: string, duration: number, position?: AnnotationPosition): DemoStep {
  return position === undefined
    ? { type: "annotation", text, duration }
    : { type: "annotation", text, position, duration };
}

export function click(selector: string, label?: string): DemoStep {
  return label === undefined ? { type: "click", selector } : { type: "click", selector, label };
}

export function typeInto(selector: string, text: string, label: string): DemoStep {
  return { type: "typeText", selector, text, label };
}

export function choose(selector: string, value: string, label: string): DemoStep {
  return { type: "selectOption", selector, value, label };
}

export function scroll(selector: string, scrollBy: number, duration: number): DemoStep {
  return { type: "scrollElement", selector, scrollBy, duration, label: "Scroll" };
}

/** The genre with its sub-genre, as a writer would type it into a form. */
export function fullGenre(story: StoryContent): string {
  return story.subGenre === "" ? story.genre : `${story.genre} / ${story.subGenre}`;
}
