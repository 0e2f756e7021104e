// SPDX-License-Identifier: MIT
// The demo novel: the writer's own story, else the chosen preset's as it ships. Only the demo's screens and
// its runner import this, so the presets' stories stay out of the first screen.

import type { StoryContent } from "@/records/storyContent";

import { useDemoStore, type DemoState } from "./demoStore";
import { demoPresets } from "./presets";

export function storyOf(state: Pick<DemoState, "storyContent" | "activePresetId">): StoryContent {
  if (state.storyContent !== null) return state.storyContent;
  const preset = demoPresets.find((entry) => entry.id === state.activePresetId) ?? demoPresets[0];
  if (!preset) throw new Error("No demo preset is defined");
  return preset.content;
}

/** The demo novel of the store's present state. */
export function currentStory(): StoryContent {
  return storyOf(useDemoStore.getState());
}

/** The demo novel, for a component that changes with it. */
export function useDemoStory(): StoryContent {
  return useDemoStore(storyOf);
}
