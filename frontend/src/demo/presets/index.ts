// SPDX-License-Identifier: MIT
// The demo novels with their stories, in the catalogue's order.

import type { StoryContent } from "@/records/storyContent";

import type { DemoPreset } from "../types";
import { presetCatalogue, type PresetId } from "./catalogue";
import { gatsby } from "./gatsby";
import { lighthouseKeeper } from "./lighthouseKeeper";

const stories: Readonly<Record<PresetId, StoryContent>> = { "lighthouse-keeper": lighthouseKeeper, gatsby };

export const demoPresets: readonly DemoPreset[] = presetCatalogue.map((entry) => ({
  ...entry,
  content: stories[entry.id],
}));
