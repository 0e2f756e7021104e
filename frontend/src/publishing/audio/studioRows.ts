// SPDX-License-Identifier: MIT
// The audiobook studio's rows, one per chapter, and the rules over them.

import { CommandApi } from "@/api/commandApi";
import type { StoryContent } from "@/records/storyContent";
import i18n from "@/i18n";
import { countWords } from "@/text/wordCount";

import type { AudioMeta, AudioProgressState } from "./audioProgressStore";
import { loadNarrationTexts } from "./narrationTexts";

export interface StudioRow {
  chapterId: string;
  chapterTitle: string;
  orderIndex: number;
  text: string;
  wordCount: number;
  savedAudio: AudioMeta | null;
  isGenerating: boolean;
}

/** The rows still to narrate, in order: no narration yet and some text to speak. */
export function rowsToGenerate(rows: readonly StudioRow[]): StudioRow[] {
  return rows.filter((row) => row.savedAudio === null && row.text.trim() !== "");
}

export function narratedRows(rows: readonly StudioRow[]): StudioRow[] {
  return rows.filter((row) => row.savedAudio !== null);
}

/** Compiling needs two narrated chapters at least. */
export function canCompile(rows: readonly StudioRow[]): boolean {
  return narratedRows(rows).length >= 2;
}

export function compiledFileName(index: number, total: number): string {
  return total === 1 ? "audiobook.mp3" : `audiobook-part${index + 1}.mp3`;
}

export function totalCost(rows: readonly StudioRow[]): number {
  return rows.reduce((sum, row) => sum + (row.savedAudio?.cost ?? 0), 0);
}

const DEMO_ROWS = 5;

/** A running demo's rows: the novel's first chapters, the first with its sample text; nothing is read. */
export function demoStudioRows(story: StoryContent): StudioRow[] {
  return story.chapters.slice(0, DEMO_ROWS).map((chapter, index) => {
    const text =
      index === 0
        ? story.sampleChapterText
        : `Chapter ${index + 1} content for "${chapter.title}". ${chapter.summary}`;
    return {
      chapterId: `demo-ch-${index}`,
      chapterTitle: chapter.title,
      orderIndex: index,
      text,
      wordCount: index === 0 ? countWords(text) : 1200 + index * 300,
      savedAudio: null,
      isGenerating: false,
    };
  });
}

/** One row per chapter (scenes left out) with its plain text and saved narration. */
export async function loadStudioRows(
  projectId: string,
  projectPath: string,
  store: Pick<AudioProgressState, "loadAudioProgress" | "getAudio">,
): Promise<StudioRow[]> {
  await store.loadAudioProgress(projectId, projectPath);
  const chapters = [...(await CommandApi.getChapters(projectId, projectPath))].sort(
    (a, b) => a.order_index - b.order_index,
  );
  const texts = await loadNarrationTexts(projectId, projectPath);
  const rows: StudioRow[] = [];
  for (const chapter of chapters) {
    const text = texts.get(chapter.id) ?? "";
    rows.push({
      chapterId: chapter.id,
      chapterTitle: chapter.title || i18n.t("audiobookStudio.untitled"),
      orderIndex: chapter.order_index,
      text,
      wordCount: countWords(text),
      savedAudio: await store.getAudio(projectId, projectPath, chapter.id),
      isGenerating: false,
    });
  }
  return rows;
}
