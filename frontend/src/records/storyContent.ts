// SPDX-License-Identifier: MIT
// The demo novel: what a running demo types, creates or shows, and what the AI screens answer from while
// it runs.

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
