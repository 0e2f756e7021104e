// SPDX-License-Identifier: MIT
// The demo runner's records: the demo novel a script is built from, the steps a script plays and the report
// of a run in testing mode.

export interface StoryCharacter {
  name: string;
  role: string;
  age: string;
  description: string;
  physicalDescription: string;
  backstory: string;
  motivation: string;
  arc: string;
  portraitUrl: string;
  portraitPrompt: string;
}

export interface StoryLocation {
  name: string;
  type: string;
  description: string;
  geography: string;
  culture?: string;
  history?: string;
  significance: string;
  imageUrl: string;
  imagePrompt: string;
}

export interface StoryWorldItem {
  name: string;
  type: string;
  description: string;
  properties: string;
  history?: string;
  significance: string;
  imageUrl: string;
  imagePrompt: string;
}

export interface StoryScene {
  title: string;
  summary: string;
  mood: string;
  povCharacter: string;
  location: string;
  conflict: string;
}

export interface StoryChapter {
  title: string;
  summary: string;
  scenes: StoryScene[];
}

export interface StoryTimelineEvent {
  title: string;
  description: string;
  dateInStory: string;
  characterNames: string[];
}

export interface MindMapPoint {
  label: string;
  x: number;
  y: number;
}

export interface MindMapBranch extends MindMapPoint {
  children: MindMapPoint[];
}

export interface StoryMindMap {
  name: string;
  centralIdea: string;
  branches: MindMapBranch[];
}

export interface StoryPlotPath {
  name: string;
  description: string;
  consequences: string;
}

export interface StoryPlotFork {
  name: string;
  description: string;
  paths: StoryPlotPath[];
}

export interface StoryAct {
  name: string;
  number: number;
  description: string;
}

export interface StoryBeat {
  title: string;
  beatType: string;
  actNumber: number;
}

export interface ScaffoldExchange {
  userMessage: string;
  aiResponse: string;
}

export interface CompTitleSample {
  title: string;
  author: string;
  reason: string;
}

/** The demo novel: everything a script types, creates or shows as a scripted AI answer. */
export interface StoryContent {
  title: string;
  genre: string;
  subGenre: string;
  targetWordCount: number;
  logline: string;
  characters: StoryCharacter[];
  locations: StoryLocation[];
  worldItems: StoryWorldItem[];
  chapters: StoryChapter[];
  timelineEvents: StoryTimelineEvent[];
  mindMap: StoryMindMap;
  plotForks: StoryPlotFork[];
  acts: StoryAct[];
  storyBeats: StoryBeat[];
  scaffoldChat: ScaffoldExchange[];
  sampleChapterText: string;
  translationSample: string;
  developmentalEditResponse: string;
  devEditFollowUp: { question: string; response: string };
  lineEditResponse: string;
  copyEditResponse: string;
  coverImageUrl: string;
  coverPrompt: string;
  queryLetter: string;
  synopsis: string;
  pitch: string;
  compTitles: CompTitleSample[];
}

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
