// SPDX-License-Identifier: MIT
// The progress line shown while the story bible or the author blueprint is generated: "Initializing...",
// then every few seconds the next entry of the list, starting at its second entry and wrapping around.

import i18n from "@/i18n";

export const PROGRESS_INTERVAL_MS = 4000;

const STORY_BIBLE_STEPS = [
  "readingManuscript",
  "identifyingCharacters",
  "mappingRelationships",
  "trackingPlotThreads",
  "analyzingLocations",
  "recordingKeyEvents",
  "documentingWorldbuilding",
  "organizingTimeline",
  "crossReferencing",
  "compilingContinuity",
  "finalizingStoryBible",
];

const BLUEPRINT_STEPS = [
  "readingManuscript",
  "analyzingVoice",
  "identifyingPatterns",
  "examiningDialogue",
  "studyingPacing",
  "mappingStructure",
  "evaluatingRhythm",
  "detectingStyle",
  "catalogingThemes",
  "synthesizingInsights",
  "generatingBlueprint",
];

export type GeneratedKind = "storyBible" | "authorBlueprint";

/** Calls `show` with "Initializing..." now and with each next step later; the answer stops the rotation. */
export function startProgressRotation(kind: GeneratedKind, show: (message: string) => void): () => void {
  const steps = kind === "storyBible" ? STORY_BIBLE_STEPS : BLUEPRINT_STEPS;
  let index = 0;
  show(i18n.t("aiProgress.initializing"));
  const timer = window.setInterval(() => {
    index = (index + 1) % steps.length;
    show(i18n.t(`aiProgress.${steps[index]}`));
  }, PROGRESS_INTERVAL_MS);
  return () => window.clearInterval(timer);
}
