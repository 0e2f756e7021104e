// SPDX-License-Identifier: MIT
// The demo scripts in the settings panel's order; the full walk-through plays all the others in turn.

import type { DemoScript } from "../types";
import { copyEdit, developmentalEdit, lineEdit } from "./editing";
import {
  characterDatabase,
  corkboard,
  magicScaffold,
  mindMap,
  plotForks,
  structureOutline,
  timeline,
  worldBuilding,
} from "./planning";
import {
  audiobookStudio,
  coverDesigner,
  formatManager,
  metadataEditor,
  pricingCalculator,
  translationTool,
} from "./publishing";
import {
  compTitleFinder,
  pitchGenerator,
  queryLetterBuilder,
  queryTracker,
  synopsisGenerator,
} from "./querying";
import { annotate, wait } from "./steps";

/** The order the full walk-through plays the scripts in. */
const walkthroughOrder: readonly DemoScript[] = [
  magicScaffold,
  characterDatabase,
  worldBuilding,
  corkboard,
  timeline,
  mindMap,
  plotForks,
  structureOutline,
  developmentalEdit,
  lineEdit,
  copyEdit,
  queryLetterBuilder,
  synopsisGenerator,
  pitchGenerator,
  compTitleFinder,
  queryTracker,
  coverDesigner,
  metadataEditor,
  formatManager,
  pricingCalculator,
  translationTool,
  audiobookStudio,
];

export const fullWalkthrough: DemoScript = {
  id: "full-walkthrough",
  name: "Full Walkthrough",
  description: "Plays every demo in turn: planning, editing, querying and publishing.",
  feature: "All Features",
  buildSteps: (story) => [
    annotate(`Vorlith -- Demo: "${story.title}"`, 3000, "center"),
    ...walkthroughOrder.flatMap((script) => [...script.buildSteps(story), wait(1000)]),
    annotate("That's Vorlith -- your complete creative writing studio.", 4000, "center"),
  ],
};

export const demoScripts: readonly DemoScript[] = [
  fullWalkthrough,
  magicScaffold,
  characterDatabase,
  worldBuilding,
  corkboard,
  timeline,
  mindMap,
  plotForks,
  structureOutline,
  developmentalEdit,
  lineEdit,
  copyEdit,
  queryLetterBuilder,
  synopsisGenerator,
  pitchGenerator,
  compTitleFinder,
  queryTracker,
  coverDesigner,
  metadataEditor,
  pricingCalculator,
  formatManager,
  translationTool,
  audiobookStudio,
];
