// SPDX-License-Identifier: MIT
// The names that recur across the outline's chapters: capitalised words of the summaries, beats and scene
// summaries that are not common words, kept when they appear in two chapters or three times.

import type { ProposalChapter } from "./scaffoldModel";

const COMMON_WORDS = new Set(
  (
    "the a an and or but in on at to for of with by from is are was were be been being have has had do does " +
    "did will would could should may might shall can that this these those it its he she they them her his " +
    "their we us our who what where when how which not no more most very also just than then now here there " +
    "all each every both few many much some any other only through during before after above below between " +
    "chapter scene act first second third new into out up down about over while still even back"
  ).split(" "),
);
const OUTLINE_WORDS = new Set([
  "Chapter",
  "Act",
  "Scene",
  "Phase",
  "Part",
  "Goal",
  "Beat",
  "Target",
  "Purpose",
]);

const CANDIDATE = /(?<!\p{L})\p{Lu}\p{Ll}{2,}(?!\p{L})/gu;

export const MAX_CHARACTERS = 10;
export const MIN_CHAPTERS = 2;
export const MIN_OCCURRENCES = 3;

export interface CharacterPresence {
  name: string;
  occurrences: number;
  /** Positions in the outline, from 1, ascending. */
  chapters: number[];
}

function chapterTexts(chapter: ProposalChapter): string[] {
  return [chapter.summary, ...chapter.keyBeats, ...chapter.scenes.map((scene) => scene.summary)];
}

/** The recurring names, most chapters first; names on equal chapters in order of first appearance. */
export function characterPresence(chapters: readonly ProposalChapter[]): CharacterPresence[] {
  const found = new Map<string, { occurrences: number; chapters: Set<number> }>();
  chapters.forEach((chapter, index) => {
    for (const text of chapterTexts(chapter)) {
      for (const [word] of text.matchAll(CANDIDATE)) {
        if (COMMON_WORDS.has(word.toLowerCase()) || OUTLINE_WORDS.has(word)) continue;
        const entry = found.get(word) ?? { occurrences: 0, chapters: new Set<number>() };
        entry.occurrences += 1;
        entry.chapters.add(index + 1);
        found.set(word, entry);
      }
    }
  });
  return [...found]
    .map(([name, entry]) => ({ name, occurrences: entry.occurrences, chapters: [...entry.chapters] }))
    .filter((entry) => entry.chapters.length >= MIN_CHAPTERS || entry.occurrences >= MIN_OCCURRENCES)
    .sort((a, b) => b.chapters.length - a.chapters.length)
    .slice(0, MAX_CHARACTERS);
}

/** The chapter runs a presence line joins: consecutive appearances at most two chapters apart. */
export function presenceRuns(chapters: readonly number[], maxGap = 2): number[][] {
  const runs: number[][] = [];
  for (const chapter of chapters) {
    const run = runs[runs.length - 1];
    const last = run?.[run.length - 1];
    if (run && last !== undefined && chapter - last <= maxGap) run.push(chapter);
    else runs.push([chapter]);
  }
  return runs.filter((run) => run.length > 1);
}
