// SPDX-License-Identifier: MIT
// Reading the generation phases' JSON answers: the object itself out of an answer that may wrap it in a
// code fence or text, and the beat sheet, chapter list and chapter details as records with defaults.

import type { ProposalChapter, ProposalScene, ScaffoldProposal } from "./scaffoldModel";

/** The JSON value an answer holds: parsed whole after dropping code fences, else from its outermost braces. */
export function extractJson(answer: string): unknown {
  if (answer.trim() === "") throw new Error("Empty response");
  const text = answer.replace(/```(?:json)?/gi, "").trim();
  try {
    return JSON.parse(text);
  } catch {
    const start = text.indexOf("{");
    const end = text.lastIndexOf("}");
    if (start >= 0 && end > start) {
      try {
        return JSON.parse(text.slice(start, end + 1));
      } catch {
        // reported below
      }
    }
  }
  throw new Error(`Could not extract JSON from response (length: ${answer.length})`);
}

type Fields = Record<string, unknown>;

const isRecord = (value: unknown): value is Fields =>
  typeof value === "object" && value !== null && !Array.isArray(value);
const text = (value: unknown): string | undefined => (typeof value === "string" ? value : undefined);
const count = (value: unknown): number | undefined =>
  typeof value === "number" && Number.isFinite(value) ? value : undefined;
const texts = (value: unknown): string[] | undefined =>
  Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : undefined;

export interface BeatSheetAct {
  name: string;
  chapterRange: string;
  description: string;
}

export interface BeatSheet {
  totalWordCount?: number;
  chapterCount?: number;
  themes: string[];
  acts: BeatSheetAct[];
}

/** The chapters asked for when the beat sheet names no count. */
export const DEFAULT_CHAPTER_COUNT = 25;
/** A chapter's target when neither the details nor the list give one. */
export const DEFAULT_CHAPTER_WORDS = 4000;

/** The beat sheet's fields the interface reads; null when the answer is not an object. */
export function readBeatSheet(value: unknown): BeatSheet | null {
  if (!isRecord(value)) return null;
  const acts = Array.isArray(value.acts) ? value.acts.filter(isRecord) : [];
  return {
    totalWordCount: count(value.totalWordCount),
    chapterCount: count(value.chapterCount),
    themes: texts(value.themes) ?? [],
    acts: acts.map((act) => ({
      name: text(act.name) ?? "",
      chapterRange: text(act.chapterRange) ?? "",
      description: text(act.description) ?? "",
    })),
  };
}

function readScene(value: Fields): ProposalScene {
  return {
    title: text(value.title) ?? "",
    summary: text(value.summary) ?? "",
    suggestedWordCount: count(value.suggestedWordCount) ?? 0,
    purpose: text(value.purpose) ?? "",
  };
}

/** The chapters of a chapter-list or details answer, as given (null when it holds no list). */
function answerChapters(value: unknown): Fields[] | null {
  if (!isRecord(value) || !Array.isArray(value.chapters)) return null;
  return value.chapters.filter(isRecord);
}

/** The chapter list as proposal chapters without details; null when the answer holds no list. */
export function readChapterList(value: unknown): ProposalChapter[] | null {
  const chapters = answerChapters(value);
  if (!chapters) return null;
  return chapters.map((chapter, index) => ({
    title: text(chapter.title) ?? "",
    order: count(chapter.order) ?? index + 1,
    summary: text(chapter.summary) ?? "",
    goals: [],
    suggestedWordCount: count(chapter.suggestedWordCount) ?? DEFAULT_CHAPTER_WORDS,
    structuralRole: text(chapter.structuralRole) ?? "",
    keyBeats: [],
    scenes: [],
  }));
}

/**
 * The batch's list chapters with the details answer merged in by `order`: each returned field, else the
 * list's. Null when the answer holds no chapter list.
 */
export function mergeDetails(batch: readonly ProposalChapter[], answer: unknown): ProposalChapter[] | null {
  const returned = answerChapters(answer);
  if (!returned) return null;
  return batch.map((chapter) => {
    const detail = returned.find((item) => item.order === chapter.order);
    if (!detail) return chapter;
    const scenes = Array.isArray(detail.scenes) ? detail.scenes.filter(isRecord).map(readScene) : undefined;
    return {
      title: text(detail.title) ?? chapter.title,
      order: chapter.order,
      summary: text(detail.summary) ?? chapter.summary,
      goals: texts(detail.goals) ?? chapter.goals,
      suggestedWordCount: count(detail.suggestedWordCount) ?? chapter.suggestedWordCount,
      structuralRole: text(detail.structuralRole) ?? chapter.structuralRole,
      keyBeats: texts(detail.keyBeats) ?? chapter.keyBeats,
      scenes: scenes ?? chapter.scenes,
    };
  });
}

/** The proposal built from the beat sheet and the detailed chapters. */
export function buildProposal(beatSheet: BeatSheet, chapters: readonly ProposalChapter[]): ScaffoldProposal {
  const sorted = [...chapters].sort((a, b) => a.order - b.order);
  return {
    overallSummary: beatSheet.acts.map((act) => act.description).join(" "),
    totalWordCount:
      beatSheet.totalWordCount ?? sorted.reduce((sum, chapter) => sum + chapter.suggestedWordCount, 0),
    themes: beatSheet.themes,
    chapters: sorted,
  };
}
