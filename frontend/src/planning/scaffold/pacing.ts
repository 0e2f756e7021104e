// SPDX-License-Identifier: MIT
// A tension score from 1 to 10 for each outline chapter, read from the words of its texts and its
// structural role, with the label, colour and act the pacing chart draws.

import type { ProposalChapter } from "./scaffoldModel";

const TENSION_WORDS: ReadonlyArray<readonly [string, number]> = [
  ["climax", 10],
  ["final stand", 10],
  ["battle", 9],
  ["death", 9],
  ["all is lost", 9],
  ["catastrophe", 9],
  ["betrayal", 8],
  ["fight", 8],
  ["dark night", 8],
  ["assault", 8],
  ["war", 8],
  ["sacrifice", 8],
  ["confrontation", 8],
  ["escape", 7],
  ["revelation", 7],
  ["turning point", 7],
  ["twist", 7],
  ["chase", 7],
  ["plot point", 6],
  ["tension", 6],
  ["conflict", 6],
  ["trial", 6],
  ["rising", 5],
  ["complication", 5],
  ["discovery", 5],
  ["test", 5],
  ["reunion", 4],
  ["training", 3],
  ["resolution", 3],
  ["aftermath", 3],
  ["bond", 3],
  ["mentor", 3],
  ["setup", 2],
  ["introduction", 2],
  ["ordinary world", 2],
  ["healing", 2],
  ["recovery", 2],
  ["reflection", 2],
];

// A word counts where it starts a word, so "battles" counts and "toward" holds no "war".
const TENSION_PATTERNS = TENSION_WORDS.map(
  ([word, value]) => [new RegExp(`(?<![\\p{L}\\p{N}])${word}`, "u"), value] as const,
);

const BASE_SCORE = 3;
const MAX_SCORE = 10;

export type TensionLabel = "Calm" | "Moderate" | "Rising" | "High" | "Intense";

export interface ChapterTension {
  order: number;
  title: string;
  role: string;
  score: number;
  label: TensionLabel;
  color: string;
  act: 1 | 2 | 3 | null;
}

function chapterText(chapter: ProposalChapter): string {
  return [
    chapter.summary,
    chapter.structuralRole,
    ...chapter.keyBeats,
    ...chapter.scenes.flatMap((scene) => [scene.summary, scene.purpose]),
  ]
    .join(" ")
    .toLowerCase();
}

export function tensionScore(chapter: ProposalChapter): number {
  const text = chapterText(chapter);
  let score = BASE_SCORE;
  for (const [pattern, value] of TENSION_PATTERNS) {
    if (value > score && pattern.test(text)) score = value;
  }
  const role = chapter.structuralRole.toLowerCase();
  if (role.includes("act 3")) score = Math.max(score, 6);
  if (role.includes("climax")) score = 10;
  if (role.includes("midpoint")) score = Math.max(score, 7);
  return Math.min(score, MAX_SCORE);
}

export const TENSION_COLORS: Record<TensionLabel, string> = {
  Intense: "#ef4444",
  High: "#f97316",
  Rising: "#eab308",
  Moderate: "#3b82f6",
  Calm: "#93c5fd",
};

export function tensionLabel(score: number): TensionLabel {
  if (score >= 9) return "Intense";
  if (score >= 7) return "High";
  if (score >= 5) return "Rising";
  if (score >= 3) return "Moderate";
  return "Calm";
}

function actOf(role: string): 1 | 2 | 3 | null {
  const lower = role.toLowerCase();
  if (lower.includes("act 1")) return 1;
  if (lower.includes("act 2")) return 2;
  if (lower.includes("act 3")) return 3;
  return null;
}

export function chapterTensions(chapters: readonly ProposalChapter[]): ChapterTension[] {
  return chapters.map((chapter) => {
    const score = tensionScore(chapter);
    const label = tensionLabel(score);
    return {
      order: chapter.order,
      title: chapter.title,
      role: chapter.structuralRole,
      score,
      label,
      color: TENSION_COLORS[label],
      act: actOf(chapter.structuralRole),
    };
  });
}
