// SPDX-License-Identifier: MIT
// The demo runner's records: the presets, the steps a script plays and the report of a run in testing mode.

import type {
  ScaffoldExchange,
  StoryChapter,
  StoryCharacter,
  StoryContent,
  StoryLocation,
  StoryWorldItem,
} from "@/records/storyContent";

export interface DemoPreset {
  id: string;
  name: string;
  genre: string;
  description: string;
  content: StoryContent;
}

export type AnnotationPosition = "bottom" | "top" | "center";

export type StoreName = "planning" | "project" | "demo";

/** One step of a script; `label` shows in the control bar and the report. */
export type DemoStep = { label?: string } & (
  | { type: "navigate"; tab: string; view?: string }
  | { type: "wait"; ms: number }
  | { type: "pause" }
  | { type: "annotation"; text: string; position?: AnnotationPosition; duration?: number }
  | { type: "typeText"; selector: string; text: string; speed?: number }
  | { type: "click"; selector: string }
  | { type: "selectOption"; selector: string; value: string }
  | { type: "fillForm"; fields: { selector: string; value: string }[] }
  | { type: "scrollElement"; selector: string; scrollBy: number; duration?: number }
  | { type: "createCharacter"; data: StoryCharacter }
  | { type: "createLocation"; data: StoryLocation }
  | { type: "createWorldItem"; data: StoryWorldItem }
  | {
      type: "createSceneCard";
      title: string;
      summary?: string;
      mood?: string;
      color?: string;
      chapterIndex?: number;
    }
  | { type: "createTimeline"; name: string; description: string }
  | { type: "createTimelineEvent"; title: string; description: string }
  | { type: "createMindMap"; name: string; description: string }
  | { type: "createMindMapNode"; title: string; x: number; y: number }
  | { type: "createPlotFork"; name: string; description: string }
  | { type: "createPlotPath"; name: string; description: string; consequences?: string }
  | { type: "createAct"; name: string; actNumber: number; description: string }
  | { type: "createStoryBeat"; title: string; beatType: string }
  | { type: "scaffoldOpen" }
  | { type: "scaffoldSetSettings"; genre: string; wordCount: number }
  | { type: "scaffoldStartChat" }
  | { type: "scaffoldChat"; exchanges: ScaffoldExchange[] }
  | { type: "scaffoldGenerate"; chapters: StoryChapter[] }
  | { type: "scaffoldReviewTab"; tab: string }
  | { type: "scaffoldCreateChapters" }
  | { type: "openDevEdit" }
  | { type: "openLineEdit" }
  | { type: "openCopyEdit" }
  | { type: "devEditFollowUp"; question: string; response: string }
  | { type: "assertVisible"; selector: string; message?: string }
  | { type: "assertNotVisible"; selector: string; message?: string }
  | { type: "assertText"; selector: string; contains: string; message?: string }
  | {
      type: "assertCount";
      selector: string;
      min?: number;
      max?: number;
      exact?: number;
      message?: string;
    }
  | {
      type: "assertStoreValue";
      store: StoreName;
      path: string;
      expected: unknown;
      message?: string;
    }
);

export type DemoFeature = "Planning" | "Publishing" | "Querying" | "Editor" | "All Features";

export interface DemoScript {
  id: string;
  name: string;
  description: string;
  feature: DemoFeature;
  buildSteps: (story: StoryContent) => DemoStep[];
  /** A few seconds of the script, for clips. */
  buildHighlightSteps?: (story: StoryContent) => DemoStep[];
}

export type StepVerdict = "pass" | "fail" | "error" | "skip";

export interface DemoStepResult {
  index: number;
  type: string;
  label: string;
  verdict: StepVerdict;
  durationMs: number;
  error?: string;
}

export interface DemoTestReport {
  scriptId: string;
  scriptName: string;
  startedAt: string;
  finishedAt: string;
  totalDurationMs: number;
  steps: DemoStepResult[];
  passed: number;
  failed: number;
  errors: number;
  skipped: number;
  slowSteps: DemoStepResult[];
}
