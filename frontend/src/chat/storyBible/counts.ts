// SPDX-License-Identifier: MIT
// Word counts: what the manuscript needs before the AI service may generate its story bible or blueprint,
// and the text editor's footer.

import type { Chapter } from "@/api/records";

export const STORY_BIBLE_MIN_WORDS = 5000;
export const BLUEPRINT_MIN_WORDS = 3000;

export function manuscriptWords(chapters: readonly Pick<Chapter, "word_count">[]): number {
  return chapters.reduce((sum, chapter) => sum + (chapter.word_count || 0), 0);
}

/** The words still missing before `threshold` is reached; 0 once it is. */
export function wordsRemaining(words: number, threshold: number): number {
  return Math.max(0, threshold - words);
}

/** The editor footer's counts: the text's length and its runs of non-space characters. */
export function textCounts(text: string): { characters: number; words: number } {
  return { characters: text.length, words: text.match(/\S+/g)?.length ?? 0 };
}
