// SPDX-License-Identifier: MIT
// The magic scaffold's records: the settings of a conversation, its messages, the generated outline
// (the proposal), a stored session and the three generation phases.

export type StructureType = "chapters" | "chapters-and-scenes";
export type NamingStyle = "named" | "numbered";

export interface ScaffoldSettings {
  structureType: StructureType;
  namingStyle: NamingStyle;
  targetWordCount?: number;
  genre?: string;
}

export const DEFAULT_SETTINGS: ScaffoldSettings = { structureType: "chapters", namingStyle: "named" };

export interface ScaffoldMessage {
  role: "user" | "assistant";
  content: string;
}

export interface ProposalScene {
  title: string;
  summary: string;
  suggestedWordCount: number;
  purpose: string;
}

export interface ProposalChapter {
  title: string;
  /** From 1. */
  order: number;
  summary: string;
  goals: string[];
  suggestedWordCount: number;
  structuralRole: string;
  keyBeats: string[];
  scenes: ProposalScene[];
}

export interface ScaffoldProposal {
  overallSummary: string;
  totalWordCount: number;
  themes: string[];
  chapters: ProposalChapter[];
}

export interface ScaffoldSession {
  id: string;
  projectId: string;
  projectPath: string;
  title: string;
  settings: ScaffoldSettings;
  messages: ScaffoldMessage[];
  proposal?: ScaffoldProposal;
  createdAt: string;
  updatedAt: string;
}

export type PhaseId = "beat_sheet" | "chapters" | "details";
export type PhaseStatus = "pending" | "in_progress" | "complete" | "error";

export interface GenerationPhase {
  id: PhaseId;
  /** Key of the phase's name and description in the text pack. */
  textKey: string;
  status: PhaseStatus;
  result?: string;
}

/** The phases in the order they run, all pending. */
export function pendingPhases(): GenerationPhase[] {
  return [
    { id: "beat_sheet", textKey: "beatSheet", status: "pending" },
    { id: "chapters", textKey: "chapterOutline", status: "pending" },
    { id: "details", textKey: "chapterDetails", status: "pending" },
  ];
}

/** A chapter's title in the project: "Chapter {order}" under numbered naming, else its own. */
export function createdChapterTitle(chapter: ProposalChapter, naming: NamingStyle): string {
  return naming === "numbered" ? `Chapter ${chapter.order}` : chapter.title;
}
